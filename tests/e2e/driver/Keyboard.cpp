/*
 * Builds arrays of keyboard INPUT records and hands each array to SendInput in one call, so a
 * chord or a typed string goes into the system's input as one batch. Virtual-key presses carry the
 * scan code that matches the key, while text goes as Unicode key events, with a down and an up for
 * each UTF-16 unit.
 */
#include "driver/Keyboard.h"

#include <vector>

namespace e2e {
namespace {

INPUT KeyInput(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

bool Send(std::vector<INPUT>& inputs) {
    // True only when SendInput accepted every event, since it returns how many it inserted.
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

}  // namespace

bool PressChord(std::initializer_list<WORD> modifiers, WORD key) {
    std::vector<INPUT> inputs;
    for (WORD modifier : modifiers) inputs.push_back(KeyInput(modifier, false));
    inputs.push_back(KeyInput(key, false));
    inputs.push_back(KeyInput(key, true));
    // The modifiers are released in reverse order, so pressing Ctrl then Shift ends with Shift up,
    // then Ctrl up.
    for (auto it = modifiers.end(); it != modifiers.begin();) inputs.push_back(KeyInput(*--it, true));
    return Send(inputs);
}

bool PressKey(WORD key) { return PressChord({}, key); }

bool TypeText(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (wchar_t c : text) {
        for (bool up : {false, true}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = c;
            input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            inputs.push_back(input);
        }
    }
    return Send(inputs);
}

}  // namespace e2e
