// kadrix.exe: the console entry; the arguments arrive as UTF-16.
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "export/FrameListFile.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    NameFrameListPerProcess();
    return RunCommandLine(args);
}
