// kadrix on Linux: the arguments arrive as bytes; names that are not valid
// UTF-8 survive the trip to the file system unchanged.
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "posix/NativePath.h"

int main(int argc, char** argv) {
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i) args.push_back(WideFromNative(argv[i]));
    return RunCommandLine(args);
}
