// Opens a sequence in the real KadrixV2.exe, takes a screenshot of the loaded
// window, exports through the Export button and the save dialog with the
// options the window shows, and closes the program: what a person would do,
// for machines without a display to watch it on.
// Usage: kadrix_demo_run <KadrixV2.exe> <first frame> <output video> <screenshot.png>
#include <windows.h>

#include <cstdio>
#include <string>

#include "driver/Environment.h"
#include "driver/KadrixWindow.h"
#include "driver/Processes.h"
#include "driver/SaveDialog.h"
#include "driver/Screenshot.h"
#include "driver/Wait.h"
#include "driver/WindowQuery.h"
#include "sequence/GdiPlus.h"

using namespace e2e;

namespace {

// kStartMs bounds every wait except the encode: start-up, labels, load, first paint, screenshot,
// save dialog, export start, popup and exit. kExportMs gives the encode itself ten minutes.
constexpr DWORD kStartMs = 60000;
constexpr DWORD kExportMs = 600000;
// The status must equal this text exactly; any other text means the load has not finished yet, or
// that the export has already begun.
const std::wstring kLoaded = L"Sequence loaded \u2014 full sequence detected from file.";

// Flushing after each line keeps the progress lines in order, and visible at once, when stdout is
// a pipe or a log file.
void Say(const std::wstring& text) {
    std::printf("kadrix_demo_run: %s\n", Narrow(text).c_str());
    std::fflush(stdout);
}

// Every program this run started is ended before returning, so a failed run leaves no KadrixV2
// behind. It returns 1 so that Run can end with return Fail(...).
int Fail(const std::wstring& text) {
    std::fprintf(stderr, "kadrix_demo_run: FAILED: %s\n", Narrow(text).c_str());
    std::fflush(stderr);
    TerminateStartedPrograms();
    return 1;
}

// A message box the program opened over its main window, as "caption: text".
std::wstring OpenMessageBox(const KadrixWindow& app, HWND except) {
    // The dialog must be owned by the main window, and except is skipped. An empty string means no
    // box, and callers test for that.
    HWND box = FindOwnedDialog(app.ProcessId(), app.Handle(), except);
    return box ? TextOf(box) + L": " + MessageBoxText(box) : std::wstring();
}

int Run(const std::wstring& appPath, const std::wstring& frame, const std::wstring& video, const std::wstring& shotPath) {
    if (!PathExists(appPath)) return Fail(L"no program at " + appPath);
    if (!PathExists(frame)) return Fail(L"no frame at " + frame);
    // The check is made before starting anything, because a window already open would take the
    // frame argument instead of the new program.
    if (FindWindowW(kMainWindowClass, nullptr)) {
        return Fail(L"a KadrixV2 window is already open; it would receive the frame instead of a new program");
    }

    std::wstring error;
    // The frame is quoted so that a path with spaces reaches the program as one argument.
    ChildProcess program = StartProgram(appPath, L"\"" + frame + L"\"", L"", &error);
    if (!program.Valid()) return Fail(error);
    HWND window = WaitForMainWindow(program.Id(), kStartMs);
    if (!window) return Fail(L"the program showed no main window within a minute");
    KadrixWindow app(window);
    // Status reads an unnamed label, so it only works once the labels have been told apart.
    if (!app.FindLabelsWithin(kStartMs)) return Fail(app.LabelProblem());

    if (!WaitUntil([&] { return app.Status() == kLoaded; }, kStartMs)) {
        return Fail(L"the sequence did not load; the status line reads \"" + app.Status() + L"\"");
    }
    Say(L"loaded: " + app.Summary());
    Say(L"title: " + app.Title());
    Say(L"range: " + app.RangeStart() + L" to " + app.RangeEnd() + L", " + app.CounterText());

    // The preview paints the first frame after the load, once a worker has
    // decoded it; the panel answers this message with the frame it painted last.
    const UINT paintedFrameMessage = WM_APP + 42;
    // painted starts at -1, so the failure description shows -1 until the panel answers with some
    // other value; 0 is the first frame.
    LRESULT painted = -1;
    if (!WaitUntil(
            "the preview to paint the first frame",
            [&] { return (painted = SendWithin(app.Control(kPreviewPanel), paintedFrameMessage, 0, 0)) == 0; },
            [&] { return "the preview's last painted frame " + std::to_string(painted); }, kStartMs)) {
        return Fail(L"the preview did not paint the first frame");
    }
    // The screenshot is taken only after the first frame has been painted, so the picture shows
    // the frame and not an empty panel.
    const Screenshot shot = CaptureClientSettled(app.Handle(), kStartMs);
    if (shot.Empty() || !shot.SavePng(shotPath)) return Fail(L"could not save the screenshot to " + shotPath);
    Say(L"screenshot: " + shotPath);

    HWND dialog = OpenSaveDialog(app, kStartMs);
    if (!dialog) {
        // With no save dialog, a message box may say why Export was refused; its text goes into
        // the failure.
        const std::wstring box = OpenMessageBox(app, nullptr);
        return Fail(box.empty() ? L"no save dialog appeared after Export" : L"Export answered with a message box: " + box);
    }
    Say(L"save dialog proposes " + DialogFileName(dialog));
    if (!SetDialogFileName(dialog, video)) return Fail(L"the save dialog did not take the file name");
    // ConfirmSaveDialog sets asked when the overwrite question appeared and was answered IDYES.
    bool asked = false;
    if (!ConfirmSaveDialog(dialog, IDYES, kStartMs, &asked)) return Fail(L"the save dialog did not close");
    if (asked) Say(L"the file existed; the overwrite question was answered Yes");

    std::wstring last;
    // The export has started once the status leaves the loaded text, or once a message box opens;
    // whichever happens first ends the wait.
    const bool started = WaitUntil(
        [&] {
            last = app.Status();
            return last != kLoaded || !OpenMessageBox(app, nullptr).empty();
        },
        kStartMs);
    // A box is checked before started, because a refusal counts as a failure even if the status
    // also changed.
    const std::wstring box = OpenMessageBox(app, nullptr);
    if (!box.empty()) return Fail(L"the program refused the export: " + box);
    if (!started) return Fail(L"the export did not start; the status line still reads \"" + last + L"\"");

    std::wstring shown;
    // Polls every 50 ms and prints each distinct status once. Any status that neither starts with
    // "Encoding..." nor reads "Cancelling..." ends the wait, but only "Export complete!" counts as
    // success.
    const bool ended = WaitUntil(
        [&] {
            last = app.Status();
            if (last != shown) {
                shown = last;
                Say(L"status: " + last);
            }
            return last.rfind(L"Encoding...", 0) != 0 && last != L"Cancelling...";
        },
        kExportMs, 50);
    if (!ended) return Fail(L"the export did not end within ten minutes; the status line reads \"" + last + L"\"");
    if (last != L"Export complete!") return Fail(L"the export ended with \"" + last + L"\"");

    // The popup comes with the ending, so it is there once that has been handled.
    if (!app.Settle()) return Fail(L"the program stopped answering after the export");
    // The popup is looked up by its class and title among the process's top-level windows. Posting
    // IDOK closes it the way its button would.
    if (HWND done = FindTopLevel(app.ProcessId(), L"KadrixV2Done", L"Done")) {
        Say(L"the \"Done\" popup is open; closing it");
        PostMessageW(done, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        if (!WaitUntil("the popup to close", [&] { return !IsWindow(done); }, [&] { return DescribeWindow(done); },
                       kStartMs)) {
            return Fail(L"the \"Done\" popup did not close");
        }
    }
    // A success message is not enough on its own: the video file must also exist.
    if (!PathExists(video)) return Fail(L"the export reported success but " + video + L" does not exist");

    // WM_CLOSE is posted, as a user closing the window would do, and the program must then exit
    // with code 0 within kStartMs.
    PostMessageW(app.Handle(), WM_CLOSE, 0, 0);
    const auto exitCode = program.WaitForExit(kStartMs);
    if (!exitCode) return Fail(L"the program did not end within a minute of being closed");
    if (*exitCode != 0) return Fail(L"the program ended with exit code " + std::to_wstring(*exitCode));
    Say(L"video: " + video);
    Say(L"the program closed with exit code 0");
    return 0;
}

}  // namespace

// Exit codes: 2 for a wrong argument count, 1 for any failure, 0 for a complete run. GDI+ is
// started before Run and shut down after it, so it is live for all of Run.
int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: kadrix_demo_run <KadrixV2.exe> <first frame> <output video> <screenshot.png>\n");
        return 2;
    }
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    const int result = Run(argv[1], argv[2], argv[3], argv[4]);
    Gdiplus::GdiplusShutdown(token);
    return result;
}
