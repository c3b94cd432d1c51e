#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What one `kadrix join` command line asks for, read without touching the
// disk: the words after "join".
struct JoinRequest {
    bool help = false;
    std::vector<std::wstring> parts;  // as typed, in the order given
    std::wstring output;
    std::wstring soundPath;   // --audio; empty: no sound
    int32_t soundOffset = 0;  // --audio-offset, whole frames
    std::wstring encoderPath; // --ffmpeg
    int32_t formatIndex = 0;  // the one OUTPUT's extension names
};

struct JoinParse {
    JoinRequest request;
    std::wstring error;  // empty when the command line is usable
};

// -o/--output, --audio, --audio-offset, --ffmpeg (each once, "--name=value"
// too), "--" ends the options; --help or -h anywhere before "--" wins.
JoinParse ParseJoinArguments(const std::vector<std::wstring>& args);
