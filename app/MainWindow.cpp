/*
 * The window procedure hands each Win32 message to a small handler here, and the handlers pass the
 * work to the modules for controls, layout, export, sequence loading, sound and playback. They
 * share state through globals such as mainWindow, appSettings, the combo handles and the fonts.
 * WM_CREATE builds the controls before any layout or painting reads them, and WM_DESTROY saves the
 * settings, frees the shared brushes and fonts, then ends the message loop. Choices made in the
 * controls go through OnCommand, which saves the settings at once after any combo change. The
 * export worker reports through posted WM_EXPORT_* messages, and queued paths open when the open
 * timer fires.
 */
#include "app/MainWindow.h"

#include <commctrl.h>
#include <commdlg.h>

#include <vector>

#include "app/AppGlobals.h"
#include "app/DroppedFiles.h"
#include "app/EncoderProbe.h"
#include "app/ExportFlow.h"
#include "app/FormatAlphaLock.h"
#include "app/KeyboardNavigation.h"
#include "app/ListDrawing.h"
#include "app/LayerList.h"
#include "app/MainControls.h"
#include "app/MainLayout.h"
#include "app/PendingOpen.h"
#include "app/SequenceLoader.h"
#include "app/SettingsFile.h"
#include "app/SingleInstance.h"
#include "app/SoundChoice.h"
#include "app/StatusLine.h"
#include "app/TaskbarProgress.h"
#include "appearance/Dpi.h"
#include "appearance/GdiObjects.h"
#include "appearance/OptionsWindow.h"
#include "appearance/WindowChrome.h"
#include "appearance/WindowDpi.h"
#include "export/ExportJob.h"
#include "export/ExtendedLengthPath.h"
#include "view/Playback.h"
#include "view/PreviewPanel.h"
#include "view/Timeline.h"

// Declared extern in the header, so the class can be registered and found elsewhere under this one
// string.
const wchar_t kMainWindowClass[] = L"KadrixV2Window";

namespace {

// Pairs of display text and pattern, each ended by a NUL; the literal's own terminator adds the
// second NUL that ends the list.
const wchar_t kOpenFilter[] =
    L"Image Files\0*.png;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.exr;*.tga\0All Files\0*.*\0";

// A minimized window goes to the default procedure, and a zero width or height skips the layout,
// so the controls keep the positions computed for a real size.
LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    if (wParam == SIZE_MINIMIZED) return DefWindowProcW(window, WM_SIZE, wParam, lParam);
    const int width = LOWORD(lParam), height = HIWORD(lParam);
    if (width != 0 && height != 0) {
        LayoutMainWindow(width, height);
        // OnPaint fills the background and draws the separators across the full width, so the
        // whole client area is invalidated after each layout.
        InvalidateRect(window, nullptr, TRUE);
    }
    return 0;
}

LRESULT OnGetMinMaxInfo(HWND window, LPARAM lParam) {
    // Asked for before WM_CREATE too, when the controls have no DPI yet.
    const int dpi = DpiOfWindow(window);
    // The minimum is a client size for this DPI; ptMinTrackSize wants the outer window size, so it
    // is converted with the window's current styles and the same DPI.
    const ClientSize minimum = MinimumClientSize(dpi);
    const SIZE outer = OuterSizeForClient(minimum.width, minimum.height,
                                          static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)),
                                          static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), dpi);
    // lParam points at the system's MINMAXINFO; only the minimum track size is set and the maximum
    // is left as the system gave it.
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMinTrackSize.x = outer.cx;
    info->ptMinTrackSize.y = outer.cy;
    return 0;
}

// The window reached a screen of another DPI. The fonts and the layout
// change first, so that the resize to the rectangle Windows suggests lays the
// controls out for the new DPI.
LRESULT OnDpiChanged(HWND window, WPARAM wParam, LPARAM lParam) {
    // The new DPI is taken from the high word of wParam.
    ApplyMainWindowDpi(window, HIWORD(wParam));
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    // Without a suggested rectangle, the window keeps its size and only the new fonts and layout
    // apply.
    if (suggested) {
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // RDW_ALLCHILDREN repaints the child controls as well, so none keeps text drawn at the old
    // DPI.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return 0;
}

void DrawSeparator(HDC dc, const RECT& client, int y) {
    // The line stops short of both edges by a margin of 10 pixels at the base scale, scaled for
    // the window's DPI.
    const int margin = ScaleForDpi(10, MainWindowDpi());
    MoveToEx(dc, margin, y, nullptr);
    LineTo(dc, client.right - margin, y);
}

// WM_ERASEBKGND returns 1 in the window procedure, so this fill is the only background drawing and
// no erase flickers before the paint.
LRESULT OnPaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    const ThemePalette& palette = CurrentPalette();
    FillSolid(dc, client, palette.background);
    // Both separators are skipped unless both y positions are above zero.
    if (upperSeparatorY > 0 && lowerSeparatorY > 0) {
        ScopedPen pen(CreatePen(PS_SOLID, 1, palette.border));
        // Declared after the pen, the selection is destroyed first (C++ destroys locals in reverse
        // order), so the old pen is back in the DC before this pen is deleted.
        SelectedObject selected(dc, pen.Get());
        DrawSeparator(dc, client, upperSeparatorY);
        DrawSeparator(dc, client, lowerSeparatorY);
    }
    EndPaint(window, &paint);
    return 0;
}

