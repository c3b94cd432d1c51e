// What a screen reader learns of the timeline, which draws itself, asked as
// one asks: WM_GETOBJECT through AccessibleObjectFromWindow (in the same
// process here; another process gets the same answers through oleacc).
#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/ControlIds.h"
#include "app/KeyboardRules.h"
#include "sequence/SequenceRecord.h"
#include "view/AccessibleObject.h"
#include "view/Timeline.h"

namespace {

// A window's IAccessible for OBJID_CLIENT, as a screen reader gets it; null
// with the HRESULT in the failure.
struct Asked {
    IAccessible* object = nullptr;
    ~Asked() {
        if (object) object->Release();
    }
};

testing::AssertionResult Ask(HWND window, Asked& asked) {
    const HRESULT result = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                                      reinterpret_cast<void**>(&asked.object));
    if (FAILED(result) || !asked.object)
        return testing::AssertionFailure() << "AccessibleObjectFromWindow: HRESULT 0x" << std::hex
                                           << static_cast<unsigned long>(result);
    return testing::AssertionSuccess();
}

VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// One of the object's texts for itself; "(HRESULT 0x…)" when it has none.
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

class AccessibleObjectTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override {
        for (HWND window : windows_) DestroyWindow(window);
        CoUninitialize();
    }

    HWND Make(const wchar_t* className, const wchar_t* text, DWORD style, int id, HWND parent) {
        HWND window = CreateWindowExW(0, className, text, style, 0, 0, 300, 40, parent,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                      nullptr);
        if (window && !parent) windows_.push_back(window);
        return window;
    }

    static void RegisterOnce(const wchar_t* name, WNDPROC procedure) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = name;
        RegisterClassW(&windowClass);  // fails harmlessly when a test before registered it
    }

    std::vector<HWND> windows_;
};

// The facts a host window's reader hands out; changed by the test between questions.
AccessibleFacts hostFacts;
AccessibleFacts ReadHostFacts(HWND) { return hostFacts; }

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETOBJECT) {
        const LRESULT answer = AnswerGetObject(window, wParam, lParam, ReadHostFacts);
        if (answer != 0) return answer;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Each answer is read when asked, the system's object fills in what the
// reader leaves empty, and the window behind the object is found again.
TEST_F(AccessibleObjectTest, AnswersWhatTheReaderSaysWhenAsked) {
    RegisterOnce(L"KadrixAccessibleHost", HostProc);
    HWND host = Make(L"KadrixAccessibleHost", L"", WS_OVERLAPPEDWINDOW, 0, nullptr);
    ASSERT_NE(host, nullptr);
    hostFacts = {L"Timeline", L"Frame 1036, 36 of 240", L"Range 1010 to 1200", ROLE_SYSTEM_SLIDER};
    Asked asked;
    ASSERT_TRUE(Ask(host, asked));
    IAccessible* object = asked.object;
    EXPECT_EQ(Text(object, &IAccessible::get_accName), L"Timeline");
    EXPECT_EQ(Text(object, &IAccessible::get_accValue), L"Frame 1036, 36 of 240");
    EXPECT_EQ(Text(object, &IAccessible::get_accDescription), L"Range 1010 to 1200");
    EXPECT_EQ(Role(object), ROLE_SYSTEM_SLIDER);

    // The same object, asked again after the window changed.
    hostFacts.value = L"Frame 1037, 37 of 240";
    hostFacts.role = 0;
    EXPECT_EQ(Text(object, &IAccessible::get_accValue), L"Frame 1037, 37 of 240");
    EXPECT_EQ(Role(object), ROLE_SYSTEM_CLIENT) << "an unset role is not the system's";

    HWND found = nullptr;
    EXPECT_EQ(WindowFromAccessibleObject(object, &found), S_OK);
    EXPECT_EQ(found, host);
    long left = 0, top = 0, width = 0, height = 0;
    EXPECT_EQ(object->accLocation(&left, &top, &width, &height, Self()), S_OK) << "not handed to the system's object";
}

// The program's own timeline, asked about the frame and range of a loaded
// sequence numbered 1001 to 1240, and with nothing loaded.
TEST_F(AccessibleObjectTest, TheTimelineIsASliderThatReadsItsFrameAndRange) {
    RegisterOnce(L"KadrixV2Timeline", TimelineProc);
    HWND timeline = Make(L"KadrixV2Timeline", L"", WS_OVERLAPPEDWINDOW, 0, nullptr);
    ASSERT_NE(timeline, nullptr);

    currentSequence = SequenceRecord{};
    Asked idle;
    ASSERT_TRUE(Ask(timeline, idle));
    EXPECT_EQ(Text(idle.object, &IAccessible::get_accName), L"Timeline");
    EXPECT_EQ(Text(idle.object, &IAccessible::get_accValue), L"No sequence loaded");

    currentSequence.loaded = true;
    currentSequence.firstNumber = 1001;
    currentSequence.lastNumber = 1240;
    currentSequence.frameCount = 240;
    currentSequence.framePaths.assign(240, L"");
    currentFrame = 35;
    rangeIn = 9;
    rangeOut = 199;
    Asked asked;
    ASSERT_TRUE(Ask(timeline, asked));
    EXPECT_EQ(Text(asked.object, &IAccessible::get_accName), L"Timeline");
    EXPECT_EQ(Role(asked.object), ROLE_SYSTEM_SLIDER);
    EXPECT_EQ(Text(asked.object, &IAccessible::get_accValue), L"Frame 1036, 36 of 240");
    EXPECT_EQ(Text(asked.object, &IAccessible::get_accDescription), L"Range 1010 to 1200");
    currentSequence = SequenceRecord{};
    currentFrame = rangeIn = rangeOut = 0;
}

}  // namespace
