/*
 * Helpers shared by the end-to-end tests: writing numbered PNG frames, polling the program's texts
 * against a time limit and turning a timeout into a gtest failure, driving an export through the
 * save dialog, and checking where a window stands. AppTest's SetUp ends main windows left by an
 * earlier run. Launch starts the program, then waits for its main window, its labels, visibility
 * and Settle, in that order. TearDown ends what the test started. DropOn fakes a shell drop by
 * building a DROPFILES block inside the program's own memory.
 */
#include "AppTest.h"

#include <shlobj.h>

#include "../FrameShade.h"
#include "driver/SaveDialog.h"

namespace e2e {

// Compared with == by TextBecomes, so it must match the status character for character, the dash
// included.
const wchar_t* const kLoadedText = L"Sequence loaded \u2014 full sequence detected from file.";

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

std::wstring FrameName(const std::wstring& prefix, int number, int digits) {
    // Pads with leading zeros only: ("f", 7, 4) gives "f0007.png", while 12345 with 4 digits stays
    // "f12345.png".
    std::wstring digitsText = std::to_wstring(number);
    while (static_cast<int>(digitsText.size()) < digits) digitsText.insert(digitsText.begin(), L'0');
    return prefix + digitsText + L".png";
}

bool WriteBarFrames(const std::wstring& folder, const std::wstring& prefix, int first, int last, UINT width,
                    UINT height, bool transparentLeft) {
    // Stops at the first file that cannot be written and leaves earlier files in place; first >
    // last writes nothing and returns true.
    for (int n = first; n <= last; ++n) {
        if (!WriteImage(folder + L"\\" + FrameName(prefix, n), width, height, L"image/png", transparentLeft)) return false;
    }
    return true;
}

bool WriteShadedFrames(const std::wstring& folder, const std::wstring& prefix, int first, int last, UINT width,
                       UINT height) {
    for (int n = first; n <= last; ++n) {
        // The frame number goes to WriteShadedFrame, so each file gets the shade of its own
        // number.
        if (!WriteShadedFrame(folder + L"\\" + FrameName(prefix, n), width, height, n)) return false;
    }
    return true;
}

testing::AssertionResult Eventually(const std::string& what, const std::function<bool()>& condition,
                                    const std::function<std::string()>& describe, DWORD timeoutMs) {
    // Polls every 20 ms; on timeout the failure carries LastWaitReport, the what and describe()
    // text of this wait.
    if (WaitUntil(what, condition, describe, timeoutMs, 20)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << LastWaitReport();
}

testing::AssertionResult Closes(HWND window, DWORD timeoutMs) {
    // The name is read before waiting because a window that has closed can no longer be described.
    const std::string name = DescribeWindow(window);
    return Eventually(name + " to close", [&] { return !IsWindow(window); }, [&] { return DescribeWindow(window); },
                      timeoutMs);
}

testing::AssertionResult TextBecomes(const std::function<std::wstring()>& read, const std::wstring& expected,
                                     DWORD timeoutMs) {
    std::wstring seen;
    // seen keeps the last value read, so a timeout reports what the text showed at the end.
    if (WaitUntil([&] { return (seen = read()) == expected; }, timeoutMs, 20)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "expected \"" << Narrow(expected) << "\" within " << timeoutMs
                                       << " ms, but it reads \"" << Narrow(seen) << "\"";
}

std::vector<std::wstring> TextsUntil(const std::function<std::wstring()>& read, const std::wstring& last,
                                     DWORD timeoutMs) {
    std::vector<std::wstring> seen;
    WaitUntil(
        [&] {
            const std::wstring text = read();
            // Records only changes and polls every 5 ms, so short-lived texts are less likely
            // missed: A, A, B, A is kept as A, B, A. A timeout is not reported; the list just ends
            // at the last value.
            if (seen.empty() || seen.back() != text) seen.push_back(text);
            return text == last;
        },
        timeoutMs, 5);
    return seen;
}

std::string Printable(const std::vector<std::wstring>& texts) {
    std::string out;
    for (const auto& text : texts) out += "\n  \"" + Narrow(text) + "\"";
    return out;
}

bool IsExportRunningText(const std::wstring& text) {
    // rfind at position 0 is a prefix test, so "Encoding..." followed by any progress counts,
    // while "Cancelling..." must match whole.
    return text.rfind(L"Encoding...", 0) == 0 || text == L"Cancelling...";
}

testing::AssertionResult StartExportTo(KadrixWindow& app, const std::wstring& output) {
    // Deleted so a file from an earlier run cannot pass for this export's output.
    DeleteFileW(output.c_str());
    HWND dialog = OpenSaveDialog(app, kStateTimeoutMs);
    if (!dialog) return testing::AssertionFailure() << "no save dialog after Export";
    if (!SetDialogFileName(dialog, output)) return testing::AssertionFailure() << "the save dialog took no file name";
    if (!ConfirmSaveDialog(dialog, IDNO, kStateTimeoutMs)) return testing::AssertionFailure() << "the save dialog did not close";
    return testing::AssertionSuccess();
}

std::wstring WaitForExportEnd(const KadrixWindow& app, const std::wstring& before, DWORD timeoutMs) {
    std::wstring text;
    WaitUntil(
        "the export to end (a status other than \"" + Narrow(before) + "\" and not an export at work)",
        [&] {
            text = app.Status();
            // Both must hold: a status that still equals before, or that shows encoding or
            // cancelling, keeps the wait going. On timeout the last status read is returned.
            return text != before && !IsExportRunningText(text);
        },
        [&] { return "the status \"" + Narrow(text) + "\""; }, timeoutMs, 20);
    return text;
}

HWND StartExportWithOptionsOpen(KadrixWindow& app, const std::wstring& output) {
    const auto started = StartExportTo(app, output);
    if (!started) {
        ADD_FAILURE() << started.message();
        return nullptr;
    }
    // Only the first 12 characters, "Encoding... " with its trailing space, are compared, so the
    // progress after them does not matter.
    const auto running = TextBecomes([&] { return app.Status().substr(0, 12); }, L"Encoding... ", kStateTimeoutMs);
    if (!running) {
        ADD_FAILURE() << "the export shows no progress: " << running.message();
        return nullptr;
    }
    // Clicked only once the export shows progress, so the Options window is opened while the
    // export runs.
    app.PostClick(kOptionsButton);
    HWND options = WaitForOptions(app.ProcessId(), kStateTimeoutMs);
    if (!options) ADD_FAILURE() << "the gear button opened no Options window during the export";
    return options;
}

void ExpectCentredOn(HWND window, HWND owner, int clientWidth, int clientHeight) {
    EXPECT_EQ(GetWindow(window, GW_OWNER), owner) << "not owned by the main window";
    const SIZE client = ClientSizeOf(window);
    EXPECT_EQ(client.cx, clientWidth);
    EXPECT_EQ(client.cy, clientHeight);
    const SIZE outer = OuterSize(window);
    // The expected position comes from the window's outer size, and the whole window rectangle is
    // compared with it, not the client area.
    const POINT centred = CentredOn(owner, outer.cx, outer.cy);
    RECT at = {};
    GetWindowRect(window, &at);
    EXPECT_EQ(at.left, centred.x) << "not centred across the main window";
    EXPECT_EQ(at.top, centred.y) << "not centred down the main window";
}

void AppTest::SetUp() {
    ASSERT_FALSE(AppPath().empty()) << "KADRIX_APP must name the KadrixV2.exe to test";
    ASSERT_TRUE(PathExists(AppPath())) << "no program at " << Narrow(AppPath());
    // A first instance left running by an interrupted earlier run would take
    // every path this test hands over.
    for (HWND window : TopLevelWindows(0, kMainWindowClass, false)) {
        const DWORD pid = ProcessOf(window);
        std::printf("ending a KadrixV2 left running by an earlier run (process %lu)\n", static_cast<unsigned long>(pid));
        // Ended without asking, so the wait below can confirm that no main window remains.
        TerminateProcessById(pid);
    }
    ASSERT_TRUE(WaitUntil([] { return TopLevelWindows(0, kMainWindowClass, false).empty(); }, kStateTimeoutMs))
        << "a KadrixV2 window from an earlier run does not go away";
}

void AppTest::TearDown() {
    // Runs after every test, including one that failed partway, so no started program outlives it.
    const int ended = TerminateStartedPrograms();
    if (ended > 0) std::printf("ended %d program(s) this test had left running\n", ended);
}

std::unique_ptr<KadrixWindow> AppTest::Launch(const std::wstring& argumentTail, const std::wstring& exe,
                                              const std::wstring& currentFolder) {
    std::wstring error;
    // Each Launch replaces first_, so it holds only the latest program started.
    first_ = StartProgram(exe.empty() ? AppPath() : exe, argumentTail, currentFolder, &error);
    if (!first_.Valid()) {
        ADD_FAILURE() << Narrow(error);
        return nullptr;
    }
    HWND window = WaitForMainWindow(first_.Id(), kStartTimeoutMs);
    if (!window) {
        // A zero wait only checks whether the program has already ended, so the message carries an
        // exit code only when it has.
        const auto code = first_.WaitForExit(0);
        ADD_FAILURE() << "KadrixV2.exe showed no main window within " << kStartTimeoutMs << " ms"
                      << (code ? " and ended with exit code " + std::to_string(*code) : std::string());
        return nullptr;
    }
    auto app = std::make_unique<KadrixWindow>(window);
    // Labels are found before the visibility and Settle checks; a failure in either returns null
    // after adding the reason.
    if (!app->FindLabelsWithin(kStartTimeoutMs)) {
        ADD_FAILURE() << "the main window's labels cannot be told apart: " << Narrow(app->LabelProblem());
        return nullptr;
    }
    if (!WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, kStartTimeoutMs) || !app->Settle()) {
        ADD_FAILURE() << "the main window did not come up and answer";
        return nullptr;
    }
    return app;
}

std::unique_ptr<KadrixWindow> AppTest::LaunchWithStandIn(const std::wstring& argumentTail) {
    // A fresh folder on each call; the unique_ptr releases the one from an earlier call.
    standIn_ = std::make_unique<TempFolder>();
    std::wstring problem;
    if (!PlaceProgramWithStandIn(standIn_->path, &problem)) {
        ADD_FAILURE() << Narrow(problem);
        return nullptr;
    }
    // The copy is started with its own folder as the current folder.
    return Launch(argumentTail, *standIn_ / L"KadrixV2.exe", standIn_->path);
}

ChildProcess AppTest::StartInstance(const std::wstring& argumentTail) {
    std::wstring error;
    // Not stored in first_; the caller owns the returned process.
    ChildProcess process = StartProgram(AppPath(), argumentTail, L"", &error);
    if (!process.Valid()) ADD_FAILURE() << Narrow(error);
    return process;
}

void AppTest::KeepPicture(HWND window, const std::wstring& name) {
    const Screenshot shot = CaptureClientSettled(window);
    // An empty path from KeepScreenshot counts as a failure to keep it.
    EXPECT_FALSE(KeepScreenshot(shot, name).empty()) << "could not keep the screenshot " << Narrow(name);
}

// Writes the paths as a DROPFILES block into process pid and posts the drop
// to window. The block stays allocated for the process's life: the program
// reads it after this returns.
testing::AssertionResult DropOn(HWND window, DWORD pid, const std::vector<std::wstring>& paths) {
    // Layout: the header, each path with its own NUL, then one more NUL. For {"C:\a"} that is 20
    // header bytes, plus 10 for four wide characters and a NUL, plus 2, giving 32 bytes.
    std::vector<BYTE> block(sizeof(DROPFILES));
    auto* header = reinterpret_cast<DROPFILES*>(block.data());
    // pFiles is the offset of the first path from the block's start, directly after the header.
    header->pFiles = sizeof(DROPFILES);
    header->pt = POINT{40, 60};
    header->fNC = FALSE;
    // fWide is TRUE because the paths are copied as wchar_t.
    header->fWide = TRUE;
    for (const std::wstring& path : paths) {
        const auto* bytes = reinterpret_cast<const BYTE*>(path.c_str());
        block.insert(block.end(), bytes, bytes + (path.size() + 1) * sizeof(wchar_t));
    }
    block.insert(block.end(), sizeof(wchar_t), 0);  // the list ends with an empty path

    // Only memory operation and write access are requested, enough to allocate and fill the block.
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return testing::AssertionFailure() << "cannot open the program's process";
    void* remote = VirtualAllocEx(process, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    SIZE_T written = 0;
    const bool copied = remote && WriteProcessMemory(process, remote, block.data(), block.size(), &written) &&
                        written == block.size();
    // Closing the handle does not free the block; it stays allocated in the program's memory.
    CloseHandle(process);
    if (!copied) return testing::AssertionFailure() << "cannot write the drop into the program's memory";
    // The WPARAM holds the block's address in the program's address space, which the program reads
    // after this returns.
    if (!PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0))
        return testing::AssertionFailure() << "cannot post WM_DROPFILES";
    return testing::AssertionSuccess();
}

}  // namespace e2e
