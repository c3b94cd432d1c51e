// Later instances hand their path to the running one and end; paths that
// arrive close together open as one selection.
#include <algorithm>
#include <optional>

#include <winternl.h>

#include "AppTest.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

const wchar_t* const kThreeLoaded = L"Loaded 3 selected files as sequence.";

// Handles open to the object, in every process: a later instance holds one to
// the single-instance mutex from its start until it has handed its path over
// or given up.
ULONG HandlesTo(HANDLE object) {
    PUBLIC_OBJECT_BASIC_INFORMATION info = {};
    return NtQueryObject(object, ObjectBasicInformation, &info, sizeof info, nullptr) == 0 ? info.HandleCount : 0;
}

class HandOffTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(WriteBarFrames(frames.path, L"a_", 1, 10, 64, 36));
    }

    // All started before any is waited for, as a shell opening a selection does.
    std::vector<ChildProcess> StartTogether(const std::vector<std::wstring>& names) {
        std::vector<ChildProcess> started;
        for (const auto& name : names) started.push_back(StartInstance(Quoted(frames / name)));
        return started;
    }

    // Each ends, with exit code 0.
    void ExpectEachEndsWithZero(const std::vector<ChildProcess>& instances) {
        for (const auto& instance : instances) {
            const auto code = instance.WaitForExit(kStateTimeoutMs);
            ASSERT_TRUE(code.has_value()) << "a second instance still runs after " << kStateTimeoutMs << " ms";
            EXPECT_EQ(*code, 0u);
        }
    }

    static ULONGLONG ExitTime(const ChildProcess& process) {
        FILETIME created, exited, kernel, user;
        if (!GetProcessTimes(process.Handle(), &created, &exited, &kernel, &user)) return 0;
        return (static_cast<ULONGLONG>(exited.dwHighDateTime) << 32 | exited.dwLowDateTime) / 10000;
    }

    static std::string ExitSpread(const std::vector<const ChildProcess*>& processes) {
        ULONGLONG low = ~0ull, high = 0;
        for (const auto* p : processes) {
            low = std::min(low, ExitTime(*p));
            high = std::max(high, ExitTime(*p));
        }
        return " (the hand-offs ended within " + std::to_string(high - low) + " ms of each other)";
    }

    void ExpectThreeFrameSelection(const KadrixWindow& app) {
        EXPECT_EQ(app.FileField(), frames.path + L"  (3 files selected)");
        // Frames 2, 5 and 7: the numbers between them are named as missing.
        EXPECT_EQ(app.Summary(), L"a  \u2502  3 files (selected)  \u2502  3 missing (3\u20134, 6)  \u2502  64x36  \u2502  png");
        EXPECT_EQ(app.Title(), L"Kadrix v2 \u2014 a (3 frames)");
        EXPECT_EQ(app.FrameText(), L"Frame 2");
        EXPECT_EQ(app.CounterText(), L"1 / 3 frames");
        EXPECT_EQ(app.RangeStart(), L"2");
        EXPECT_EQ(app.RangeEnd(), L"7");
    }

    TempFolder frames;
};

TEST_F(HandOffTest, ThreeFramesHandedOverTogetherOpenAsOneSelection) {
    auto app = Launch(L"");
    ASSERT_TRUE(app);
    ASSERT_EQ(app->Status(), L"Ready");

    // Three starts under Wine on a busy machine can lie further apart than
    // the half second that makes paths one selection, as a shell's never
    // do. So the program's window thread is held still while they start:
    // each hand-off then waits in its SendMessage, and the open timer cannot
    // fire before all three are there.
    HANDLE windowThread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, app->ThreadId());
    ASSERT_NE(windowThread, nullptr);
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"KadrixV2_SingleInstance");
    ASSERT_NE(mutex, nullptr);
    ASSERT_NE(SuspendThread(windowThread), static_cast<DWORD>(-1));
    auto seconds = StartTogether({L"a_0007.png", L"a_0002.png", L"a_0005.png"});
    // The program's handle, this one and one for each instance that has
    // found the mutex taken and gone on to hand its path over.
    const auto together = Eventually(
        "the three instances to open the single-instance mutex", [&] { return HandlesTo(mutex) == 5; },
        [&] { return std::to_string(HandlesTo(mutex)) + " handle(s) to it"; });
    ResumeThread(windowThread);
    CloseHandle(windowThread);
    CloseHandle(mutex);
    ASSERT_TRUE(together);
    const auto seen = TextsUntil([&] { return app->Status(); }, kThreeLoaded, kLoadTimeoutMs);
    ExpectEachEndsWithZero(seconds);
    // One drain: no single-frame or two-frame load on the way.
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"Ready", kThreeLoaded}))
        << "status texts seen:" << Printable(seen) << ExitSpread({&seconds[0], &seconds[1], &seconds[2]});
    ExpectThreeFrameSelection(*app);
    EXPECT_TRUE(first_.Running());
}

