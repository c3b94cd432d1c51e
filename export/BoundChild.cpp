#include "export/BoundChild.h"

#include <mutex>

namespace {

// Made once and never closed: the system closes it as this process ends,
// and that ends every child still in it.
HANDLE ChildrenJob() {
    static HANDLE job = nullptr;
    static std::once_flag made;
    std::call_once(made, [] {
        job = CreateJobObjectW(nullptr, nullptr);  // no security attributes: not inheritable
        if (!job) return;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
            CloseHandle(job);
            job = nullptr;
        }
    });
    return job;
}

}  // namespace

BOOL CreateBoundProcess(wchar_t* commandLine, STARTUPINFOW& startup, PROCESS_INFORMATION& process) {
    const HANDLE job = ChildrenJob();
    if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, TRUE, CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &process))
        return FALSE;
    // A system that refuses the job (one that forbids nested jobs) still gets
    // its video; the child then merely runs unbound, as it always did.
    if (job) AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    return TRUE;
}
