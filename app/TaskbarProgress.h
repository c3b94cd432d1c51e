#pragma once
#include <windows.h>
#include <shobjidl.h>

// The export's progress on the program's taskbar button: the percentage while
// it runs, red after a failure, nothing once it ended well or was cancelled.
// The button is a convenience next to the window's own bar, so every failure
// here (no taskbar, a system without ITaskbarList3, Wine) is silent and
// changes nothing else.
class TaskbarProgress {
public:
    // list: the taskbar to talk to; null asks COM for the system's at first use
    // (COM must be initialised on this thread). The holder owns one reference.
    explicit TaskbarProgress(ITaskbarList3* list = nullptr);
    ~TaskbarProgress();
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;

    // An export starts: a normal bar at 0.
    void Start(HWND window);
    // percent of 100 done.
    void Show(HWND window, int percent);
    // The export failed: the whole button turns red and stays so until the
    // next export starts.
    void Fail(HWND window);
    // The export ended well or was cancelled: no bar.
    void Clear(HWND window);
    // The taskbar made the button afresh (Explorer restarted): the interface
    // held so far may be stale, so the next call asks for a new one.
    void Forget();
    // Let go of the taskbar before COM shuts down.
    void Release();

private:
    ITaskbarList3* List();

    ITaskbarList3* list_ = nullptr;
    bool unavailable_ = false;
};

// The main window's one taskbar button.
TaskbarProgress& MainTaskbar();
// The message the taskbar sends when the button exists, or exists again.
UINT TaskbarButtonCreatedMessage();
