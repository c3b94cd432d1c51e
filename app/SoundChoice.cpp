#include "app/SoundChoice.h"

#include <windows.h>
#include <commdlg.h>

#include <vector>

#include "app/AppGlobals.h"
#include "app/LayerList.h"
#include "app/MainControls.h"
#include "app/MainLayout.h"
#include "app/SoundOffset.h"
#include "app/StatusLine.h"
#include "app/WindowTexts.h"
#include "appearance/GdiObjects.h"
#include "export/ExportJob.h"
#include "export/ExtendedLengthPath.h"
#include "export/SoundProbeRun.h"
#include "export/Utf8Text.h"

namespace {

const wchar_t kSoundFilter[] =
    L"Sound Files\0*.wav;*.wave;*.aif;*.aiff;*.aifc;*.flac;*.mp3;*.aac;*.m4a;*.ogg;*.oga;*.opus\0"
    L"All Files\0*.*\0";
const wchar_t kSoundTitle[] = L"Sound File";

SoundTrack chosen;
int64_t chosenDurationMs = -1;

// FFmpeg's answer about path, with the wait cursor up while it reads.
SoundProbe Probe(const std::wstring& path) {
    if (encoderPath.empty()) {
        SoundProbe none;
        none.reason = "FFmpeg was not found, and only FFmpeg can read it";
        return none;
    }
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const SoundProbe probe = ProbeSoundFile(encoderPath, path);
    SetCursor(previous);
    return probe;
}

void ShowRefusal(const std::wstring& path, const SoundProbe& probe) {
    MessageBoxW(mainWindow, SoundRefusedText(path, WideFromUtf8(probe.reason)).c_str(), kSoundTitle,
                MB_ICONWARNING);
}

// The summary text's width in the label's font, to put the × right after it.
int TextWidth(HWND label, const std::wstring& text) {
    HDC dc = GetDC(label);
    if (!dc) return 0;
    SIZE size{};
    {
        SelectedObject font(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    }
    ReleaseDC(label, dc);
    return size.cx;
}

}  // namespace

const SoundTrack& ChosenSound() { return chosen; }

void ChooseSoundFile() {
    if (!currentSequence.loaded) return;
    // Room for the longest path Windows has, as every dialog here gives.
    std::vector<wchar_t> file(kLongestPathBuffer, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = mainWindow;
    dialog.lpstrFilter = kSoundFilter;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    // A start folder of MAX_PATH or more crashes Wine's dialog: it then
    // starts where it last was, as the save dialog does.
    if (currentSequence.folder.size() < MAX_PATH) dialog.lpstrInitialDir = currentSequence.folder.c_str();
    dialog.lpstrTitle = L"Choose the sound for the video";
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (GetOpenFileNameW(&dialog)) AttachSoundFile(file.data());
}

bool AttachSoundFile(const std::wstring& path) {
    if (!currentSequence.loaded) {
        ShowStatus(L"Load a sequence first, then add its sound.");
        return false;
    }
    if (IsExportRunning()) {
        ShowStatus(L"The sound can change once the export is over.");
        return false;
    }
    const SoundProbe probe = Probe(path);
    if (!probe.usable) {
        ShowRefusal(path, probe);
        return false;
    }
    // Another sound for the same shot (a new mix) keeps the offset it was
    // given; the field still shows it.
    const int32_t offset = chosen.offsetFrames;
    chosen = SoundTrack();
    chosen.path = path;
    chosen.offsetFrames = offset;
    chosenDurationMs = probe.durationMilliseconds;
    ShowSummaryLine();
    ShowStatus(L"Sound added: " + SoundFileName(path) + L".");
    return true;
}

void RemoveSound() {
    if (!chosen.Attached()) return;
    const bool focusOnIt = GetFocus() == soundRemoveButton;
    const std::wstring name = SoundFileName(chosen.path);
    ForgetSound();
    // The × goes; the keyboard lands on what takes its place.
    if (focusOnIt) SetFocus(soundButton);
    ShowStatus(L"Sound removed: " + name + L".");
}

void ForgetSound() {
    chosen = SoundTrack();
    chosenDurationMs = -1;
    ShowSoundOffset();
    ShowSummaryLine();
}

void ApplySoundOffsetEdit() {
    const int length = GetWindowTextLengthW(soundOffsetEdit);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(soundOffsetEdit, &text[0], length + 1)));
    // A text that is no offset yet ("-" on its way to "-12") changes nothing.
    if (const std::optional<int32_t> offset = SoundOffsetFromText(text)) chosen.offsetFrames = *offset;
}

void ShowSoundOffset() {
    if (soundOffsetEdit) SetWindowTextW(soundOffsetEdit, SoundOffsetText(chosen.offsetFrames).c_str());
}

void ShowSummaryLine() {
    if (!infoLabel) return;
    std::wstring text = currentSequence.loaded ? SummaryLine(currentSequence, currentMissingFrames) : L"";
    if (chosen.Attached()) text = SummaryWithSound(text, SoundSummaryPart(chosen.path, chosenDurationMs));
    SetWindowTextW(infoLabel, text.c_str());
    PlaceSoundRemoveButton();
    ShowWindow(soundRemoveButton, chosen.Attached() ? SW_SHOWNA : SW_HIDE);
    // The focus leaves the offset before it goes, for "Add Sound…" in its place.
    if (!chosen.Attached() && GetFocus() == soundOffsetEdit) SetFocus(soundButton);
    ShowWindow(soundOffsetCaption, chosen.Attached() ? SW_SHOWNA : SW_HIDE);
    ShowWindow(soundOffsetEdit, chosen.Attached() ? SW_SHOWNA : SW_HIDE);
    ShowWindow(soundButton, chosen.Attached() ? SW_HIDE : SW_SHOWNA);
    EnableWindow(soundButton, currentSequence.loaded && IsWindowEnabled(browseButton));
}

void PlaceSoundRemoveButton() {
    if (!infoLabel || !soundRemoveButton) return;
    HWND window = GetParent(infoLabel);
    RECT client{};
    GetClientRect(window, &client);
    const int length = GetWindowTextLengthW(infoLabel);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(infoLabel, &text[0], length + 1)));
    const MainLayout layout = ComputeMainLayout(client.right, client.bottom, MainWindowDpi());
    const ControlRect remove = SoundRemoveRect(layout, TextWidth(infoLabel, text), MainWindowDpi(), LayerListShown());
    SetWindowPos(soundRemoveButton, HWND_TOP, remove.x, remove.y, remove.width, remove.height, SWP_NOACTIVATE);
}

void EnableSoundCommands(bool enabled) {
    EnableWindow(soundButton, enabled && currentSequence.loaded);
    EnableWindow(soundRemoveButton, enabled);
    EnableWindow(soundOffsetEdit, enabled);
}

bool RefuseUnusableSound() {
    if (!chosen.Attached()) return false;
    const SoundProbe probe = Probe(chosen.path);
    if (probe.usable) return false;
    ShowRefusal(chosen.path, probe);
    return true;
}
