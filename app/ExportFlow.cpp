#include "app/ExportFlow.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "app/AppGlobals.h"
#include "app/EncoderProbe.h"
#include "app/MainControls.h"
#include "app/MissingFrameTexts.h"
#include "app/ProgressEstimate.h"
#include "app/SoundChoice.h"
#include "app/StatusLine.h"
#include "app/TaskbarProgress.h"
#include "app/WindowTexts.h"
#include "appearance/DonePopup.h"
#include "export/ExportFrames.h"
#include "export/ExportJob.h"
#include "export/ExportOptions.h"
#include "export/ExportTexts.h"
#include "view/RangeText.h"
#include "view/Timeline.h"

namespace {

// Filter pairs are NUL-separated and the list ends with two NULs.
const wchar_t kSaveFilter[] =
    L"MP4 Video (*.mp4)\0*.mp4\0MOV Video (*.mov)\0*.mov\0WebM Video (*.webm)\0*.webm\0All Files (*.*)\0*.*\0";

int32_t RangeNumber(HWND edit) {
    wchar_t text[32] = {};
    GetWindowTextW(edit, text, 32);
    return ParseRangeNumber(text);
}

std::wstring FullLongPath(const std::wstring& path) {
    wchar_t full[MAX_PATH] = {};
    if (!GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr)) return path;
    wchar_t longPath[MAX_PATH] = {};
    return GetLongPathNameW(full, longPath, MAX_PATH) ? longPath : full;
}

// The save dialog's "All Files" lets a user pick one of the frames; writing
// the video there would destroy the frame before FFmpeg reads it.
bool IsOneOfTheFrames(const std::wstring& outputPath) {
    const std::wstring output = FullLongPath(outputPath);
    return std::any_of(currentSequence.framePaths.begin(), currentSequence.framePaths.end(),
                       [&](const std::wstring& frame) {
                           return CompareStringOrdinal(output.c_str(), -1, frame.c_str(), -1, TRUE) == CSTR_EQUAL;
                       });
}

bool AskForOutputPath(std::wstring& outputPath) {
    const int32_t format = SaveFormat(appSettings.formatIndex);
    std::vector<wchar_t> file(MAX_PATH, L'\0');
    const std::wstring proposed = ProposedOutputName(currentSequence.prefix, format);
    proposed.copy(file.data(), std::min<size_t>(proposed.size(), MAX_PATH - 1));

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = mainWindow;
    dialog.lpstrFilter = kSaveFilter;
    dialog.nFilterIndex = static_cast<DWORD>(format + 1);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrInitialDir = currentSequence.folder.c_str();
    dialog.lpstrTitle = L"Export Video";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    dialog.lpstrDefExt = FormatExtension(format) + 1;
    if (!GetSaveFileNameW(&dialog)) return false;
    outputPath = file.data();
    return true;
}

// Asked once, before the save dialog, when the range to export has holes:
// Yes holds the frame before each hole, No skips the holes as if the numbers
// ran on. False when the user cancelled: nothing starts.
bool AskAboutMissingFrames(bool& holdGaps) {
    const ExportSpan span = ExportSpanOf(currentSequence, appSettings);
    const std::vector<FrameHole> holes = HolesWithin(currentMissingFrames, span.firstIndex, span.lastIndex);
    holdGaps = false;
    if (holes.empty()) return true;
    const std::wstring question = HoldGapsQuestion(holes, ChosenSound().Attached());
    const int answer = MessageBoxW(mainWindow, question.c_str(), L"Missing Frames", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return false;
    holdGaps = answer == IDYES;
    return true;
}

// Speed and time left of the running export, on the window thread's clock.
ProgressEstimator exportEstimator(kProgressWindowSeconds, kStatusLineSettleSeconds);
ULONGLONG exportStartTick = 0;

void ShowExportingState() {
    // A keyboard user who pressed Export (or Browse) lands on Cancel, not on
    // a disabled button that takes no keys.
    const HWND focus = GetFocus();
    const bool focusLeaves = focus == exportButton || focus == browseButton;
    ShowWindow(cancelButton, SW_SHOW);
    if (focusLeaves) SetFocus(cancelButton);
    EnableWindow(exportButton, FALSE);
    EnableWindow(browseButton, FALSE);
    EnableSoundCommands(false);
    InvalidateRect(exportButton, nullptr, TRUE);
    ShowStatus(L"Encoding...");
    SendMessageW(progressControl, PBM_SETPOS, 0, 0);
    exportEstimator = ProgressEstimator(kProgressWindowSeconds, kStatusLineSettleSeconds);
    exportStartTick = GetTickCount64();
    MainTaskbar().Start(mainWindow);
}

// The user stepped back before anything started: the bar and the status line
// of an earlier export would claim a result this attempt does not have.
void ShowNotStarted() {
    SendMessageW(progressControl, PBM_SETPOS, 0, 0);
    MainTaskbar().Clear(mainWindow);
    ShowStatus(kCancelledText);
}
}  // namespace

