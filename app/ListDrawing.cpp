/*
 * Sizes and paints the main window's owner-drawn combo boxes in the current theme palette. Item
 * heights come from a hidden system combo box made with the same font and cached per font; they
 * serve both WM_MEASUREITEM and RemeasureLists after a font change. The open list draws its own
 * rows. The closed field draws ShownListText, which for a disabled Codec list is the label
 * LockedCodecLabel gives for the chosen format and alpha.
 */
#include "app/ListDrawing.h"

#include <string>

#include "app/AppGlobals.h"
#include "app/LockedCodec.h"
#include "appearance/Dpi.h"
#include "appearance/GdiObjects.h"
#include "appearance/WindowChrome.h"
#include "app/MainControls.h"

namespace {

struct ListHeights {
    int field = 0;  // the closed list
    int row = 0;    // a row of the open list
};

// What a list the system draws would be for this font: one is made, asked
// and destroyed. Owner-drawn lists are measured once, at their creation.
ListHeights SystemListHeights(HWND parent, HFONT font) {
    ListHeights heights;
    // Made without WS_VISIBLE and never shown; only its item heights for this font are read.
    HWND probe = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 200, parent, nullptr,
                                 appInstance, nullptr);
    // If creation fails, both heights stay 0, which the callers treat as not measured.
    if (!probe) return heights;
    SendMessageW(probe, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Item −1 is the selection field; item 0 stands for every row of the list.
    heights.field = static_cast<int>(SendMessageW(probe, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    heights.row = static_cast<int>(SendMessageW(probe, CB_GETITEMHEIGHT, 0, 0));
    DestroyWindow(probe);
    return heights;
}

ListHeights measured;
HFONT measuredFor = nullptr;

const ListHeights& HeightsFor(HWND parent, HFONT font) {
    // A zero field height means the last probe failed, so the probe is made again even for the
    // same font.
    if (font != measuredFor || measured.field <= 0) {
        measured = SystemListHeights(parent, font);
        measuredFor = font;
    }
    return measured;
}

std::wstring RowText(HWND list, UINT row) {
    // −1 is the id a list passes when it has no selection or no rows.
    if (row == static_cast<UINT>(-1)) return L"";
    const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, row, 0);
    if (length == CB_ERR || length <= 0) return L"";
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

std::wstring ShownListText(HWND list) {
    if (list == codecCombo && !IsWindowEnabled(list)) {
        const wchar_t* locked = LockedCodecLabel(ComboSelection(formatCombo), ComboSelection(alphaCombo));
        // A null label falls back to the list's own selected row.
        if (locked) return locked;
    }
    return RowText(list, static_cast<UINT>(ComboSelection(list)));
}

void MeasureListItem(HWND window, MEASUREITEMSTRUCT* item) {
    if (!item || item->CtlType != ODT_COMBOBOX) return;
    const ListHeights& heights = HeightsFor(window, normalFont);
    const int height = item->itemID == static_cast<UINT>(-1) ? heights.field : heights.row;
    // A height of 0 from a failed probe leaves the system's height in place.
    if (height > 0) item->itemHeight = static_cast<UINT>(height);
}

bool DrawListItem(const DRAWITEMSTRUCT& item) {
    if (item.CtlType != ODT_COMBOBOX) return false;
    const ThemePalette& palette = CurrentPalette();
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    // A disabled list never looks selected, so its field keeps the plain background.
    const bool selected = !disabled && (item.itemState & ODS_SELECTED) != 0;
    const COLORREF back = disabled ? palette.background : selected ? palette.accent : palette.inputBackground;
    const COLORREF fore = disabled ? palette.disabledText : selected ? palette.highlight : palette.text;
    HDC dc = item.hDC;
    FillSolid(dc, item.rcItem, back);
    RECT text = item.rcItem;
    // A 3-pixel inset at 96 DPI, scaled for the main window's DPI.
    text.left += ScaleForDpi(3, MainWindowDpi());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fore);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0));
    // Falls back to normalFont when the list reports no font.
    SelectedObject selectedFont(dc, font ? font : normalFont);
    // The closed field says what the export will take, the open list its rows.
    const bool field = (item.itemState & ODS_COMBOBOXEDIT) != 0;
    const std::wstring row = field ? ShownListText(item.hwndItem) : RowText(item.hwndItem, item.itemID);
    // With DT_NOPREFIX an '&' in a row shows as typed; long text ends in an ellipsis.
    DrawTextW(dc, row.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        // Fixed colours for the dotted focus rectangle, whatever the palette.
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &item.rcItem);
    }
    return true;
}

void RemeasureLists(HWND window, HFONT font) {
    const ListHeights& heights = HeightsFor(window, font);
    // After a failed probe nothing changes, and every list keeps its current heights.
    if (heights.field <= 0 || heights.row <= 0) return;
    // Lists not yet created are skipped; the Layer list is included even while it is hidden.
    for (HWND list : {fpsCombo, qualityCombo, codecCombo, presetCombo, formatCombo, gpuCombo, alphaCombo, layerCombo}) {
        if (!list) continue;
        SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), heights.field);
        SendMessageW(list, CB_SETITEMHEIGHT, 0, heights.row);
    }
}
