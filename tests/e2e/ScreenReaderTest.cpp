// What a screen reader in another process hears of the running program's
// timeline, through oleacc as it asks: a slider whose value follows the frame.
#include <oleacc.h>

#include <string>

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

    IAccessible* object = nullptr;
    const HRESULT asked = AccessibleObjectFromWindow(app->Control(kTimeline), static_cast<DWORD>(OBJID_CLIENT),
                                                     kAccessible, reinterpret_cast<void**>(&object));
    ASSERT_EQ(asked, S_OK);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Text(object, &IAccessible::get_accName), L"Timeline");
    VARIANT role;
    VariantInit(&role);
    EXPECT_EQ(object->get_accRole(Self(), &role), S_OK);
    EXPECT_EQ(role.vt == VT_I4 ? role.lVal : -1, ROLE_SYSTEM_SLIDER);
    EXPECT_EQ(Text(object, &IAccessible::get_accValue), L"Frame 1036, 1 of 6");
    EXPECT_EQ(Text(object, &IAccessible::get_accDescription), L"Range 1036 to 1041");

    // The same object follows the frame shown.
    ASSERT_TRUE(app->Focus(app->Control(kTimeline)));
    ASSERT_TRUE(app->PostKey(VK_END));
    ASSERT_TRUE(TextBecomes([&] { return app->FrameText(); }, L"Frame 1041"));
    EXPECT_EQ(Text(object, &IAccessible::get_accValue), L"Frame 1041, 6 of 6");
    object->Release();
}

}  // namespace
}  // namespace e2e
