/*
 * Holds the main window's keyboard rules as pure functions over control ids and virtual-key codes,
 * for KeyboardNavigation to apply. The tab order and the mnemonic table are function-local statics
 * built on first use. MnemonicFor and AccessibleNameOf both read the mnemonic table, so each
 * caption's '&' letter gives both its Alt shortcut and its spoken name.
 */
#include "app/KeyboardRules.h"

#include <algorithm>

#include "app/ControlIds.h"

namespace {

// Virtual-key codes of Tab, Enter and Escape, equal to VK_TAB, VK_RETURN and VK_ESCAPE, written
// out so the rules need no windows.h.
constexpr uint32_t kKeyTab = 0x09;
constexpr uint32_t kKeyReturn = 0x0D;
constexpr uint32_t kKeyEscape = 0x1B;

// Upper case for ASCII letters only; every other character passes unchanged.
wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

}  // namespace

const std::vector<int>& MainTabOrder() {
    static const std::vector<int> order{
        kIdFileEdit,     kIdBrowse,   kIdOptions,    kIdTimeline,   kIdSoundRemove, kIdLayerCombo, kIdSoundOffset,
        kIdSound,
        kIdFpsCombo,     kIdFormatCombo, kIdQualityCombo, kIdGpuCombo, kIdCodecCombo, kIdRangeStart,
        kIdRangeEnd,     kIdPresetCombo, kIdAlphaCombo, kIdDetails, kIdCancel,     kIdExport,
    };
    return order;
}

int NextTabStop(const std::vector<int>& order, int current, bool forward, const std::function<bool(int)>& canFocus) {
    const int count = static_cast<int>(order.size());
    if (count == 0) return -1;
    const auto found = std::find(order.begin(), order.end(), current);
    // Outside the order: the step below lands on the first or the last.
    int position = found == order.end() ? (forward ? -1 : count) : static_cast<int>(found - order.begin());
    for (int step = 0; step < count; ++step) {
        // Adding count before the second modulo keeps a backward step from 0 non-negative: with
        // the 20 ids, ((0 − 1) % 20 + 20) % 20 = 19. The loop runs at most count steps, so the
        // current control is tried last.
        position = ((forward ? position + 1 : position - 1) % count + count) % count;
        if (canFocus(order[static_cast<size_t>(position)])) return order[static_cast<size_t>(position)];
    }
    return -1;
}

wchar_t MnemonicOf(const std::wstring& caption) {
    // The bound i + 1 < size ignores a trailing '&'; "&&" is skipped as a pair, so "A&&B &C" gives
    // 'C'.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&') continue;
        if (caption[i + 1] == L'&') {
            ++i;
            continue;
        }
        return Upper(caption[i + 1]);
    }
    return 0;
}

std::wstring WithoutMnemonic(const std::wstring& caption) {
    std::wstring plain;
    for (size_t i = 0; i < caption.size(); ++i) {
        // A '&' drops out and the character after it is kept, so "&&" leaves one '&' and a final
        // lone '&' stays.
        if (caption[i] == L'&' && i + 1 < caption.size()) ++i;
        plain += caption[i];
    }
    return plain;
}

std::wstring AccessibleNameOf(int controlId) {
    switch (controlId) {
        case kIdOptions: return L"Options";
        case kIdTimeline: return L"Timeline";
        case kIdPreview: return L"Preview";
        case kIdRangeStart: return L"Range from";
        case kIdRangeEnd: return L"Range to";
        case kIdSoundRemove: return L"Remove sound";
        case kIdSoundOffset: return L"Sound offset in frames";
        default: break;
    }
    for (const MainMnemonic& mnemonic : MainMnemonics()) {
        if (mnemonic.target != controlId) continue;
        std::wstring name = WithoutMnemonic(mnemonic.caption);
        // Leading ▶ and spaces are skipped, so "▶  &Export" reads "Export"; a caption made only of
        // those becomes empty.
        const size_t firstWord = name.find_first_not_of(L"\u25B6 ");
        name.erase(0, firstWord == std::wstring::npos ? name.size() : firstWord);
        // "F&ile:" thus becomes "File".
        if (!name.empty() && name.back() == L':') name.pop_back();
        return name;
    }
    return L"";
}

const std::vector<MainMnemonic>& MainMnemonics() {
    static const std::vector<MainMnemonic> mnemonics{
        {L"F&ile:", kIdFileEdit, false},          {L"&Browse", kIdBrowse, true},
        {L"&Frame Rate", kIdFpsCombo, false},     {L"&Quality", kIdQualityCombo, false},
        {L"Co&dec", kIdCodecCombo, false},        {L"&Preset", kIdPresetCombo, false},
        {L"F&ormat", kIdFormatCombo, false},      {L"&GPU Accel", kIdGpuCombo, false},
        {L"&Range", kIdRangeStart, false},        {L"&to", kIdRangeEnd, false},
        {L"&Alpha", kIdAlphaCombo, false},        {L"&Cancel", kIdCancel, true},
        {L"Detai&ls\u2026", kIdDetails, true},    {L"\u25B6  &Export", kIdExport, true},
        {L"Add &Sound\u2026", kIdSound, true},      {L"La&yer:", kIdLayerCombo, false},
    };
    return mnemonics;
}

const MainMnemonic* MnemonicFor(wchar_t letter) {
    const wchar_t wanted = Upper(letter);
    // Without this test, 0 would match every caption that has no mnemonic, since MnemonicOf gives
    // 0 for those.
    if (wanted == 0) return nullptr;
    // The first matching entry wins, so a letter shared by two captions reaches only the earlier
    // one.
    for (const MainMnemonic& mnemonic : MainMnemonics()) {
        if (MnemonicOf(mnemonic.caption) == wanted) return &mnemonic;
    }
    return nullptr;
}

WindowKey WindowKeyFor(uint32_t virtualKey, bool shift, FocusRole focus, bool listDropped, bool exporting) {
    if (listDropped) return WindowKey::None;
    switch (virtualKey) {
        case kKeyTab: return shift ? WindowKey::PreviousControl : WindowKey::NextControl;
        case kKeyReturn:
            if (focus == FocusRole::Button) return WindowKey::PressButton;
            if (focus == FocusRole::PathField) return WindowKey::OpenTypedPath;
            // Enter in a plain text field, a list or the timeline is left to that control.
            return WindowKey::None;
        case kKeyEscape: return exporting ? WindowKey::CancelExport : WindowKey::None;
        default: return WindowKey::None;
    }
}
