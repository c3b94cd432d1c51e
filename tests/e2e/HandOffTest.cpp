// Later instances hand their path to the running one and end; paths that
// arrive close together open as one selection.
#include <algorithm>
#include <optional>

#include "AppTest.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

const wchar_t* const kThreeLoaded = L"Loaded 3 selected files as sequence.";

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
            const auto code = instance.WaitForExit(20000);
            ASSERT_TRUE(code.has_value()) << "a second instance still runs after 20 s";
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

    auto seconds = StartTogether({L"a_0007.png", L"a_0002.png", L"a_0005.png"});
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
    const auto emptyCode = empty.WaitForExit(5000);
    ASSERT_TRUE(emptyCode.has_value()) << "a second instance without a path still runs after 5 s";
    EXPECT_EQ(*emptyCode, 0u);
    Sleep(800);  // longer than the pending-open timer
    EXPECT_TRUE(app->Settle());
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
        30000, 20);
    ASSERT_TRUE(settled) << ended.size() << " of the three instances ended within 30 s; two should";
    for (const auto* instance : ended) EXPECT_EQ(instance->WaitForExit(0).value_or(12345), 0u);
    ASSERT_NE(program, nullptr);

    HWND window = WaitForMainWindow(program->Id(), kStartTimeoutMs);
    ASSERT_NE(window, nullptr) << "the instance that stayed shows no main window";
    KadrixWindow app(window);
    ASSERT_TRUE(app.LabelProblem().empty()) << Narrow(app.LabelProblem());
    const auto seen = TextsUntil([&] { return app.Status(); }, kThreeLoaded, kLoadTimeoutMs);
    Sleep(1000);  // a late second drain would show itself by now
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

    // Without a path there is nothing to wait for.
    ULONGLONG start = GetTickCount64();
    ChildProcess empty = StartInstance(L"");
    const auto emptyCode = PumpUntilExit(empty, 10000);
    ASSERT_TRUE(emptyCode.has_value()) << "a second instance without a path still runs after 10 s";
    EXPECT_EQ(*emptyCode, 0u);
    EXPECT_LT(GetTickCount64() - start, 3000u) << "a second instance without a path waited";

    // The first instance's window comes 1.5 s late: the path still arrives.
    const std::wstring path = frames / L"a_0004.png";
    ChildProcess waiting = StartInstance(Quoted(path));
    Sleep(1500);
    ASSERT_TRUE(waiting.Running()) << "the second instance did not wait for the window";
    ASSERT_TRUE(standIn.ShowWindowNow());
    const auto waitingCode = PumpUntilExit(waiting, 10000);
    ASSERT_TRUE(waitingCode.has_value()) << "the second instance still runs 10 s after the window came";
    EXPECT_EQ(*waitingCode, 0u);
    ASSERT_EQ(received.size(), 1u) << "expected one WM_COPYDATA";
    EXPECT_EQ(received[0].id, 0x4B41u);
    EXPECT_EQ(received[0].bytes, 2 * (path.size() + 1));
    EXPECT_TRUE(received[0].terminated);
    EXPECT_EQ(received[0].text, path);
    standIn.HideWindow();

    // No window ever: it gives up after its wait, without hanging.
    start = GetTickCount64();
    ChildProcess lost = StartInstance(Quoted(path));
    const auto lostCode = PumpUntilExit(lost, 20000);
    const ULONGLONG waited = GetTickCount64() - start;
    ASSERT_TRUE(lostCode.has_value()) << "a second instance with no window to hand to still runs after 20 s";
    EXPECT_EQ(*lostCode, 0u);
    EXPECT_GE(waited, 4500u) << "it gave up before waiting five seconds for the window";
    EXPECT_EQ(received.size(), 1u);
}

}  // namespace
}  // namespace e2e
