#include "app/MainControls.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <string>

#include "app/AppGlobals.h"
#include "app/KeyboardRules.h"
#include "app/LayerList.h"
#include "app/ListDrawing.h"
#include "app/MainLayout.h"
#include "app/SoundChoice.h"
#include "app/StatusLine.h"
#include "appearance/Dpi.h"
#include "appearance/GdiObjects.h"
#include "appearance/WindowDpi.h"
#include "export/ExportOptions.h"
#include "view/AccessibleObject.h"
#include "view/PreviewPanel.h"
#include "view/Timeline.h"
#include "view/TimelineGeometry.h"

namespace {

const DWORD kChild = WS_CHILD | WS_VISIBLE;
// Tab moves through the window in reading order whatever WS_TABSTOP says;
// the style still tells accessibility tools which controls take the focus.
const DWORD kStop = kChild | WS_TABSTOP;
// Drawn by the window, in the theme's colours (app/ListDrawing).
const DWORD kListStyle = kStop | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
// Scrolling sideways: a frame number may be a 13-digit time stamp, wider than
// the field, and a field without it refuses the digits that do not fit.
const DWORD kRangeStyle = kStop | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL;

// The main window's DPI, which every size of the layout and the fonts follow.
int mainDpi = kDefaultDpi;

// The captions that the layout moves.
HWND fileCaption, fpsCaption, qualityCaption, codecCaption, presetCaption, formatCaption, gpuCaption, rangeCaption,
    toCaption, alphaCaption;

HWND Create(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, int x, int y,
            int width, int height) {
    return CreateWindowExW(0, className, text, style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), appInstance, nullptr);
}

HWND Control(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, int width,
             int height) {
    return Create(parent, className, text, style, id, 0, 0, width, height);
}

// The caption or button text that carries the Alt shortcut to target.
const wchar_t* MnemonicCaption(int target) {
    for (const MainMnemonic& mnemonic : MainMnemonics()) {
        if (mnemonic.target == target) return mnemonic.caption;
    }
    return L"";
}

HWND Caption(HWND parent, int target, int width = 82) {
    return Control(parent, L"STATIC", MnemonicCaption(target), kChild, 0, width, 18);
}

HFONT MakeFont(int weight, int dpi) { return CreateUiFont(-14, weight, dpi); }

void RegisterPanelClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSW panelClass{};
    panelClass.lpfnWndProc = procedure;
    panelClass.hInstance = appInstance;
    panelClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    panelClass.lpszClassName = name;
    RegisterClassW(&panelClass);
}

void Fill(HWND combo, const wchar_t* const* labels, int count, int selected) {
    for (int i = 0; i < count; ++i) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(labels[i]));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// A child showing the font from gets the font to; a child with a font of its
// own (the Options heading, the Done glyph) keeps it.
struct FontSwap {
    HFONT from;
    HFONT to;
};
BOOL CALLBACK SwapFontOnChild(HWND child, LPARAM swapAddress) {
    const auto* swap = reinterpret_cast<const FontSwap*>(swapAddress);
    if (reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)) == swap->from)
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(swap->to), TRUE);
    return TRUE;
}

// A screen reader hears each control by its caption's words: the ⚙ button
// as "Options", a list by its caption rather than by its choice. The kind
// and a list's choice are said too, as Windows' own objects say them; some
// systems' objects (Wine's) call every control a client area.
AccessibleFacts CaptionFacts(HWND control) {
    AccessibleFacts facts;
    facts.name = AccessibleNameOf(GetDlgCtrlID(control));
    wchar_t className[16] = {};
    GetClassNameW(control, className, 16);
    if (lstrcmpiW(className, L"Button") == 0) {
        facts.role = ROLE_SYSTEM_PUSHBUTTON;
    } else if (lstrcmpiW(className, L"ComboBox") == 0) {
        facts.role = ROLE_SYSTEM_COMBOBOX;
        facts.value = ShownListText(control);
    }
    return facts;
}

// The timeline and the preview answer for themselves.
void NameMainControls(HWND window) {
    for (int id : MainTabOrder()) {
        if (id != kIdTimeline) NameControlForScreenReaders(GetDlgItem(window, id), CaptionFacts);
    }
}

