#include "app/ExportFlow.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "app/AppGlobals.h"
#include "app/ControlIds.h"
#include "app/EncoderProbe.h"
#include "app/ExportSaveDialog.h"
#include "app/LayerList.h"
#include "app/MainControls.h"
#include "app/MissingFrameTexts.h"
#include "app/ProgressEstimate.h"
#include "app/SaveNameChoice.h"
#include "app/SoundChoice.h"
#include "app/StatusLine.h"
#include "app/TaskbarProgress.h"
#include "app/WindowTexts.h"
#include "appearance/DonePopup.h"
#include "export/ExportFrames.h"
#include "export/ExportJob.h"
#include "export/ExportOptions.h"
#include "export/ExportTexts.h"
#include "export/ExtendedLengthPath.h"
#include "view/RangeText.h"
#include "view/Timeline.h"

namespace {

int64_t RangeNumber(HWND edit) {
    wchar_t text[32] = {};
    GetWindowTextW(edit, text, 32);
    return ParseRangeNumber(text);
}

std::wstring FullLongPath(const std::wstring& path) {
    const DWORD fullSize = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (fullSize == 0) return path;
    std::vector<wchar_t> full(fullSize, L'\0');
    const DWORD fullLength = GetFullPathNameW(path.c_str(), fullSize, full.data(), nullptr);
    if (fullLength == 0 || fullLength >= fullSize) return path;
    const std::wstring asked = ExtendedLengthPath(std::wstring(full.data(), fullLength));
    const DWORD longSize = GetLongPathNameW(asked.c_str(), nullptr, 0);
    std::vector<wchar_t> longPath(longSize + 1, L'\0');
    const DWORD longLength = longSize ? GetLongPathNameW(asked.c_str(), longPath.data(), longSize + 1) : 0;
    if (longLength == 0 || longLength > longSize) return std::wstring(full.data(), fullLength);
    // In the frames' own form again, to be compared with them.
    return PlainPath(std::wstring(longPath.data(), longLength));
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

// What changed when the format followed the name given, said again with the
// export's ending: the export's own texts replace it in the meantime.
std::wstring formatFollowedNote;

void ShowNotStarted();

std::wstring FileNameOf(const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); }

bool AgreesToReplace(const std::wstring& path) {
    if (GetFileAttributesW(ExtendedLengthPath(path).c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    const std::wstring question = FileNameOf(path) + L" already exists.\nDo you want to replace it?";
    return MessageBoxW(mainWindow, question.c_str(), L"Export Video", MB_YESNO | MB_ICONWARNING) == IDYES;
}

enum AlphaAnswer { kAlphaCancelled = IDCANCEL, kKeepFormat = 1001, kFollowName = 1002 };

// The name chose a format that cannot carry the transparency Preserve keeps:
// a silent switch would write a video without it, noticed only once it is
// composited. So the user decides, with buttons that say what each does.
AlphaAnswer AskBeforeDroppingAlpha(const std::wstring& fileName, int32_t chosenFormat, int32_t namedFormat) {
    const std::wstring keep = std::wstring(L"Keep ") + formatLabels[chosenFormat];
    const std::wstring follow = std::wstring(L"Use ") + formatLabels[namedFormat] + L" without alpha";
    const std::wstring heading = fileName + L" would lose the transparency";
    const std::wstring body = std::wstring(formatLabels[namedFormat]) + L" cannot hold an alpha channel, so Alpha: " +
                              alphaLabels[kAlphaPreserve] + L" would become " + alphaLabels[kAlphaIgnore] + L".\n\n" +
                              keep + L" saves it as " + formatLabels[chosenFormat] + L" with its transparency, named " +
                              WithFormatExtension(fileName, chosenFormat) + L".";
    const TASKDIALOG_BUTTON buttons[] = {
        {kKeepFormat, keep.c_str()}, {kFollowName, follow.c_str()}, {IDCANCEL, L"Cancel"}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof(config);
    config.hwndParent = mainWindow;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = L"Export Video";
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszMainInstruction = heading.c_str();
    config.pszContent = body.c_str();
    config.cButtons = ARRAYSIZE(buttons);
    config.pButtons = buttons;
    config.nDefaultButton = kKeepFormat;
    int pressed = IDCANCEL;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return kAlphaCancelled;
    return pressed == kKeepFormat || pressed == kFollowName ? static_cast<AlphaAnswer>(pressed) : kAlphaCancelled;
}

// The name given decides the format when it ends in another format's
// extension: chosen in the list as a user would choose it, so the interlock
// moves Alpha and GPU Accel with it, and the encoder check runs again for the
// new choice. Any other ending gets the format's extension, and the file that
// name finds is replaced only when the user agrees (the dialog asked about
// another name). False when nothing is to start.
bool TakeGivenName(std::wstring& outputPath) {
    const int32_t chosenFormat = SaveFormat(appSettings.formatIndex);
    SaveNameChoice choice = ChooseBySaveName(outputPath, chosenFormat);
    // The dialog asked about the name as given, not about one made here.
    bool askToReplace = choice.extensionAdded;
    if (FollowingNameDropsAlpha(choice, appSettings.alphaIndex)) {
        const AlphaAnswer answer = AskBeforeDroppingAlpha(FileNameOf(outputPath), chosenFormat, choice.format);
        if (answer == kAlphaCancelled) {
            ShowNotStarted();
            return false;
        }
        if (answer == kKeepFormat) {
            choice = ChooseBySaveName(WithFormatExtension(outputPath, chosenFormat), chosenFormat);
            askToReplace = true;
        }
    }
    if (choice.formatFollowsName) {
        const ExportOptions before = appSettings;
        SendMessageW(formatCombo, CB_SETCURSEL, static_cast<WPARAM>(choice.format), 0);
        SendMessageW(mainWindow, WM_COMMAND, MAKEWPARAM(kIdFormatCombo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(formatCombo));
        ReadOptionsFromControls();
        formatFollowedNote = FormatFollowedNameText(FileNameOf(outputPath), before, appSettings);
        ShowStatus(formatFollowedNote);
        if (RefuseMissingEncoder()) return false;
    }
    if (askToReplace && !AgreesToReplace(choice.path)) {
        ShowNotStarted();
        return false;
    }
    outputPath = choice.path;
    return true;
}

// Asked once, before the save dialog, when the range to export has holes:
// Yes holds the frame before each hole, No skips the holes as if the numbers
// ran on. False when the user cancelled: nothing starts.
bool AskAboutMissingFrames(bool& holdGaps) {
    const ExportSpan span = ExportSpanOf(currentSequence, appSettings);
    const std::vector<FrameHole> holes = HolesOfSpan(currentMissingFrames, span);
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
    formatFollowedNote.clear();
    const int32_t format = SaveFormat(appSettings.formatIndex);
    if (!AskForSavePath(mainWindow, currentSequence.folder, ProposedOutputName(currentSequence.prefix, format), format,
                        outputPath)) {
        ShowNotStarted();
        return;
    }
    // The frame chosen as the output is refused as chosen, before its name
    // would get a video's extension.
    if (IsOneOfTheFrames(outputPath)) {
        MessageBoxW(mainWindow,
                    (L"The video cannot be saved over one of the sequence's own frames:\n\n" + outputPath +
                     L"\n\nChoose another file name.")
                        .c_str(),
                    L"Export Video", MB_ICONWARNING);
        return;
    }
    if (!TakeGivenName(outputPath)) return;
    ShowExportingState();
    ExportOptions options = appSettings;
    options.sound = ChosenSound();
    options.exrLayer = ChosenExrLayer();
    StartExport(mainWindow, currentSequence, options, outputPath, encoderPath, holdGaps, ffmpegFacts.nvencPresets);
}

void ShowExportProgress(WPARAM framesDone, LPARAM frameTotal) {
    const int32_t done = static_cast<int32_t>(framesDone);
    const int32_t total = static_cast<int32_t>(frameTotal);
    const int32_t percent = ProgressPercent(done, total);
    if (percent < 0) return;
    SendMessageW(progressControl, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    SetWindowTextW(statusLabel, ProgressText(done, total, exportEstimator.Estimate(total)).c_str());
    MainTaskbar().Show(mainWindow, percent);
}

void NoteFramesWritten(WPARAM framesWritten) {
    // Only the file's own progress: a frame= count from FFmpeg's first lines
    // (the encoder's look-ahead, nothing written) would stand above every
    // written count after it, and no speed could be measured until the file
    // passed it.
    exportEstimator.Add(static_cast<double>(GetTickCount64() - exportStartTick) / 1000.0,
                        static_cast<int32_t>(framesWritten));
}

void ShowExportResult(ExportDoneKind kind, const std::wstring& ending) {
    const std::wstring message = formatFollowedNote.empty() ? ending : ending + L" " + formatFollowedNote;
    formatFollowedNote.clear();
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
