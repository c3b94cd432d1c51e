#include "appearance/OptionsWindow.h"

#include <commdlg.h>
#include <uxtheme.h>

#include <vector>

#include "app/AppGlobals.h"
#include "app/EncoderProbe.h"
#include "app/MainControls.h"
#include "app/SettingsFile.h"
#include "appearance/Dpi.h"
#include "appearance/GdiObjects.h"
#include "appearance/OwnedWindow.h"
#include "appearance/WindowChrome.h"
#include "appearance/WindowDpi.h"
#include "export/EncoderAvailability.h"
#include "export/BurnIn.h"
#include "export/EncoderDiscovery.h"
#include "export/VideoSize.h"
#include "view/PlaybackCache.h"
#include "view/PreviewPanel.h"

namespace {

const wchar_t kOptionsClass[] = L"KadrixV2Options";
const wchar_t kSwitchCaption[] = L"Show export success popup";
constexpr int kIdThemeList = 1001;
constexpr int kIdPopupSwitch = 1002;
constexpr int kIdFfmpegVersion = 1003;
constexpr int kIdFfmpegPath = 1004;
constexpr int kIdChooseFfmpeg = 1005;
constexpr int kIdSizeList = 1006;
constexpr int kIdBurnInList = 1007;
constexpr int kIdPlaybackCacheList = 1008;
// The review copy's column stands to the right of the first one, which keeps
// its own places; the playback cache's heading and list stand under it.
constexpr int kClientWidth = 560, kClientHeight = 220;
constexpr int kPlaybackTop = 125;
constexpr int kReviewLeft = 300, kReviewCaptionWidth = 105, kReviewListLeft = 408, kReviewListWidth = 132;
// With an FFmpeg found, its version and path go on two lines above the Close
// button, which moves down by their room.
constexpr int kFfmpegLineTop = 122, kFfmpegLineHeight = 20, kFfmpegRoom = 50;
// The buttons' row, 50 pixels above the bottom: "Choose FFmpeg…" on the
// left, Close on the right.
constexpr int kButtonRowFromBottom = 50, kButtonHeight = 28;
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU;
constexpr int kBoxSize = 14;

bool classRegistered = false;
HWND themeList = nullptr;
HWND popupSwitch = nullptr;
HWND ffmpegVersion = nullptr;
HWND ffmpegPathLine = nullptr;
HWND chooseButton = nullptr;
HWND closeButton = nullptr;
HWND sizeList = nullptr;
HWND burnInList = nullptr;
HWND playbackCacheList = nullptr;
HFONT headingFont = nullptr;

int ClientHeight() { return encoderPath.empty() ? kClientHeight : kClientHeight + kFfmpegRoom; }

void AddFfmpegLines(HWND window) {
    // Git builds have long version words; the path gives way in the
    // middle, so that its end ("\ffmpeg.exe") stays in sight.
    ffmpegVersion = AddChildControl(window, L"STATIC", FfmpegVersionLine(ffmpegFacts).c_str(),
                                    SS_ENDELLIPSIS | SS_NOPREFIX, 20, kFfmpegLineTop, 260, kFfmpegLineHeight,
                                    kIdFfmpegVersion, normalFont);
    ffmpegPathLine = AddChildControl(window, L"STATIC", encoderPath.c_str(), SS_PATHELLIPSIS | SS_NOPREFIX, 20,
                                     kFfmpegLineTop + kFfmpegLineHeight, 260, kFfmpegLineHeight, kIdFfmpegPath,
                                     normalFont);
}

// Size and Frame numbers: export choices for a copy to review, chosen
// seldom, so they live here rather than in the main window's rows.
void AddReviewColumn(HWND window) {
    AddChildControl(window, L"STATIC", L"Review copy", 0, kReviewLeft, 15, 200, 22, 0, headingFont);
    AddChildControl(window, L"STATIC", L"Size", SS_LEFTNOWORDWRAP, kReviewLeft, 52, kReviewCaptionWidth, 20, 0, normalFont);
    sizeList = AddChildControl(window, L"COMBOBOX", L"", WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, kReviewListLeft,
                               49, kReviewListWidth, 200, kIdSizeList, normalFont);
    for (const wchar_t* label : sizeLabels) SendMessageW(sizeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
    const int32_t size = appSettings.sizeIndex < kSizeCount ? appSettings.sizeIndex : kSizeFull;
    SendMessageW(sizeList, CB_SETCURSEL, static_cast<WPARAM>(size), 0);

    AddChildControl(window, L"STATIC", L"Frame numbers", SS_LEFTNOWORDWRAP, kReviewLeft, 88, kReviewCaptionWidth, 20, 0,
                    normalFont);
    burnInList = AddChildControl(window, L"COMBOBOX", L"", WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
                                 kReviewListLeft, 85, kReviewListWidth, 200, kIdBurnInList, normalFont);
    for (const std::wstring& label : MarkedBurnInLabels(ffmpegFacts))
        SendMessageW(burnInList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
    SendMessageW(burnInList, CB_SETCURSEL, static_cast<WPARAM>(appSettings.burnInIndex), 0);
    // "Frame number and file name" is wider than the closed list.
    SendMessageW(burnInList, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(ScaleForDpi(230, DpiOfWindow(window))), 0);
}

// How much memory playback may fill with frames: the machine's share by
// default, or a fixed size for a machine the renderer needs too.
void AddPlaybackColumn(HWND window) {
    AddChildControl(window, L"STATIC", L"Playback", 0, kReviewLeft, kPlaybackTop, 200, 22, 0, headingFont);
    AddChildControl(window, L"STATIC", L"Frame cache", SS_LEFTNOWORDWRAP, kReviewLeft, kPlaybackTop + 37,
                    kReviewCaptionWidth, 20, 0, normalFont);
    playbackCacheList = AddChildControl(window, L"COMBOBOX", L"", WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
                                        kReviewListLeft, kPlaybackTop + 34, kReviewListWidth, 200,
                                        kIdPlaybackCacheList, normalFont);
    const uint64_t memory = PhysicalMemoryBytes();
    for (int32_t row = 0; row < kPlaybackCacheRowCount; ++row) {
        const std::wstring label = PlaybackCacheRowLabel(row, memory);
        SendMessageW(playbackCacheList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
    }
    SendMessageW(playbackCacheList, CB_SETCURSEL, static_cast<WPARAM>(appSettings.playbackCacheRow), 0);
}

LRESULT OnCreate(HWND window) {
    // Stored now: the chrome and control styles below look it up.
    optionsWindow = window;
    headingFont = CreateUiFont(-15, 600, DpiOfWindow(window));
    AddChildControl(window, L"STATIC", L"Appearance", 0, 20, 15, 200, 22, 0, headingFont);
    AddChildControl(window, L"STATIC", L"Theme", 0, 20, 52, 60, 20, 0, normalFont);
    themeList = AddChildControl(window, L"COMBOBOX", L"", WS_VSCROLL | CBS_DROPDOWNLIST, 90, 49, 185, 200,
                                kIdThemeList, normalFont);
    // The list position is the theme index.
    for (int index = 0; index < GetThemeCount(); ++index)
        SendMessageW(themeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetThemePalette(index).name));
    SendMessageW(themeList, CB_SETCURSEL, static_cast<WPARAM>(appSettings.theme), 0);

    popupSwitch = AddChildControl(window, L"BUTTON", kSwitchCaption, BS_OWNERDRAW, 20, 88, 250, 22, kIdPopupSwitch,
                                  normalFont);
    if (!encoderPath.empty()) AddFfmpegLines(window);
    // A tab stop, unlike the controls above: the keyboard reaches it with
    // Tab and presses it with Space.
    chooseButton = AddChildControl(window, L"BUTTON", L"Choose FFmpeg\u2026", WS_TABSTOP, 20,
                                   ClientHeight() - kButtonRowFromBottom, 120, kButtonHeight, kIdChooseFfmpeg,
                                   normalFont);
    closeButton = AddChildControl(window, L"BUTTON", L"Close", 0, 195, ClientHeight() - kButtonRowFromBottom, 80,
                                  kButtonHeight, IDOK, normalFont);
    // After the button: Tab from the first column still reaches Choose
    // FFmpeg first, then the two lists.
    AddReviewColumn(window);
    AddPlaybackColumn(window);

    const ThemePalette& palette = CurrentPalette();
    ApplyWindowChrome(window, palette);
    SetDarkControlTheme(themeList, palette.isDark);
    SetDarkControlTheme(popupSwitch, palette.isDark);
    SetDarkControlTheme(sizeList, palette.isDark);
    SetDarkControlTheme(burnInList, palette.isDark);
    SetDarkControlTheme(playbackCacheList, palette.isDark);
    return 0;
}

LRESULT OnDestroy() {
    if (headingFont) DeleteObject(headingFont);
    headingFont = nullptr;
    optionsWindow = themeList = popupSwitch = ffmpegVersion = ffmpegPathLine = chooseButton = closeButton = nullptr;
    sizeList = burnInList = playbackCacheList = nullptr;
    EnableWindow(mainWindow, TRUE);
    SetForegroundWindow(mainWindow);
    return 0;
}

LRESULT OnPaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    const ThemePalette& palette = CurrentPalette();
    FillSolid(dc, client, palette.background);
    {
        ScopedPen pen(CreatePen(PS_SOLID, 1, palette.border));
        SelectedObject selected(dc, pen.Get());
        const int dpi = DpiOfWindow(window);
        MoveToEx(dc, ScaleForDpi(20, dpi), ScaleForDpi(40, dpi), nullptr);
        LineTo(dc, ScaleForDpi(260, dpi), ScaleForDpi(40, dpi));
        MoveToEx(dc, ScaleForDpi(kReviewLeft, dpi), ScaleForDpi(40, dpi), nullptr);
        LineTo(dc, ScaleForDpi(kReviewListLeft + kReviewListWidth, dpi), ScaleForDpi(40, dpi));
        MoveToEx(dc, ScaleForDpi(kReviewLeft, dpi), ScaleForDpi(kPlaybackTop + 25, dpi), nullptr);
        LineTo(dc, ScaleForDpi(kReviewListLeft + kReviewListWidth, dpi), ScaleForDpi(kPlaybackTop + 25, dpi));
    }
    EndPaint(window, &paint);
    return 0;
}

// An owner-drawn check box, because the standard one ignores the theme's
// colours for its box and caption.
void DrawPopupSwitch(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    const RECT& area = item.rcItem;
    const ThemePalette& palette = CurrentPalette();
    FillSolid(dc, area, palette.background);
    // The figures are those of 96 DPI.
    const int dpi = DpiOfWindow(item.hwndItem);
    const auto S = [dpi](int value) { return ScaleForDpi(value, dpi); };
    const int boxSize = S(kBoxSize);
    const int top = (area.bottom - area.top - boxSize) / 2;
    const RECT box{0, top, boxSize, top + boxSize};
    FillSolid(dc, box, palette.inputBackground);
    {
        ScopedPen outline(CreatePen(PS_SOLID, 1, palette.border));
        SelectedObject pen(dc, outline.Get());
        SelectedObject hollow(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, box.left, box.top, box.right, box.bottom);
    }
    if (appSettings.showExportDone) {
        ScopedPen tick(CreatePen(PS_SOLID, S(2), palette.accent));
        SelectedObject pen(dc, tick.Get());
        MoveToEx(dc, S(3), top + S(7), nullptr);
        LineTo(dc, S(6), top + S(11));
        LineTo(dc, S(12), top + S(3));
    }
    RECT caption = area;
    caption.left = S(20);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, palette.text);
    {
        SelectedObject font(dc, normalFont);
        DrawTextW(dc, kSwitchCaption, -1, &caption, DT_SINGLELINE | DT_VCENTER);
    }
    if (item.itemState & ODS_FOCUS) {
        const RECT focus{S(20), area.top, S(220), area.bottom};
        DrawFocusRect(dc, &focus);
    }
}

LRESULT OnDrawItem(HWND window, WPARAM wParam, LPARAM lParam) {
    if (wParam != kIdPopupSwitch) return DefWindowProcW(window, WM_DRAWITEM, wParam, lParam);
    DrawPopupSwitch(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
}

// Every choice here is written to the settings file the moment it is made:
// the session may end in a crash, and the file is a few lines.
void OnThemeChosen() {
    ApplyTheme(static_cast<int>(SendMessageW(themeList, CB_GETCURSEL, 0, 0)));
    SaveSettings(appSettings);
}

void OnReviewChoice(int32_t& field, HWND list) {
    field = ComboSelection(list);
    SaveSettings(appSettings);
}

// A smaller cache lets frames go at once; a larger one is filled by the
// next playback.
void OnPlaybackCacheChosen() {
    OnReviewChoice(appSettings.playbackCacheRow, playbackCacheList);
    ApplyPlaybackCacheSize();
}

void OnPopupSwitched() {
    appSettings.showExportDone = !appSettings.showExportDone;
    InvalidateRect(popupSwitch, nullptr, TRUE);
    SaveSettings(appSettings);
}

// The window with no FFmpeg found had no room for its two lines: it grows by
// that room at its place, and the buttons move down with its bottom.
void ShowChosenFfmpeg(HWND window) {
    if (ffmpegVersion) {
        SetWindowTextW(ffmpegVersion, FfmpegVersionLine(ffmpegFacts).c_str());
        SetWindowTextW(ffmpegPathLine, encoderPath.c_str());
        return;
    }
    const int dpi = DpiOfWindow(window);
    const SIZE frame = OuterSizeForClient(ScaleForDpi(kClientWidth, dpi), ScaleForDpi(ClientHeight(), dpi), kStyle,
                                          WS_EX_DLGMODALFRAME, dpi);
    SetWindowPos(window, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    AddFfmpegLines(window);
    const int buttonTop = ScaleForDpi(ClientHeight() - kButtonRowFromBottom, dpi);
    for (HWND button : {chooseButton, closeButton}) {
        RECT box{};
        GetWindowRect(button, &box);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&box), 2);
        SetWindowPos(button, nullptr, box.left, buttonTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RepaintOwnedWindow(window);
}

// The user's own ffmpeg.exe, kept in the settings at once (like the popup
// switch) and used from now on: the lists are marked for what it can do.
void OnChooseFfmpeg(HWND window) {
    std::vector<wchar_t> file(32768, L'\0');
    if (!encoderPath.empty()) encoderPath.copy(file.data(), file.size() - 1);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = window;
    dialog.lpstrFilter = L"ffmpeg.exe\0ffmpeg.exe\0Programs (*.exe)\0*.exe\0";
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = L"Choose FFmpeg";
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog)) return;

    appSettings.ffmpegPath = file.data();
    SaveSettings(appSettings);
    encoderPath = FindEncoder(appSettings.ffmpegPath);
    StartFfmpegProbe(mainWindow, encoderPath);
    if (statusLabel) {
        wchar_t status[128] = {};
        GetWindowTextW(statusLabel, status, 128);
        if (std::wstring(status) == kEncoderNotFoundStatus) SetWindowTextW(statusLabel, L"Ready");
    }
    ShowChosenFfmpeg(window);
}

LRESULT OnCommand(HWND window, WPARAM wParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDOK || id == IDCANCEL) DestroyWindow(window);
    else if (id == kIdThemeList && code == CBN_SELCHANGE) OnThemeChosen();
    else if (id == kIdPopupSwitch && code == BN_CLICKED) OnPopupSwitched();
    else if (id == kIdChooseFfmpeg && code == BN_CLICKED) OnChooseFfmpeg(window);
    else if (id == kIdSizeList && code == CBN_SELCHANGE) OnReviewChoice(appSettings.sizeIndex, sizeList);
    else if (id == kIdBurnInList && code == CBN_SELCHANGE) OnReviewChoice(appSettings.burnInIndex, burnInList);
    else if (id == kIdPlaybackCacheList && code == CBN_SELCHANGE) OnPlaybackCacheChosen();
    return 0;
}

