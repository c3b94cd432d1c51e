#pragma once
// A stand-in for ffmpeg on Linux, for tests that need an export still
// running at a moment of their choosing: a shell script written into a
// folder of the test's own. An export it runs appends its arguments to
// commands.txt beside it, then does what the file "hold" beside it says,
// read again every tenth of a second:
//   a frame number - print it as ffmpeg's statistics line ("frame=    N ...")
//   finish         - write a small file at the output (the last argument),
//                    exit 0
//   fail N         - print an error line, exit N
// With no "hold" file it ends at once with exit code 1.
#include <cstdio>
#include <fstream>
#include <string>

#include <sys/stat.h>

inline bool WriteStandInOrder(const std::string& folder, const std::string& order) {
    // Whole or not at all: the script reads the file while it runs.
    const std::string partial = folder + "/hold.partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << order << "\n";
        if (!file) return false;
    }
    return std::rename(partial.c_str(), (folder + "/hold").c_str()) == 0;
}

inline bool HoldStandInAt(const std::string& folder, int frame) { return WriteStandInOrder(folder, std::to_string(frame)); }
inline bool FinishStandIn(const std::string& folder) { return WriteStandInOrder(folder, "finish"); }
inline bool FailStandIn(const std::string& folder, int exitCode) {
    return WriteStandInOrder(folder, "fail " + std::to_string(exitCode));
}

// Writes the script as folder/ffmpeg, holding at frame 0; its path, or empty
// when it could not be written.
inline std::string WriteStandInFfmpeg(const std::string& folder) {
    const std::string path = folder + "/ffmpeg";
    {
        std::ofstream script(path, std::ios::binary | std::ios::trunc);
        script << "#!/bin/sh\n"
                  "here=$(dirname \"$0\")\n"
                  "for output; do :; done\n"
                  "echo \"$*\" >> \"$here/commands.txt\"\n"
                  "while :; do\n"
                  "  order=$(head -n 1 \"$here/hold\" 2>/dev/null) || exit 1\n"
                  "  case $order in\n"
                  "    finish) echo 'a video from the stand-in ffmpeg' > \"$output\"; exit 0 ;;\n"
                  "    fail\\ *) echo 'Error: the stand-in was told to fail' >&2; exit \"${order#fail }\" ;;\n"
                  "  esac\n"
                  "  printf 'frame=%5d fps= 12 q=28.0 size=       0kB time=00:00:00.00 bitrate=N/A speed=0.5x    \\r' "
                  "\"${order:-0}\" >&2\n"
                  "  sleep 0.1\n"
                  "done\n";
        if (!script) return "";
    }
    if (chmod(path.c_str(), 0755) != 0 || !HoldStandInAt(folder, 0)) return "";
    return path;
}
