#include "app/TaskbarProgress.h"

namespace {

// Spelt out here so that the program does not need libuuid for two GUIDs.
const CLSID kTaskbarListClass = {0x56FDF344, 0xFD6D, 0x11D0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};
const IID kTaskbarList3 = {0xEA1AFB91, 0x9E28, 0x4B86, {0x90, 0xE9, 0x9E, 0x9F, 0x8A, 0x5E, 0xEF, 0xAF}};

}  // namespace

TaskbarProgress::TaskbarProgress(ITaskbarList3* list) : list_(list) {}

TaskbarProgress::~TaskbarProgress() { Release(); }

ITaskbarList3* TaskbarProgress::List() {
    if (list_ || unavailable_) return list_;
    void* created = nullptr;
    if (FAILED(CoCreateInstance(kTaskbarListClass, nullptr, CLSCTX_INPROC_SERVER, kTaskbarList3, &created)) ||
        !created) {
        // Asked once: a system without it will not grow one while we run.
        unavailable_ = true;
        return nullptr;
    }
    list_ = static_cast<ITaskbarList3*>(created);
    if (FAILED(list_->HrInit())) {
        Release();
        unavailable_ = true;
    }
    return list_;
}

void TaskbarProgress::Start(HWND window) {
    if (ITaskbarList3* list = List()) {
        list->SetProgressState(window, TBPF_NORMAL);
        list->SetProgressValue(window, 0, 100);
    }
}

void TaskbarProgress::Show(HWND window, int percent) {
    if (ITaskbarList3* list = List()) {
        const ULONGLONG done = static_cast<ULONGLONG>(percent < 0 ? 0 : percent > 100 ? 100 : percent);
        list->SetProgressValue(window, done, 100);
    }
}

void TaskbarProgress::Fail(HWND window) {
    if (ITaskbarList3* list = List()) {
        // A full bar: red over an export that failed at once would be too
        // thin to see.
        list->SetProgressValue(window, 100, 100);
        list->SetProgressState(window, TBPF_ERROR);
    }
}

void TaskbarProgress::Clear(HWND window) {
    if (ITaskbarList3* list = List()) list->SetProgressState(window, TBPF_NOPROGRESS);
}

void TaskbarProgress::Forget() {
    Release();
    unavailable_ = false;
}

void TaskbarProgress::Release() {
    if (list_) list_->Release();
    list_ = nullptr;
}

TaskbarProgress& MainTaskbar() {
    // Never destroyed at exit: the entry lets go of it before COM shuts down.
    static TaskbarProgress* taskbar = new TaskbarProgress();
    return *taskbar;
}

UINT TaskbarButtonCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}
