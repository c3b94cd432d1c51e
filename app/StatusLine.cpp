#include "app/StatusLine.h"

#include <shellapi.h>

#include "app/AppGlobals.h"
#include "app/FormatAlphaLock.h"
#include "app/MainControls.h"
#include "export/ExportLog.h"

namespace {

HWND tooltip = nullptr;
std::wstring failureText;
// What a tooltip shows is read when it is about to show; kept here so the
// pointer handed back stays valid while the tooltip copies it.
std::wstring tooltipText;

// A tool is the control itself when it takes the mouse; the locked lists are
// disabled and take none, so theirs are rectangles of the main window.
void AddTool(HWND owner, UINT_PTR id, UINT flags) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = flags | TTF_SUBCLASS;
    tool.hwnd = owner;
    tool.uId = id;
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

HWND LockedList(UINT_PTR id) {
    switch (id) {
        case kIdGpuCombo: return gpuCombo;
        case kIdCodecCombo: return codecCombo;
        case kIdPresetCombo: return presetCombo;
        default: return nullptr;
    }
}

std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(window, &text[0], length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

std::wstring TooltipTextFor(UINT_PTR id, bool idIsWindow) {
    if (idIsWindow) {
        HWND control = reinterpret_cast<HWND>(id);
        if (control == statusLabel) return WindowText(statusLabel);
        if (control == optionsButton) return L"Options";
        return L"";
    }
    HWND list = LockedList(id);
    if (!list || IsWindowEnabled(list)) return L"";
    return LockReason(ComboSelection(formatCombo), ComboSelection(alphaCombo));
}

void ShowDetailsButton(bool show) {
    HWND details = GetDlgItem(mainWindow, kIdDetails);
    if (!details) return;
    // The focus leaves a button that goes away for the one beside it.
    if (!show && GetFocus() == details) SetFocus(IsWindowVisible(cancelButton) ? cancelButton : exportButton);
    ShowWindow(details, show ? SW_SHOW : SW_HIDE);
}

}  // namespace

void CreateMainTooltips(HWND window) {
    tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, appInstance,
                              nullptr);
    if (!tooltip) return;
    // Long texts (a path, FFmpeg's reason) wrap instead of running off the screen.
    SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, 520);
    AddTool(window, reinterpret_cast<UINT_PTR>(statusLabel), TTF_IDISHWND);
    AddTool(window, reinterpret_cast<UINT_PTR>(optionsButton), TTF_IDISHWND);
    for (UINT_PTR id : {UINT_PTR{kIdGpuCombo}, UINT_PTR{kIdCodecCombo}, UINT_PTR{kIdPresetCombo}}) AddTool(window, id, 0);
    PlaceMainTooltips();
}

void PlaceMainTooltips() {
    if (!tooltip) return;
    for (UINT_PTR id : {UINT_PTR{kIdGpuCombo}, UINT_PTR{kIdCodecCombo}, UINT_PTR{kIdPresetCombo}}) {
        HWND list = LockedList(id);
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = mainWindow;
        tool.uId = id;
        // A drop-down list's window is as tall as it is closed; the list it
        // drops is a window of its own.
        RECT rect{};
        GetWindowRect(list, &rect);
        MapWindowPoints(nullptr, mainWindow, reinterpret_cast<POINT*>(&rect), 2);
        tool.rect = rect;
        SendMessageW(tooltip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

bool AnswerTooltip(NMHDR* header) {
    if (!header || header->code != TTN_GETDISPINFOW || header->hwndFrom != tooltip) return false;
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    tooltipText = TooltipTextFor(header->idFrom, (info->uFlags & TTF_IDISHWND) != 0);
    info->lpszText = const_cast<wchar_t*>(tooltipText.c_str());
    info->hinst = nullptr;
    return true;
}

void ShowStatus(const std::wstring& text) {
    failureText.clear();
    ShowDetailsButton(false);
    SetWindowTextW(statusLabel, text.c_str());
}

void ShowFailure(const std::wstring& text) {
    failureText = text;
    SetWindowTextW(statusLabel, text.c_str());
    ShowDetailsButton(true);
}

void ShowFailureDetails() {
    const std::wstring log = LastExportLogPath();
    const bool haveLog = GetFileAttributesW(log.c_str()) != INVALID_FILE_ATTRIBUTES;
    std::wstring text = failureText.empty() ? WindowText(statusLabel) : failureText;
    if (haveLog) text += L"\n\nFFmpeg's whole output is in " + log + L".\nOpen it in your text editor?";
    const int answer = MessageBoxW(mainWindow, text.c_str(), L"Export Failed",
                                   (haveLog ? MB_YESNO : MB_OK) | MB_ICONERROR);
    if (answer == IDYES && !OpenInTextEditor(log)) {
        MessageBoxW(mainWindow, (L"No text editor could open " + log + L".").c_str(), L"Export Failed",
                    MB_ICONWARNING);
    }
}

bool OpenInTextEditor(const std::wstring& file) {
    // The program the user chose for .log files, else Notepad, which every
    // Windows has.
    const auto opened = [](HINSTANCE result) { return reinterpret_cast<INT_PTR>(result) > 32; };
    if (opened(ShellExecuteW(mainWindow, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL))) return true;
    const std::wstring quoted = L"\"" + file + L"\"";
    return opened(ShellExecuteW(mainWindow, L"open", L"notepad.exe", quoted.c_str(), nullptr, SW_SHOWNORMAL));
}