TEST_F(HandOffTest, SamePathTwiceOpensOnceAndAnEmptyHandOffChangesNothing) {
    auto app = Launch(L"");
    ASSERT_TRUE(app);

    // Without a path a second instance ends at once and hands nothing over.
    ChildProcess empty = StartInstance(L"");
    const auto emptyCode = empty.WaitForExit(kStateTimeoutMs);
    ASSERT_TRUE(emptyCode.has_value()) << "a second instance without a path still runs after " << kStateTimeoutMs << " ms";
    EXPECT_EQ(*emptyCode, 0u);
    // A path it had handed over would be opened now.
    EXPECT_TRUE(app->OpenQueuedPathsNow());
    EXPECT_EQ(app->Status(), L"Ready");
    EXPECT_EQ(app->FileField(), L"");

    auto seconds = StartTogether({L"a_0003.png", L"a_0003.png"});
    const auto seen = TextsUntil([&] { return app->Status(); }, kLoadedText, kLoadTimeoutMs);
    ExpectEachEndsWithZero(seconds);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"Ready", kLoadedText})) << "status texts seen:" << Printable(seen);
    // One path, so the whole sequence is detected from it.
    EXPECT_EQ(app->FileField(), frames / L"a_0003.png");
    EXPECT_EQ(app->Summary(), L"a  \u2502  10 frames  \u2502  64x36  \u2502  png");
    EXPECT_EQ(app->CounterText(), L"1 / 10 frames");
}

// Three frames opened together from the shell while the program is not
// running yet: one of the three becomes the program, and the other two must
// wait for its window instead of losing their paths.
TEST_F(HandOffTest, InstancesStartedTogetherWithNoneRunningEndAsOneSelection) {
    ASSERT_TRUE(TopLevelWindows(0, kMainWindowClass, false).empty());
    auto instances = StartTogether({L"a_0002.png", L"a_0005.png", L"a_0007.png"});
    ASSERT_EQ(instances.size(), 3u);

    // Two hand over and end with 0; one stays as the program.
    std::vector<const ChildProcess*> ended;
    const ChildProcess* program = nullptr;
    const bool settled = WaitUntil(
        [&] {
            ended.clear();
            program = nullptr;
            for (const auto& instance : instances) {
                if (instance.Running()) program = &instance; else ended.push_back(&instance);
            }
            return ended.size() == 2;
        },
        kStateTimeoutMs, 20);
    ASSERT_TRUE(settled) << ended.size() << " of the three instances ended within " << kStateTimeoutMs << " ms; two should";
    for (const auto* instance : ended) EXPECT_EQ(instance->WaitForExit(0).value_or(12345), 0u);
    ASSERT_NE(program, nullptr);

    HWND window = WaitForMainWindow(program->Id(), kStartTimeoutMs);
    ASSERT_NE(window, nullptr) << "the instance that stayed shows no main window";
    KadrixWindow app(window);
    ASSERT_TRUE(app.FindLabelsWithin(kStartTimeoutMs)) << Narrow(app.LabelProblem());
    const auto seen = TextsUntil([&] { return app.Status(); }, kThreeLoaded, kLoadTimeoutMs);
    // Every instance has handed its path over and ended: a path the first
    // drain missed would be opened now.
    ASSERT_TRUE(app.OpenQueuedPathsNow());
    const bool oneDrain = std::all_of(seen.begin(), seen.end(),
                                      [](const std::wstring& text) { return text == L"Ready" || text == kThreeLoaded; });
    EXPECT_TRUE(oneDrain && app.Status() == kThreeLoaded)
        << "status texts seen:" << Printable(seen) << "\n  then \"" << Narrow(app.Status()) << "\""
        << ExitSpread({ended[0], ended[1]});
    ExpectThreeFrameSelection(app);
}


// The hand-off seen from the receiving end: this test holds the program's
// single-instance mutex and, when asked, shows a window of the program's
// class, so the second instance's waiting and its message can be watched.
struct Received {
    ULONG_PTR id;
    DWORD bytes;
    std::wstring text;        // up to the first NUL
    bool terminated;          // the last code unit sent is a NUL
};
std::vector<Received> received;