// The widest frame number of the loaded sequence as the range fields draw
// it, with their inner margins; 0 with no sequence.
int RangeTextWidth() {
    if (!currentSequence.loaded || !rangeStartEdit) return 0;
    HDC dc = GetDC(rangeStartEdit);
    if (!dc) return 0;
    int widest = 0;
    {
        SelectedObject font(dc, reinterpret_cast<HFONT>(SendMessageW(rangeStartEdit, WM_GETFONT, 0, 0)));
        for (int64_t number : {currentSequence.firstNumber, currentSequence.lastNumber}) {
            const std::wstring text = FrameNumberText(number);
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            widest = std::max(widest, static_cast<int>(size.cx));
        }
    }
    ReleaseDC(rangeStartEdit, dc);
    const LRESULT margins = SendMessageW(rangeStartEdit, EM_GETMARGINS, 0, 0);
    return widest + LOWORD(margins) + HIWORD(margins);
}

void Place(HWND control, const ControlRect& r) {
    if (control) SetWindowPos(control, nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void CreateMainControls(HWND window) {
    mainDpi = DpiOfWindow(window);
    normalFont = MakeFont(FW_NORMAL, mainDpi);
    boldFont = MakeFont(FW_BOLD, mainDpi);

    fileCaption = Control(window, L"STATIC", MnemonicCaption(kIdFileEdit), kChild, 0, 35, 20);
    // Typed or pasted paths open with Enter.
    fileEdit = Control(window, L"EDIT", L"", kStop | WS_BORDER | ES_AUTOHSCROLL, kIdFileEdit, 100, 24);
    browseButton = Control(window, L"BUTTON", MnemonicCaption(kIdBrowse), kStop | BS_PUSHBUTTON, kIdBrowse, 80, 26);
    optionsButton = Control(window, L"BUTTON", L"\u2699", kStop | BS_PUSHBUTTON, kIdOptions, 36, 26);

    RegisterPanelClass(L"KadrixV2Preview", PreviewPanelProc);
    previewPanel = Control(window, L"KadrixV2Preview", L"", kChild, kIdPreview, 100, 100);
    static bool timelineRegistered = false;
    if (!timelineRegistered) {
        RegisterPanelClass(L"KadrixV2Timeline", TimelineProc);
        timelineRegistered = true;
    }
    timelineControl = Control(window, L"KadrixV2Timeline", L"", kStop, kIdTimeline, 100, 30);

    frameLabel = Control(window, L"STATIC", L"No sequence loaded", kChild, 0, 300, 18);
    counterLabel = Control(window, L"STATIC", L"", kChild | SS_RIGHT, 0, 200, 18);
    // The sound's buttons lie over the row's right end: the label leaves them be.
    infoLabel = Control(window, L"STATIC", L"", kChild | WS_CLIPSIBLINGS, 0, 400, 18);
    fpsCaption = Caption(window, kIdFpsCombo);
    qualityCaption = Caption(window, kIdQualityCombo);
    codecCaption = Caption(window, kIdCodecCombo);
    presetCaption = Caption(window, kIdPresetCombo);
    formatCaption = Caption(window, kIdFormatCombo);
    gpuCaption = Caption(window, kIdGpuCombo);
    rangeCaption = Caption(window, kIdRangeStart);
    toCaption = Caption(window, kIdRangeEnd, 16);
    alphaCaption = Caption(window, kIdAlphaCombo);

    fpsCombo = Control(window, L"COMBOBOX", L"", kListStyle, kIdFpsCombo, 150, 200);
    qualityCombo = Control(window, L"COMBOBOX", L"", kListStyle, kIdQualityCombo, 150, 200);
    codecCombo = Control(window, L"COMBOBOX", L"", kListStyle, kIdCodecCombo, 150, 200);
    presetCombo = Control(window, L"COMBOBOX", L"", kListStyle, kIdPresetCombo, 150, 200);
    formatCombo = Control(window, L"COMBOBOX", L"", kListStyle, kIdFormatCombo, 150, 200);
    gpuCombo = Control(window, L"COMBOBOX", L"", kListStyle, kIdGpuCombo, 150, 200);
    alphaCombo = Control(window, L"COMBOBOX", L"", kListStyle, kIdAlphaCombo, 150, 200);
    rangeStartEdit = Control(window, L"EDIT", L"", kRangeStyle, kIdRangeStart, 58, 22);
    rangeEndEdit = Control(window, L"EDIT", L"", kRangeStyle, kIdRangeEnd, 58, 22);
    progressControl = Control(window, PROGRESS_CLASSW, L"", kChild, kIdProgress, 100, 20);
    SendMessageW(progressControl, PBM_SETRANGE, 0, MAKELPARAM(0, 100));

    // Cut texts end in an ellipsis (the tooltip shows them whole); a path's
    // '&' is a character, not an Alt shortcut. SS_NOTIFY lets the tooltip
    // see the mouse.
    statusLabel = Control(window, L"STATIC", L"Ready", kChild | SS_ENDELLIPSIS | SS_NOPREFIX | SS_NOTIFY, 0, 300, 20);
    cancelButton = Control(window, L"BUTTON", MnemonicCaption(kIdCancel), WS_CHILD | WS_TABSTOP, kIdCancel, 90, 32);
    // Hidden until a failure; it stands where Cancel stands during an export.
    detailsButton = Control(window, L"BUTTON", MnemonicCaption(kIdDetails), WS_CHILD | WS_TABSTOP, kIdDetails, 90, 32);
    exportButton =
        Control(window, L"BUTTON", MnemonicCaption(kIdExport), kStop | BS_OWNERDRAW, kIdExport, 95, 32);

    // Both above the summary line, whose row they share; the × shows only
    // with a sound, "Add Sound…" only without one.
    soundButton = Control(window, L"BUTTON", MnemonicCaption(kIdSound), kStop | BS_PUSHBUTTON | WS_DISABLED, kIdSound,
                          100, 22);
    soundRemoveButton = Control(window, L"BUTTON", L"\u00D7", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON,
                                kIdSoundRemove, 22, 22);
    // Either sign: not ES_NUMBER, which refuses the minus.
    soundOffsetCaption = Control(window, L"STATIC", L"Offset", WS_CHILD | SS_RIGHT, 0, 44, 18);
    soundOffsetEdit = Control(window, L"EDIT", L"0", WS_CHILD | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                              kIdSoundOffset, 52, 22);
    // Hidden until a sequence offers layers to choose from.
    layerCaption = Control(window, L"STATIC", MnemonicCaption(kIdLayerCombo), WS_CHILD, 0, 44, 18);
    layerCombo = Control(window, L"COMBOBOX", L"", kListStyle & ~WS_VISIBLE, kIdLayerCombo, 150, 200);
    SetWindowPos(layerCaption, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(layerCombo, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(soundButton, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(soundOffsetCaption, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(soundOffsetEdit, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(soundRemoveButton, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    EnumChildWindows(window, SetFontOnChild, reinterpret_cast<LPARAM>(normalFont));

    Fill(fpsCombo, fpsLabels, kFpsCount, appSettings.fpsIndex);
    Fill(qualityCombo, qualityLabels, kQualityCount, appSettings.qualityIndex);
    Fill(codecCombo, codecLabels, kCodecCount, appSettings.codecIndex);
    Fill(presetCombo, presetLabels, kPresetCount, appSettings.presetIndex);
    Fill(formatCombo, formatLabels, kFormatCount, appSettings.formatIndex);
    Fill(gpuCombo, gpuLabels, kGpuCount, appSettings.gpuIndex);
    Fill(alphaCombo, alphaLabels, kAlphaCount, appSettings.alphaIndex);

    if (currentSequence.loaded) {
        SetWindowTextW(rangeStartEdit, std::to_wstring(currentSequence.firstNumber).c_str());
        SetWindowTextW(rangeEndEdit, std::to_wstring(currentSequence.lastNumber).c_str());
    }

    RECT client;
    GetClientRect(window, &client);
    LayoutMainWindow(client.right, client.bottom);
    CreateMainTooltips(window);
    NameMainControls(window);
}

void LayoutMainWindow(int width, int height) {
    const MainLayout l = ComputeMainLayout(width, height, mainDpi, RangeTextWidth());
    Place(fileCaption, l.fileCaption);
    Place(fileEdit, l.fileEdit);
    Place(browseButton, l.browseButton);
    Place(optionsButton, l.optionsButton);
    Place(exportButton, l.exportButton);
    Place(cancelButton, l.cancelButton);
    Place(detailsButton, l.cancelButton);
    Place(statusLabel, l.statusLabel);
    Place(progressControl, l.progressControl);
    Place(fpsCaption, l.fpsCaption);
    Place(fpsCombo, l.fpsCombo);
    Place(formatCaption, l.formatCaption);
    Place(formatCombo, l.formatCombo);
    Place(qualityCaption, l.qualityCaption);
    Place(qualityCombo, l.qualityCombo);
    Place(gpuCaption, l.gpuCaption);
    Place(gpuCombo, l.gpuCombo);
    Place(codecCaption, l.codecCaption);
    Place(codecCombo, l.codecCombo);
    Place(rangeCaption, l.rangeCaption);
    Place(rangeStartEdit, l.rangeStartEdit);
    Place(toCaption, l.toCaption);
    Place(rangeEndEdit, l.rangeEndEdit);
    Place(presetCaption, l.presetCaption);
    Place(presetCombo, l.presetCombo);
    Place(alphaCaption, l.alphaCaption);
    Place(alphaCombo, l.alphaCombo);
    Place(infoLabel, LayerListShown() ? l.summaryBesideLayer : l.infoLabel);
    Place(layerCaption, l.layerCaption);
    Place(layerCombo, l.layerCombo);
    Place(frameLabel, l.frameLabel);
    Place(counterLabel, l.counterLabel);
    Place(timelineControl, l.timelineControl);
    Place(previewPanel, l.previewPanel);
    Place(soundButton, l.soundButton);
    Place(soundOffsetCaption, l.soundOffsetCaption);
    Place(soundOffsetEdit, l.soundOffsetEdit);
    PlaceSoundRemoveButton();
    upperSeparatorY = l.upperSeparatorY;
    lowerSeparatorY = l.lowerSeparatorY;
    PlaceMainTooltips();
}

int MainWindowDpi() { return mainDpi; }

void FitRangeFields() {
    HWND window = rangeStartEdit ? GetParent(rangeStartEdit) : nullptr;
    if (!window) return;
    RECT client;
    GetClientRect(window, &client);
    // Most sequences keep the fields as they are; a whole-window repaint on
    // every load would only flicker.
    const ControlRect wanted = ComputeMainLayout(client.right, client.bottom, mainDpi, RangeTextWidth()).rangeEndEdit;
    RECT now;
    GetWindowRect(rangeEndEdit, &now);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&now), 2);
    if (now.left == wanted.x && now.right - now.left == wanted.width) return;
    LayoutMainWindow(client.right, client.bottom);
    InvalidateRect(window, nullptr, TRUE);
}

void ApplyMainWindowDpi(HWND window, int dpi) {
    mainDpi = dpi > 0 ? dpi : kDefaultDpi;
    // The new fonts go on every control before the old ones are deleted: a
    // control keeps drawing with the font it was given last. The Options
    // window and the Done popup use the normal font too.
    FontSwap swap{normalFont, MakeFont(FW_NORMAL, mainDpi)};
    HFONT oldNormal = normalFont, oldBold = boldFont;
    normalFont = swap.to;
    boldFont = MakeFont(FW_BOLD, mainDpi);
    for (HWND owner : {window, optionsWindow, donePopup}) {
        if (owner) EnumChildWindows(owner, SwapFontOnChild, reinterpret_cast<LPARAM>(&swap));
    }
    RemeasureLists(window, normalFont);
    if (oldNormal) DeleteObject(oldNormal);
    if (oldBold) DeleteObject(oldBold);
    RECT client;
    GetClientRect(window, &client);
    LayoutMainWindow(client.right, client.bottom);
}

int ComboSelection(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }

BOOL CALLBACK SetFontOnChild(HWND child, LPARAM font) {
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    return TRUE;
}

BOOL CALLBACK InvalidateChild(HWND child, LPARAM) {
    InvalidateRect(child, nullptr, TRUE);
    return TRUE;
}
