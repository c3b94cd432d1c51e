// What a screen reader in another process hears of the running program,
// through oleacc as it asks: every control by its caption's words, the
// timeline as a slider whose value follows the frame, the preview as a
// picture that says what it shows.
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "AppTest.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

// Spelt out: MinGW's oleacc import library gives IID_IAccessible a stub's address.
const IID kAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

std::wstring Text(IAccessible* object, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
    BSTR text = nullptr;
    const HRESULT result = (object->*get)(Self(), &text);
    if (result != S_OK || !text) return L"(HRESULT " + std::to_wstring(static_cast<unsigned long>(result)) + L")";
    std::wstring copy(text, SysStringLen(text));
    SysFreeString(text);
    return copy;
}

long Role(IAccessible* object) {
    VARIANT role;
    VariantInit(&role);
    if (object->get_accRole(Self(), &role) != S_OK || role.vt != VT_I4) return -1;
    return role.lVal;
}

// The object a screen reader gets for control's client area; null, with the
// reason as a failure, when there is none.
IAccessible* Ask(HWND control) {
    IAccessible* object = nullptr;
    const HRESULT asked = AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), kAccessible,
                                                     reinterpret_cast<void**>(&object));
    if (asked != S_OK || !object) {
        ADD_FAILURE() << "AccessibleObjectFromWindow for control " << GetDlgCtrlID(control) << ": HRESULT 0x"
                      << std::hex << static_cast<unsigned long>(asked);
        if (object) object->Release();
        return nullptr;
    }
    return object;
}

// The windows of the program that told of a new value, as a screen reader
// hears it: an out-of-context hook, called while this thread reads its messages.
std::vector<HWND> valueChanged;

void CALLBACK OnValueChange(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (object == OBJID_CLIENT && child == CHILDID_SELF) valueChanged.push_back(window);
}

size_t ValueChangesOf(HWND window) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    size_t count = 0;
    for (HWND changed : valueChanged) count += changed == window ? 1 : 0;
    return count;
}

// The pointer rests on target (a control, or the main window's area where a
// disabled one stands, which takes no mouse): true once a tooltip of the
// program reads expected. shown gets the tooltips seen last.
bool TooltipShows(KadrixWindow& app, HWND target, const std::wstring& expected, std::vector<std::wstring>& shown) {
    RECT onScreen = {};
    GetWindowRect(target, &onScreen);
    const bool disabled = !IsWindowEnabled(target);
    app.BringToFront();
    int moves = 0;
    const bool found = WaitUntil(
        [&] {
            // A tooltip shows after a pause without moves: the pointer is
            // moved again only now and then.
            if (moves++ % 12 == 0) {
                POINT at = {onScreen.left + 8 + moves % 2, (onScreen.top + onScreen.bottom) / 2};
                SetCursorPos(at.x, at.y);
                HWND receiver = disabled ? app.Handle() : target;
                ScreenToClient(receiver, &at);
                PostMessageW(receiver, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
            }
            shown.clear();
            for (HWND tip : TopLevelWindows(app.ProcessId(), TOOLTIPS_CLASSW, true)) shown.push_back(TextOf(tip));
            for (const std::wstring& text : shown) {
                if (text == expected) return true;
            }
            return false;
        },
        kStateTimeoutMs, 250);
    SetCursorPos(0, 0);
    return found;
}

class ScreenReaderTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(DeleteSettings());
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    }
    void TearDown() override {
        CoUninitialize();
        AppTest::TearDown();
    }
    TempFolder frames;
};

TEST_F(ScreenReaderTest, TheTimelineIsASliderThatReadsTheFrameAndTheRange) {
    ASSERT_TRUE(WriteBarFrames(frames.path, L"sr_", 1036, 1041, 64, 36));
    auto app = Launch(Quoted(frames / FrameName(L"sr_", 1036)));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));

    IAccessible* object = Ask(app->Control(kTimeline));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Text(object, &IAccessible::get_accName), L"Timeline");
    EXPECT_EQ(Role(object), ROLE_SYSTEM_SLIDER);
    EXPECT_EQ(Text(object, &IAccessible::get_accValue), L"Frame 1036, 1 of 6");
    EXPECT_EQ(Text(object, &IAccessible::get_accDescription), L"Range 1036 to 1041");

    // The same object follows the frame shown.
    ASSERT_TRUE(app->Focus(app->Control(kTimeline)));
    ASSERT_TRUE(app->PostKey(VK_END));
    ASSERT_TRUE(TextBecomes([&] { return app->FrameText(); }, L"Frame 1041"));
    EXPECT_EQ(Text(object, &IAccessible::get_accValue), L"Frame 1041, 6 of 6");
    object->Release();
}