LRESULT CALLBACK StandInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA && lParam) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        const auto* units = static_cast<const wchar_t*>(data->lpData);
        const size_t count = data->lpData ? data->cbData / sizeof(wchar_t) : 0;
        Received r{data->dwData, data->cbData, {}, count > 0 && units[count - 1] == L'\0'};
        for (size_t i = 0; i < count && units[i] != L'\0'; ++i) r.text += units[i];
        received.push_back(r);
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class StandInFirstInstance {
public:
    StandInFirstInstance() {
        mutex_ = CreateMutexW(nullptr, TRUE, L"KadrixV2_SingleInstance");
        ownsName_ = mutex_ && GetLastError() != ERROR_ALREADY_EXISTS;
    }
    // Handles open to the mutex, this one's included.
    ULONG MutexHandles() const { return HandlesTo(mutex_); }
    ~StandInFirstInstance() {
        HideWindow();
        if (mutex_) CloseHandle(mutex_);
    }
    bool OwnsName() const { return ownsName_; }
    bool ShowWindowNow() {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = StandInProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kMainWindowClass;
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, kMainWindowClass, L"stand-in", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        return window_ != nullptr;
    }
    void HideWindow() {
        if (window_) DestroyWindow(window_);
        window_ = nullptr;
        UnregisterClassW(kMainWindowClass, GetModuleHandleW(nullptr));
    }

private:
    HANDLE mutex_ = nullptr;
    bool ownsName_ = false;
    HWND window_ = nullptr;
};

// Handles this thread's messages (the stand-in window's) while waiting.
std::optional<DWORD> PumpUntilExit(const ChildProcess& process, DWORD timeoutMs) {
    WaitUntil(
        [&] {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            return !process.Running();
        },
        timeoutMs, 10);
    return process.WaitForExit(0);
}

TEST_F(HandOffTest, SecondInstanceWaitsForTheFirstWindowThenSendsItsPath) {
    StandInFirstInstance standIn;
    ASSERT_TRUE(standIn.OwnsName()) << "the single-instance mutex is taken already";
    received.clear();

    auto opened = [&](const ChildProcess& instance) {
        return Eventually(
            "the second instance to open the single-instance mutex", [&] { return standIn.MutexHandles() >= 2; },
            [&] {
                return std::to_string(standIn.MutexHandles()) + " handle(s) to it, the instance " +
                       (instance.Running() ? "running" : "ended");
            });
    };

    // Without a path there is nothing to wait for: it ends well within the
    // five seconds an instance with a path waits for the window, counted
    // from the moment it found the mutex taken (Wine's start-up before that
    // takes what it takes).
    ChildProcess empty = StartInstance(L"");
    ASSERT_TRUE(Eventually(
        "the instance without a path to open the single-instance mutex, or to end",
        [&] { return standIn.MutexHandles() >= 2 || !empty.Running(); },
        [&] { return std::to_string(standIn.MutexHandles()) + " handle(s) to it, the instance running"; }));
    const ULONGLONG found = GetTickCount64();
    const auto emptyCode = PumpUntilExit(empty, kStateTimeoutMs);
    ASSERT_TRUE(emptyCode.has_value()) << "a second instance without a path still runs after " << kStateTimeoutMs << " ms";
    EXPECT_EQ(*emptyCode, 0u);
    EXPECT_LT(GetTickCount64() - found, 4000u) << "a second instance without a path waited";

    // The first instance's window comes only after the second instance has
    // found the mutex taken and begun to look for the window: the path
    // still arrives.
    const std::wstring path = frames / L"a_0004.png";
    ChildProcess waiting = StartInstance(Quoted(path));
    ASSERT_TRUE(opened(waiting));
    ASSERT_TRUE(waiting.Running()) << "the second instance did not wait for the window";
    ASSERT_TRUE(standIn.ShowWindowNow());
    const auto waitingCode = PumpUntilExit(waiting, kStateTimeoutMs);
    ASSERT_TRUE(waitingCode.has_value()) << "the second instance still runs " << kStateTimeoutMs << " ms after the window came";
    EXPECT_EQ(*waitingCode, 0u);
    ASSERT_EQ(received.size(), 1u) << "expected one WM_COPYDATA";
    EXPECT_EQ(received[0].id, 0x4B41u);
    EXPECT_EQ(received[0].bytes, 2 * (path.size() + 1));
    EXPECT_TRUE(received[0].terminated);
    EXPECT_EQ(received[0].text, path);
    standIn.HideWindow();

    // No window ever: it gives up after its wait, without hanging.
    const ULONGLONG start = GetTickCount64();
    ChildProcess lost = StartInstance(Quoted(path));
    const auto lostCode = PumpUntilExit(lost, kStateTimeoutMs);
    const ULONGLONG waited = GetTickCount64() - start;
    ASSERT_TRUE(lostCode.has_value()) << "a second instance with no window to hand to still runs after " << kStateTimeoutMs << " ms";
    EXPECT_EQ(*lostCode, 0u);
    EXPECT_GE(waited, 4500u) << "it gave up before waiting five seconds for the window";
    EXPECT_EQ(received.size(), 1u);
}

}  // namespace
}  // namespace e2e
