// The console tool's export on Windows is the window's own job: StartExport
// with a message-only window standing in for the main window, and the two
// messages it posts turned into the progress callback and the result.
#include "export/ExportRun.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "export/ExportFrames.h"
#include "export/ExportJob.h"
#include "export/ExportTexts.h"
#include "export/HeldFrames.h"

namespace {

const wchar_t kReceiverClass[] = L"KadrixCliExportReceiver";
// How often the cancel flag is looked at while no message comes.
const DWORD kPollMs = 50;

struct Receiving {
    const std::function<void(int, int)>* progress = nullptr;
    int framesWritten = 0;
    bool done = false;
    bool success = false;
    bool warned = false;
    std::wstring text;
};

LRESULT OnProgress(Receiving& receiving, WPARAM framesDone, LPARAM frameTotal) {
    const int done = static_cast<int>(framesDone);
    if (done > receiving.framesWritten) receiving.framesWritten = done;
    if (*receiving.progress) (*receiving.progress)(done, static_cast<int>(frameTotal));
    return 0;
}

LRESULT OnDone(Receiving& receiving, WPARAM success, LPARAM text) {
    // The job hands the text over; it is ours to free.
    std::unique_ptr<wchar_t[]> owned(reinterpret_cast<wchar_t*>(text));
    receiving.done = true;
    receiving.success = success == kExportComplete || success == kExportWarned;
    receiving.warned = success == kExportWarned;
    receiving.text = owned ? owned.get() : L"";
    return 0;
}

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Receiving* receiving = reinterpret_cast<Receiving*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (receiving) {
        switch (message) {
        case WM_EXPORT_PROGRESS: return OnProgress(*receiving, wParam, lParam);
        case WM_EXPORT_DONE: return OnDone(*receiving, wParam, lParam);
        default: break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A window that only receives messages: no frame, never shown.
class ReceiverWindow {
public:
    explicit ReceiverWindow(Receiving& receiving) {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = ReceiverProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kReceiverClass;
        RegisterClassExW(&windowClass);  // fails harmlessly when already registered
        window_ = CreateWindowExW(0, kReceiverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&receiving));
    }
    ~ReceiverWindow() {
        if (window_) DestroyWindow(window_);
    }
    ReceiverWindow(const ReceiverWindow&) = delete;
    ReceiverWindow& operator=(const ReceiverWindow&) = delete;

    HWND Get() const { return window_; }

private:
    HWND window_ = nullptr;
};

void DispatchWaitingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

ExportRunResult RunExport(const SequenceRecord& sequence, const ExportOptions& options,
                          const std::wstring& outputPath, const std::wstring& encoderPath,
                          const std::function<void(int done, int total)>& progress,
                          const std::atomic<bool>& cancel, bool holdGaps, const std::wstring& logPath) {
    ExportRunResult result;
    // Parts are joined on the farm, which runs the Linux kadrix; here a part
    // would quietly be the whole export.
    if (options.partCount > 0) {
        result.message = L"--part is made by the Linux kadrix, which the farm runs; kadrix.exe exports whole videos.";
        return result;
    }
    const ExportSpan span = ExportSpanOf(sequence, options);
    const std::vector<int64_t> held =
        holdGaps ? HeldFrameTimesOf(sequence, span) : std::vector<int64_t>();
    result.frameTotal =
        held.empty() ? span.frameTotal : static_cast<int>(std::min<int64_t>(TotalFrameTimes(held), INT32_MAX));

    Receiving receiving;
    receiving.progress = &progress;
    ReceiverWindow receiver(receiving);
    if (!receiver.Get()) {
        result.message = kStartFailedText;
        return result;
    }

    // Never the window's last_export.log: that one is the window user's.
    StartExportLoggingTo(logPath, receiver.Get(), sequence, options, outputPath, encoderPath, holdGaps,
                         NvencPresetNames::Numbered);
    while (!receiving.done) {
        // Asked again on every round: the job's worker clears a cancel that
        // arrives before it has begun, and one that arrives before FFmpeg's
        // handle is published terminates nothing by itself.
        if (cancel.load()) CancelExport();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
        DispatchWaitingMessages();
    }
    // The worker has posted its last word; joining it means FFmpeg has been
    // waited for (or ended) and every file is where it belongs.
    JoinExportWorker();

    result.success = receiving.success;
    result.cancelled = receiving.text == kCancelledText;
    result.warned = receiving.warned;
    result.framesWritten = receiving.framesWritten;
    result.message = receiving.text;
    return result;
}