// The Export button is drawn by hand so that it carries the theme's accent.
LRESULT OnDrawItem(HWND window, WPARAM wParam, LPARAM lParam) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // The list's drawing gets the first chance at every owner-drawn item; a true result means it
    // drew the item.
    if (item && DrawListItem(*item)) return TRUE;
    // Any other owner-drawn control that the list did not draw goes to the default procedure.
    if (wParam != kIdExport) return DefWindowProcW(window, WM_DRAWITEM, wParam, lParam);
    const ThemePalette& palette = CurrentPalette();
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    FillSolid(dc, r, palette.background);  // the corners the round face leaves
    // Disabled takes the border colour, pressed takes accentPressed, otherwise accent; the pen has
    // the same colour, so the outline merges into the face.
    const COLORREF face = (item->itemState & ODS_DISABLED)   ? palette.border
                          : (item->itemState & ODS_SELECTED) ? palette.accentPressed
                                                             : palette.accent;
    {
        // The inner scope puts the old brush and pen back in the DC and deletes both before the
        // caption is drawn.
        ScopedBrush brush(CreateSolidBrush(face));
        ScopedPen pen(CreatePen(PS_SOLID, 1, face));
        SelectedObject selectedBrush(dc, brush.Get());
        SelectedObject selectedPen(dc, pen.Get());
        // The corner rounding is 6 pixels at the base scale, scaled for the window's DPI.
        const int corner = ScaleForDpi(6, MainWindowDpi());
        RoundRect(dc, r.left, r.top, r.right, r.bottom, corner, corner);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, (item->itemState & ODS_DISABLED) ? DisabledButtonText(palette) : palette.highlight);
    // The caption is drawn in the bold font; its selection is undone when the handler returns.
    SelectedObject font(dc, boldFont);
    // The caption's '&' underlines the E of its Alt shortcut.
    const UINT prefix = (item->itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0;
    wchar_t caption[32] = {};
    // The buffer holds 32 characters with the NUL, so GetWindowTextW cuts off a longer caption.
    GetWindowTextW(item->hwndItem, caption, 32);
    DrawTextW(dc, caption, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | prefix);
    // The focus rectangle is drawn only when the button has focus and keyboard cues are not
    // hidden.
    if ((item->itemState & ODS_FOCUS) && !(item->itemState & ODS_NOFOCUSRECT)) {
        const int inset = ScaleForDpi(3, MainWindowDpi());
        RECT focus{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
        // DrawFocusRect takes its dotted pattern's two colours from the DC's text and background
        // colours, so those are set back from the caption's colour to black and white.
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &focus);
    }
    return TRUE;
}

