#include "export/BoundChild.h"

#include <mutex>
#include <string>

#include "export/ExtendedLengthPath.h"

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

// The command line's first word: the program it starts.
std::wstring ProgramOf(const wchar_t* commandLine) {
    const std::wstring line = commandLine ? commandLine : L"";
    if (!line.empty() && line[0] == L'"') {
        const size_t end = line.find(L'"', 1);
        return line.substr(1, end == std::wstring::npos ? std::wstring::npos : end - 1);
    }
    return line.substr(0, line.find_first_of(L" \t"));
}

// CreateProcessW takes the program from the command line only while its path
// fits in 260 characters (ffmpeg.exe installed deep in a studio's tool tree
// does not). Named apart, in the extended form, it may be longer. Its short
// (8.3) form is handed over where the volume has one: Wine starts a deep
// program only so, and Windows either way. Empty: the command line will do.
std::wstring ProgramNamedApart(const std::wstring& program) {
    const std::wstring extended = ExtendedLengthPath(program);
    if (extended == program) return L"";
    const DWORD size = GetShortPathNameW(extended.c_str(), nullptr, 0);
    if (size > 0) {
        std::wstring shortPath(size, L'\0');
        const DWORD length = GetShortPathNameW(extended.c_str(), &shortPath[0], size);
        if (length > 0 && length < size) {
            shortPath.resize(length);
            return shortPath;
        }
    }
    return extended;
}

}  // namespace

BOOL CreateBoundProcess(wchar_t* commandLine, STARTUPINFOW& startup, PROCESS_INFORMATION& process) {
    const HANDLE job = ChildrenJob();
    const std::wstring apart = ProgramNamedApart(ProgramOf(commandLine));
    if (!CreateProcessW(apart.empty() ? nullptr : apart.c_str(), commandLine, nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr, nullptr, &startup, &process))
        return FALSE;
    // A system that refuses the job (one that forbids nested jobs) still gets
    // its video; the child then merely runs unbound, as it always did.
    if (job) AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    return TRUE;
}