void ReadOptionsFromControls() {
    appSettings.fpsIndex = ComboSelection(fpsCombo);
    appSettings.qualityIndex = ComboSelection(qualityCombo);
    appSettings.codecIndex = ComboSelection(codecCombo);
    appSettings.presetIndex = ComboSelection(presetCombo);
    appSettings.formatIndex = ComboSelection(formatCombo);
    appSettings.gpuIndex = ComboSelection(gpuCombo);
    appSettings.alphaIndex = ComboSelection(alphaCombo);
    appSettings.rangeStart = RangeNumber(rangeStartEdit);
    appSettings.rangeEnd = RangeNumber(rangeEndEdit);
    // The fields hold frame numbers as they are; 0 is a frame of its own.
    appSettings.rangeExact = true;
}

void StartExportFlow() {
    if (!currentSequence.loaded) {
        MessageBoxW(mainWindow, L"No sequence loaded. Browse for an image file first.", L"No Sequence",
                    MB_ICONINFORMATION);
        return;
    }
    if (encoderPath.empty()) {
        MessageBoxW(mainWindow, L"FFmpeg not found.\n\nPlace ffmpeg.exe next to KadrixV2.exe or add it to your PATH.",
                    L"FFmpeg Missing", MB_ICONERROR);
        return;
    }
    // The fields may still hold typed numbers past the sequence or in the
    // wrong order; they show what the markers show before the export takes them.
    ShowRangeInEdits();
    ReadOptionsFromControls();
    if (RefuseMissingEncoder()) return;
    if (RefuseUnusableSound()) return;
    bool holdGaps = false;
    if (!AskAboutMissingFrames(holdGaps)) {
        ShowNotStarted();
        return;
    }
    std::wstring outputPath;
    if (!AskForOutputPath(outputPath)) {
        ShowNotStarted();
        return;
    }
    if (IsOneOfTheFrames(outputPath)) {
        MessageBoxW(mainWindow,
                    (L"The video cannot be saved over one of the sequence's own frames:\n\n" + outputPath +
                     L"\n\nChoose another file name.")
                        .c_str(),
                    L"Export Video", MB_ICONWARNING);
        return;
    }
    ShowExportingState();
    ExportOptions options = appSettings;
    options.sound = ChosenSound();
    StartExport(mainWindow, currentSequence, options, outputPath, encoderPath, holdGaps, ffmpegFacts.nvencPresets);
}

void ShowExportProgress(WPARAM framesDone, LPARAM frameTotal) {
    const int32_t done = static_cast<int32_t>(framesDone);
    const int32_t total = static_cast<int32_t>(frameTotal);
    const int32_t percent = ProgressPercent(done, total);
    if (percent < 0) return;
    SendMessageW(progressControl, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    exportEstimator.Add(static_cast<double>(GetTickCount64() - exportStartTick) / 1000.0, done);
    SetWindowTextW(statusLabel, ProgressText(done, total, exportEstimator.Estimate(total)).c_str());
    MainTaskbar().Show(mainWindow, percent);
}

void ShowExportResult(ExportDoneKind kind, const std::wstring& message) {
    const bool videoWritten = kind == kExportComplete || kind == kExportWarned;
    EnableWindow(exportButton, TRUE);
    EnableWindow(browseButton, TRUE);
    EnableSoundCommands(true);
    if (GetFocus() == cancelButton) SetFocus(exportButton);
    ShowWindow(cancelButton, SW_HIDE);
    InvalidateRect(exportButton, nullptr, TRUE);
    SendMessageW(progressControl, PBM_SETPOS, videoWritten ? 100 : 0, 0);
    // A cancel is the user's own doing, not a failure to point out; a warned
    // video is written, but the taskbar says something needs a look.
    if (kind == kExportComplete || exportJob.cancelRequested.load()) {
        ShowStatus(message);
        MainTaskbar().Clear(mainWindow);
    } else {
        ShowFailure(message);
        MainTaskbar().Fail(mainWindow);
    }
    if (kind == kExportComplete && appSettings.showExportDone) OpenDonePopup();
}