// Each control says its caption's words (the ⚙ button "Options", a list its
// caption, not its choice) and its kind, and a list says its choice.
TEST_F(ScreenReaderTest, EveryControlIsNamedByItsCaption) {
    auto app = Launch(L"");
    ASSERT_TRUE(app);
    const struct {
        int id;
        const wchar_t* name;
        long role;
    } controls[] = {
        {kFileEdit, L"File", ROLE_SYSTEM_TEXT},
        {kBrowseButton, L"Browse", ROLE_SYSTEM_PUSHBUTTON},
        {kOptionsButton, L"Options", ROLE_SYSTEM_PUSHBUTTON},
        {kSoundButton, L"Add Sound\u2026", ROLE_SYSTEM_PUSHBUTTON},
        {kSoundRemoveButton, L"Remove sound", ROLE_SYSTEM_PUSHBUTTON},
        {kSoundOffsetEdit, L"Sound offset in frames", ROLE_SYSTEM_TEXT},
        {kFpsCombo, L"Frame Rate", ROLE_SYSTEM_COMBOBOX},
        {kFormatCombo, L"Format", ROLE_SYSTEM_COMBOBOX},
        {kQualityCombo, L"Quality", ROLE_SYSTEM_COMBOBOX},
        {kGpuCombo, L"GPU Accel", ROLE_SYSTEM_COMBOBOX},
        {kCodecCombo, L"Codec", ROLE_SYSTEM_COMBOBOX},
        {kRangeStartEdit, L"Range from", ROLE_SYSTEM_TEXT},
        {kRangeEndEdit, L"Range to", ROLE_SYSTEM_TEXT},
        {kPresetCombo, L"Preset", ROLE_SYSTEM_COMBOBOX},
        {kAlphaCombo, L"Alpha", ROLE_SYSTEM_COMBOBOX},
        {kDetailsButton, L"Details\u2026", ROLE_SYSTEM_PUSHBUTTON},
        {kCancelButton, L"Cancel", ROLE_SYSTEM_PUSHBUTTON},
        {kExportButton, L"Export", ROLE_SYSTEM_PUSHBUTTON},
        {kTimeline, L"Timeline", ROLE_SYSTEM_SLIDER},
        {kPreviewPanel, L"Preview", ROLE_SYSTEM_GRAPHIC},
    };
    for (const auto& control : controls) {
        SCOPED_TRACE(testing::Message() << "control " << control.id);
        IAccessible* object = Ask(app->Control(control.id));
        if (!object) continue;
        EXPECT_EQ(Text(object, &IAccessible::get_accName), control.name);
        EXPECT_EQ(Role(object), control.role);
        object->Release();
    }
    IAccessible* list = Ask(app->Control(kFpsCombo));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Text(list, &IAccessible::get_accValue), app->ComboText(kFpsCombo));
    list->Release();
    // The button still shows its glyph.
    EXPECT_EQ(TextOf(app->Control(kOptionsButton)), L"\u2699");
}

// The preview says what it shows, and tells a screen reader when that
// changes: nothing loaded, the frame by its name and size, or why a frame
// cannot be shown, in the status line's words.
TEST_F(ScreenReaderTest, ThePreviewSaysWhatItShows) {
    ASSERT_TRUE(WriteBarFrames(frames.path, L"pv_", 1, 3, 64, 36));
    ASSERT_TRUE(WriteBytes(frames / L"pv_0002.png", "not a picture"));
    auto app = Launch(L"");
    ASSERT_TRUE(app);
    HWND panel = app->Control(kPreviewPanel);
    IAccessible* preview = Ask(panel);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(Text(preview, &IAccessible::get_accName), L"Preview");
    EXPECT_EQ(Text(preview, &IAccessible::get_accValue), L"No sequence loaded");

    valueChanged.clear();
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, OnValueChange,
                                         app->ProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    EXPECT_NE(hook, nullptr);
    ASSERT_TRUE(app->Type(kFileEdit, frames / FrameName(L"pv_", 1)));
    ASSERT_TRUE(app->PostKey(VK_RETURN));
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    EXPECT_TRUE(TextBecomes([&] { return Text(preview, &IAccessible::get_accValue); }, L"pv_0001.png, 64x36",
                            kStateTimeoutMs));
    EXPECT_TRUE(Eventually(
        "the preview to tell of its new value", [&] { return ValueChangesOf(panel) > 0; },
        [&] { return std::to_string(valueChanged.size()) + " value changes of other windows"; }));

    const size_t before = ValueChangesOf(panel);
    ASSERT_TRUE(app->Focus(app->Control(kTimeline)));
    ASSERT_TRUE(app->PostKey(VK_RIGHT));
    ASSERT_TRUE(Eventually(
        "the status line to say why frame 2 cannot be shown",
        [&] { return app->Status().rfind(L"Cannot show pv_0002.png: ", 0) == 0; },
        [&] { return Narrow(app->Status()); }));
    EXPECT_EQ(Text(preview, &IAccessible::get_accValue), app->Status());
    EXPECT_TRUE(Eventually(
        "the preview to tell that frame 2 cannot be shown", [&] { return ValueChangesOf(panel) > before; },
        [&] { return std::to_string(ValueChangesOf(panel)) + " value changes of the preview"; }));
    if (hook) UnhookWinEvent(hook);
    preview->Release();
}

// The ⚙ button says what it opens, and a list locked by the format says why.
TEST_F(ScreenReaderTest, TooltipsNameTheOptionsButtonAndSayWhyAListIsLocked) {
    auto app = Launch(L"");
    ASSERT_TRUE(app);
    std::vector<std::wstring> shown;
    EXPECT_TRUE(TooltipShows(*app, app->Control(kOptionsButton), L"Options", shown)) << Printable(shown);
    ASSERT_TRUE(app->Choose(kFormatCombo, 2));  // WebM
    ASSERT_FALSE(app->Enabled(kGpuCombo));
    EXPECT_TRUE(TooltipShows(*app, app->Control(kGpuCombo), L"WebM always uses VP9 on the CPU", shown))
        << Printable(shown);
}

}  // namespace
}  // namespace e2e
