/*
 * Tests TaskbarProgress against a fake ITaskbarList3 that records each call as text and counts its
 * references. One test drives a failing export and then a successful one through Start, Show, Fail
 * and Clear, checking the recorded calls and that values are clamped to 0..100. The other checks
 * that Release and Forget give up the taskbar once only, and that a forgotten taskbar receives no
 * further calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TaskbarProgress.h"

namespace {

// A taskbar that writes down what it is told and counts its references.
class RecordingTaskbar : public ITaskbarList3 {
public:
    std::vector<std::string> calls;
    // Starts at 1 for the test's own hold. AddRef and Release only count and never delete, because
    // the object lives on the stack.
    ULONG references = 1;

    // Hands out no other interface.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE HrInit() override { return Note("init"); }
    // Every call the progress code should not use is recorded as "other", so an unexpected call
    // shows up in the list.
    HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return Note("other"); }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return Note("other"); }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return Note("other"); }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return Note("other"); }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, WINBOOL) override { return Note("other"); }
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND window, ULONGLONG done, ULONGLONG total) override {
        return Note(Window(window) + " value " + std::to_string(done) + "/" + std::to_string(total));
    }
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND window, TBPFLAG state) override {
        const char* name = state == TBPF_NOPROGRESS ? "none"
                           : state == TBPF_NORMAL   ? "normal"
                           : state == TBPF_ERROR    ? "error"
                                                    : "other";
        return Note(Window(window) + " state " + name);
    }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return Note("other"); }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return Note("other"); }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return Note("other"); }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return Note("other"); }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override { return Note("other"); }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override { return Note("other"); }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return Note("other"); }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override { return Note("other"); }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return Note("other"); }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return Note("other"); }

private:
    // Prints a handle as "w" followed by its numeric value; for example, handle 7 prints as "w7".
    static std::string Window(HWND window) { return "w" + std::to_string(reinterpret_cast<UINT_PTR>(window)); }
    HRESULT Note(const std::string& call) {
        calls.push_back(call);
        return S_OK;
    }
};

// A fake handle value that is only printed, never used as a real window.
HWND Window(UINT_PTR value) { return reinterpret_cast<HWND>(value); }

TEST(TaskbarProgress, AnExportThatFailsAndOneThatEndsWell) {
    RecordingTaskbar taskbar;
    {
        TaskbarProgress progress(&taskbar);
        // Start sets the normal state and resets the value to 0/100.
        progress.Start(Window(7));
        progress.Show(Window(7), 25);
        progress.Show(Window(7), 140);  // beyond the total: a full bar, no more
        // -3 is clamped to 0, just as 140 was clamped to 100.
        progress.Show(Window(7), -3);
        progress.Fail(Window(7));
        EXPECT_EQ(taskbar.calls, (std::vector<std::string>{"w7 state normal", "w7 value 0/100", "w7 value 25/100",
                                                           "w7 value 100/100", "w7 value 0/100", "w7 value 100/100",
                                                           "w7 state error"}));
        // The red stays until the next export starts, which starts afresh.
        taskbar.calls.clear();
        progress.Start(Window(7));
        progress.Show(Window(7), 100);
        progress.Clear(Window(7));
        EXPECT_EQ(taskbar.calls, (std::vector<std::string>{"w7 state normal", "w7 value 0/100", "w7 value 100/100",
                                                           "w7 state none"}));
        // The count is still 1, so the holder uses the caller's reference rather than adding one.
        // Releasing that reference at scope end brings the count to 0.
        EXPECT_EQ(taskbar.references, 1u) << "the holder took a reference of its own";
    }
    EXPECT_EQ(taskbar.references, 0u) << "the holder did not let go of the taskbar";
}

TEST(TaskbarProgress, LetsGoOnceWhenReleasedOrForgotten) {
    RecordingTaskbar released;
    TaskbarProgress first(&released);
    first.Release();
    // The second Release has no effect on the count.
    first.Release();
    EXPECT_EQ(released.references, 0u);

    RecordingTaskbar forgotten;
    {
        TaskbarProgress second(&forgotten);
        second.Forget();  // the button was made afresh: the old taskbar goes
        EXPECT_EQ(forgotten.references, 0u);
        // The calls are cleared here so that anything the destructor sends would show.
        forgotten.calls.clear();
    }
    EXPECT_EQ(forgotten.references, 0u) << "released twice";
    EXPECT_TRUE(forgotten.calls.empty()) << "a forgotten taskbar was still told something";
}

}  // namespace