void OnBrowse() {
    // Room for the longest path Windows has: a deep render tree is never cut.
    std::vector<wchar_t> file(kLongestPathBuffer, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = mainWindow;
    dialog.lpstrFilter = kOpenFilter;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = L"Select any image from the sequence";
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    // GetOpenFileNameW returns nonzero only when the user picked an existing file; that one path
    // is handed to the sequence loader.
    if (GetOpenFileNameW(&dialog)) LoadSequenceFromFile(file.data());
}

// The three encoder combos are enabled and disabled together and are never switched one at a time
// here.
void EnableEncoderChoices(bool enabled) {
    EnableWindow(gpuCombo, enabled);
    EnableWindow(codecCombo, enabled);
    EnableWindow(presetCombo, enabled);
    // A locked Codec list names the codec of the format and alpha now chosen,
    // which may change while it stays locked (WebM to MOV with Preserve).
    InvalidateRect(codecCombo, nullptr, FALSE);
}

void OnFormatChosen() {
    // The interlock decides, for the new format and the current alpha, whether the encoder choices
    // lock, whether GPU Accel falls back, and which alpha fits.
    const FormatAlphaChoice choice = AfterFormatChosen(ComboSelection(formatCombo), ComboSelection(alphaCombo));
    EnableEncoderChoices(!choice.locked);
    // Selection 0 of the GPU list is the entry a gpuToCpu result moves to.
    if (choice.gpuToCpu) SendMessageW(gpuCombo, CB_SETCURSEL, 0, 0);
    // Alpha is moved only when the interlock changed it; appSettings and the preview then follow,
    // because the preview draws its backing from appSettings.alphaIndex.
    if (choice.alpha != ComboSelection(alphaCombo)) {
        SendMessageW(alphaCombo, CB_SETCURSEL, static_cast<WPARAM>(choice.alpha), 0);
        appSettings.alphaIndex = choice.alpha;
        InvalidateRect(previewPanel, nullptr, FALSE);
    }
}

void OnAlphaChosen() {
    const int32_t alpha = ComboSelection(alphaCombo);
    appSettings.alphaIndex = alpha;  // the preview draws its backing from it
    // The alpha is stored before the interlock runs; then the format may be moved to one that can
    // carry that alpha.
    const FormatAlphaChoice choice = AfterAlphaChosen(ComboSelection(formatCombo), alpha);
    if (choice.format != ComboSelection(formatCombo))
        SendMessageW(formatCombo, CB_SETCURSEL, static_cast<WPARAM>(choice.format), 0);
    EnableEncoderChoices(!choice.locked);
    if (choice.gpuToCpu) SendMessageW(gpuCombo, CB_SETCURSEL, 0, 0);
    // The preview is always repainted, because the new alpha changes the backing it draws.
    InvalidateRect(previewPanel, nullptr, FALSE);
}

void OnCancel() {
    // Refused when the job's ending is already on its way: the status line
    // then shows that ending, not a cancel that will never come.
    if (CancelExport()) SetWindowTextW(statusLabel, L"Cancelling...");
}

LRESULT OnCommand(WPARAM wParam) {
    // For WM_COMMAND, the low word is the control's id and the high word its notification code;
    // each button acts only on BN_CLICKED.
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case kIdBrowse: if (code == BN_CLICKED) OnBrowse(); break;
    case kIdExport: if (code == BN_CLICKED) StartExportFlow(); break;
    case kIdCancel: if (code == BN_CLICKED) OnCancel(); break;
    case kIdDetails: if (code == BN_CLICKED) ShowFailureDetails(); break;
    case kIdOptions: if (code == BN_CLICKED) OpenOptionsWindow(); break;
    case kIdSound: if (code == BN_CLICKED) ChooseSoundFile(); break;
    case kIdSoundRemove: if (code == BN_CLICKED) RemoveSound(); break;
    case kIdSoundOffset:
        // While typing, each change is applied; on leaving the field, ShowSoundOffset writes the
        // field again.
        if (code == EN_CHANGE) ApplySoundOffsetEdit();
        if (code == EN_KILLFOCUS) ShowSoundOffset();
        break;
    case kIdFormatCombo: if (code == CBN_SELCHANGE) OnFormatChosen(); break;
    case kIdAlphaCombo: if (code == CBN_SELCHANGE) OnAlphaChosen(); break;
    case kIdLayerCombo: if (code == CBN_SELCHANGE) OnLayerChosen(); break;
    case kIdRangeStart:
    case kIdRangeEnd:
        if (code == EN_CHANGE) ApplyRangeEdits();
        // Typed text stays while it is typed; once the field is left it shows
        // the frame the marker stands on, the one the export will take.
        if (code == EN_KILLFOCUS) ShowRangeInEdits();
        break;
    default: break;
    }
    // After the handlers above: a format or alpha choice may have moved GPU Accel.
    if (code == CBN_SELCHANGE) {
        // Every combo's selection change reaches this block, including combos with no case above,
        // so those choices are saved as well.
        MarkMissingEncoders();
        // Kept the moment it changes: a crash or a killed process then loses
        // no choice (the file is a few lines).
        ReadOptionsFromControls();
        SaveSettings(appSettings);
    }
    return 0;
}

LRESULT OnCreate(HWND window) {
    // The controls are created here, before the first WM_SIZE lays them out.
    CreateMainControls(window);
    // Without this call, Windows sends no WM_DROPFILES for dropped files.
    DragAcceptFiles(window, TRUE);
    ShowKeyboardCues(window);
    return 0;
}

LRESULT OnNotify(HWND window, WPARAM wParam, LPARAM lParam) {
    // Tooltip requests are answered here; every other notification goes to the default procedure.
    if (AnswerTooltip(reinterpret_cast<NMHDR*>(lParam))) return 0;
    return DefWindowProcW(window, WM_NOTIFY, wParam, lParam);
}

LRESULT OnActivate(HWND window, WPARAM wParam, LPARAM lParam) {
    // On deactivation the focused control is remembered, and WM_SETFOCUS in the window procedure
    // gives it back when the window is active again.
    if (LOWORD(wParam) == WA_INACTIVE) RememberFocus();
    return DefWindowProcW(window, WM_ACTIVATE, wParam, lParam);
}

