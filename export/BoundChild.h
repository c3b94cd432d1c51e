#pragma once
#include <windows.h>

// CreateProcessW for a hidden child that cannot outlive this process, however
// it ends (a crash, Task Manager's End task): the child goes into a job
// object that kills what it holds when its last handle closes, and only this
// process holds one. The child starts suspended and runs only once it is in
// the job, so it cannot slip out in between. Handles are inherited as
// CreateProcessW with bInheritHandles TRUE inherits them; the job's own handle
// never is. Same results as CreateProcessW.
// The program is the command line's first word (quoted or not); a path to
// it of 260 characters or more, which Windows refuses there, is handed over
// apart as well.
BOOL CreateBoundProcess(wchar_t* commandLine, STARTUPINFOW& startup, PROCESS_INFORMATION& process);
