/*
 * Applies the rules of KeyboardRules to the live main window. HandleWindowKey sorts each key
 * message by the focused control's role, then carries out the WindowKey or Alt shortcut it maps
 * to. Focus moves and presses go through GetDlgCtrlID and GetDlgItem on mainWindow, so targets are
 * named by control id. RememberFocus and RestoreFocus share focusBeforeLeaving and are called on
 * deactivation and reactivation, in that order.
 */
#include "app/KeyboardNavigation.h"

#include "app/AppGlobals.h"
#include "app/KeyboardRules.h"
#include "app/MainControls.h"
#include "app/PendingOpen.h"
#include "app/SequenceLoader.h"
#include "app/SoundChoice.h"
#include "export/ExportJob.h"
#include "sequence/FrameName.h"

namespace {

// The last focused child noted by RememberFocus; it can go stale, which RestoreFocus checks before
// using it.
HWND focusBeforeLeaving = nullptr;

std::wstring ClassOf(HWND window) {
    // The class names compared here are short, so 32 characters are enough; a longer name is cut
    // and then matches none of them.
    wchar_t name[32] = {};
    if (window) GetClassNameW(window, name, 32);
    return name;
}

bool IsList(HWND window) { return window && EqualsIgnoringAsciiCase(ClassOf(window), L"ComboBox"); }

// The list a focused window belongs to: itself, or for a list with a text
// field the list around that field.
HWND ListOf(HWND focus) {
    if (IsList(focus)) return focus;
    // The text field of a combo box with an edit part is a child of the combo, so a focused field
    // maps to its parent list.
    HWND parent = focus ? GetParent(focus) : nullptr;
    return IsList(parent) ? parent : nullptr;
}

// The two specific controls are tested first, so the path field counts as PathField rather than
// TextField.
FocusRole RoleOf(HWND focus) {
    if (!focus) return FocusRole::Other;
    if (focus == fileEdit) return FocusRole::PathField;
    if (focus == timelineControl) return FocusRole::Timeline;
    if (ListOf(focus)) return FocusRole::List;
    const std::wstring name = ClassOf(focus);
    if (EqualsIgnoringAsciiCase(name, L"Edit")) return FocusRole::TextField;
    if (EqualsIgnoringAsciiCase(name, L"Button")) return FocusRole::Button;
    return FocusRole::Other;
}

bool BelongsToMainWindow(HWND window) {
    return mainWindow && window && (window == mainWindow || IsChild(mainWindow, window));
}

bool CanFocus(int id) {
    HWND control = GetDlgItem(mainWindow, id);
    return control && IsWindowVisible(control) && IsWindowEnabled(control);
}

void MoveFocus(bool forward) {
    // A focus with an id outside the tab order (or no focus, id 0) makes NextTabStop start from
    // the first or last control.
    const int next = NextTabStop(MainTabOrder(), GetDlgCtrlID(GetFocus()), forward, CanFocus);
    if (next < 0) return;
    HWND control = GetDlgItem(mainWindow, next);
    SetFocus(control);
    // As in a dialog: a field reached by Tab has its text selected, ready to be typed over.
    if (EqualsIgnoringAsciiCase(ClassOf(control), L"Edit")) SendMessageW(control, EM_SETSEL, 0, -1);
}

// Sends the same BN_CLICKED notification a click would, so the button's ordinary handler runs.
void Press(HWND button) {
    SendMessageW(mainWindow, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

std::wstring TextOf(HWND control) {
    // The buffer has room for the terminating NUL and is then trimmed to the reported length.
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(control, &text[0], length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

bool HandleKeyDown(const MSG& message) {
    HWND focus = GetFocus();
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // GetKeyState gives the Shift state as of this message, not the state of the keyboard now.
    switch (WindowKeyFor(static_cast<uint32_t>(message.wParam), shift, RoleOf(focus), FocusedListIsDropped(),
                         IsExportRunning())) {
        case WindowKey::NextControl: MoveFocus(true); return true;
        case WindowKey::PreviousControl: MoveFocus(false); return true;
        case WindowKey::PressButton: Press(focus); return true;
        case WindowKey::OpenTypedPath: OpenTypedPath(TextOf(fileEdit)); return true;
        case WindowKey::CancelExport: Press(cancelButton); return true;
        case WindowKey::None: return false;
    }
    return false;
}

// Alt and a letter: WM_SYSKEYDOWN with the context bit (29) set.
bool HandleAltKey(const MSG& message) {
    if (!(message.lParam & (1 << 29))) return false;
    const auto key = static_cast<wchar_t>(message.wParam);
    // Only letters count; digits and other keys fall through to the default handling.
    if (key < L'A' || key > L'Z') return false;
    const MainMnemonic* mnemonic = MnemonicFor(key);
    if (!mnemonic) return false;
    // "Add Sound…" makes way for the offset while a sound is on; its Alt+S
    // then replaces the sound.
    if (mnemonic->target == kIdSound && ChosenSound().Attached()) {
        if (IsWindowEnabled(soundButton)) Press(soundButton);
        return true;
    }
    // Taken even when its control cannot act now, so no beep follows.
    if (!CanFocus(mnemonic->target)) return true;
    HWND target = GetDlgItem(mainWindow, mnemonic->target);
    if (mnemonic->presses) {
        Press(target);
    } else {
        SetFocus(target);
        if (EqualsIgnoringAsciiCase(ClassOf(target), L"Edit")) SendMessageW(target, EM_SETSEL, 0, -1);
    }
    return true;
}

}  // namespace

bool FocusedListIsDropped() {
    HWND list = ListOf(GetFocus());
    return list && SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

bool HandleWindowKey(const MSG& message) {
    // Keys for other top-level windows, such as dialogs, are left alone.
    if (!BelongsToMainWindow(message.hwnd)) return false;
    if (message.message == WM_KEYDOWN) return HandleKeyDown(message);
    if (message.message == WM_SYSKEYDOWN) return HandleAltKey(message);
    return false;
}

void ShowKeyboardCues(HWND window) {
    // Clearing both hide flags turns the cues on for the window and its children.
    SendMessageW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
}

void RememberFocus() {
    HWND focus = GetFocus();
    // Only a child of the main window is noted, so focus in another window never overwrites the
    // note.
    if (focus && IsChild(mainWindow, focus)) focusBeforeLeaving = focus;
}

void RestoreFocus() {
    // The noted control may have been destroyed, hidden or disabled since then; in that case the
    // focus stays wherever the system put it.
    HWND control = focusBeforeLeaving;
    if (control && IsWindow(control) && IsChild(mainWindow, control) && IsWindowVisible(control) &&
        IsWindowEnabled(control))
        SetFocus(control);
}