LRESULT OnKeyDown(HWND window, WPARAM wParam, LPARAM lParam) {
    // Playback keys are tried first, then timeline keys; a key neither of them takes goes to the
    // default procedure.
    if (HandlePlaybackKey(wParam, lParam) || HandleTimelineKey(wParam)) return 0;
    return DefWindowProcW(window, WM_KEYDOWN, wParam, lParam);
}

LRESULT OnTimer(HWND window, WPARAM timerId) {
    if (timerId == kOpenTimerId) {
        // A Win32 timer repeats until killed, so it is stopped first and the queue opens once for
        // each burst of arrivals (500 ms after the last one).
        KillTimer(window, kOpenTimerId);
        OpenPendingPaths();
    }
    return 0;
}

LRESULT OnExportDone(WPARAM wParam, LPARAM lParam) {
    // The worker allocated the text and handed it over with the message.
    wchar_t* text = reinterpret_cast<wchar_t*>(lParam);
    // wParam carries the kind of ending; a null text is shown as an empty string.
    ShowExportResult(static_cast<ExportDoneKind>(wParam), text ? text : L"");
    // delete[] on null does nothing, so a message without text is freed safely.
    delete[] text;
    return 0;
}

LRESULT OnClose(HWND window) {
    // The question comes only while an export runs; any answer but Yes keeps the window open.
    if (IsExportRunning()) {
        if (MessageBoxW(window, L"Encoding in progress. Cancel and exit?", L"Confirm Exit",
                        MB_YESNO | MB_ICONWARNING) != IDYES)
            return 0;
        CancelExport();
        Sleep(500);  // lets the worker stop FFmpeg and post its last message
    }
    // DestroyWindow sends WM_DESTROY, where the settings are saved and the loop ends.
    DestroyWindow(window);
    return 0;
}

// The handle is set to null after deletion, so a second call deletes nothing.
void DeleteShared(HBRUSH& brush) {
    if (brush) DeleteObject(brush);
    brush = nullptr;
}

LRESULT OnDestroy() {
    // WM_DESTROY reaches the parent before its children are destroyed, so the controls can still
    // be read here.
    ReadOptionsFromControls();
    SaveSettings(appSettings);
    ReleasePreviewFrame();
    DeleteShared(backgroundBrush);
    DeleteShared(inputBrush);
    DeleteObject(normalFont);
    DeleteObject(boldFont);
    normalFont = boldFont = nullptr;
    // The message loop ends with exit code 0.
    PostQuitMessage(0);
    return 0;
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return OnCreate(window);
    case WM_SIZE: return OnSize(window, wParam, lParam);
    case WM_GETMINMAXINFO: return OnGetMinMaxInfo(window, lParam);
    case WM_DPICHANGED: return OnDpiChanged(window, wParam, lParam);
    // Reports the background as erased; OnPaint fills it instead.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return OnPaint(window);
    case WM_DRAWITEM: return OnDrawItem(window, wParam, lParam);
    // Owner-drawn list items get their height from MeasureListItem; TRUE tells Windows the item
    // was measured.
    case WM_MEASUREITEM: MeasureListItem(window, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    // Static, edit and list box colours all come from ControlColor, which gets the message and the
    // control's DC; its result is the reply.
    case WM_CTLCOLORLISTBOX: return ControlColor(message, reinterpret_cast<HDC>(wParam), true);
    case WM_COMMAND: return OnCommand(wParam);
    case WM_NOTIFY: return OnNotify(window, wParam, lParam);
    case WM_ACTIVATE: return OnActivate(window, wParam, lParam);
    case WM_SETFOCUS: RestoreFocus(); return 0;
    case WM_KEYDOWN: return OnKeyDown(window, wParam, lParam);
    case WM_HSCROLL: return 0;
    case WM_TIMER: return OnTimer(window, wParam);
    // ReceiveHandOff's result is returned to the process that sent WM_COPYDATA.
    case WM_COPYDATA: return ReceiveHandOff(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_DROPFILES: ReceiveDroppedFiles(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_EXPORT_PROGRESS: ShowExportProgress(wParam, lParam); return 0;
    case WM_EXPORT_WRITTEN: NoteFramesWritten(wParam); return 0;
    case WM_EXPORT_DONE: return OnExportDone(wParam, lParam);
    case WM_FFMPEG_PROBED: return ReceiveFfmpegProbe(wParam, lParam);
    case WM_CLOSE: return OnClose(window);
    case WM_DESTROY: return OnDestroy();
    default:
        // The taskbar's message is registered at run time and has no fixed value for a case label,
        // so it is compared here before default handling.
        if (message == TaskbarButtonCreatedMessage()) MainTaskbar().Forget();
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
