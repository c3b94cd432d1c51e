// kadrix on Linux: the arguments arrive as bytes; names that are not valid
// UTF-8 survive the trip to the file system unchanged.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "cli/PosixJoin.h"
#include "posix/NativePath.h"

namespace {

// A job started with stdout or stderr closed (>&-) would hand those numbers
// to the first files opened - FFmpeg's pipe, the video - and our messages or
// FFmpeg's log would land in them. /dev/null takes every free place below 3
// before anything else is opened.
void OpenStandardDescriptors() {
    for (;;) {
        const int fd = open("/dev/null", O_RDWR);
        if (fd < 0) return;
        if (fd > STDERR_FILENO) {
            close(fd);
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    OpenStandardDescriptors();
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i) args.push_back(WideFromNative(argv[i]));
    // "join" as the first word is the command; a frame named so is ./join.
    if (!args.empty() && args.front() == L"join") return RunJoinCommandLine({args.begin() + 1, args.end()});
    return RunCommandLine(args);
}