LRESULT CALLBACK OptionsWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return OnCreate(window);
    case WM_DESTROY: return OnDestroy();
    case WM_PAINT: return OnPaint(window);
    case WM_ERASEBKGND: return 1;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_DRAWITEM: return OnDrawItem(window, wParam, lParam);
    case WM_COMMAND: return OnCommand(window, wParam);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: return ControlColor(message, reinterpret_cast<HDC>(wParam), false);
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

void OpenOptionsWindow() {
    if (optionsWindow) {
        SetForegroundWindow(optionsWindow);
        return;
    }
    RegisterOwnedWindowClass(kOptionsClass, OptionsWindowProc, classRegistered);
    CreateOwnedWindow(WS_EX_DLGMODALFRAME, kOptionsClass, L"Options", kStyle, kClientWidth, ClientHeight());
    if (!optionsWindow) return;
    EnableWindow(mainWindow, FALSE);
    ShowWindow(optionsWindow, SW_SHOW);
}

void RethemeOptionsWindow() {
    if (!optionsWindow) return;
    const bool isDark = CurrentPalette().isDark;
    if (themeList) SetDarkControlTheme(themeList, isDark);
    if (popupSwitch) SetDarkControlTheme(popupSwitch, isDark);
    if (sizeList) SetDarkControlTheme(sizeList, isDark);
    if (burnInList) SetDarkControlTheme(burnInList, isDark);
    if (playbackCacheList) SetDarkControlTheme(playbackCacheList, isDark);
    RepaintOwnedWindow(optionsWindow);
}

void RefreshOptionsFfmpegLine() {
    if (ffmpegVersion) SetWindowTextW(ffmpegVersion, FfmpegVersionLine(ffmpegFacts).c_str());
    // The burn-in rows are marked anew for this build, the choice kept.
    if (burnInList) {
        const LRESULT selected = SendMessageW(burnInList, CB_GETCURSEL, 0, 0);
        SendMessageW(burnInList, CB_RESETCONTENT, 0, 0);
        for (const std::wstring& label : MarkedBurnInLabels(ffmpegFacts))
            SendMessageW(burnInList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
        SendMessageW(burnInList, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    }
}
