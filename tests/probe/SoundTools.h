#pragma once
// Reading the sound of exported videos back with Debian's ffprobe and ffmpeg.
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "ProbeTools.h"

// One audio frame of the longest kind the exports write (AAC: 1024 samples
// at 48 kHz): how closely the two streams end together, and how closely a
// click lands where it belongs.
constexpr double kOneAudioFrame = 1024.0 / 48000.0;

// A sound of seconds length, silent but for a 10 ms tone starting exactly at
// clickAt seconds, written by Debian's ffmpeg at 44.1 kHz mono (so every
// export resamples it).
inline bool MakeClickSound(const std::string& path, double seconds, double clickAt) {
    std::ostringstream command;
    command << "ffmpeg -v error -y -f lavfi -i \"aevalsrc='if(between(t," << clickAt << "," << clickAt + 0.01
            << "),0.8*sin(2*PI*1000*t),0)':s=44100:d=" << seconds << "\" '" << path << "'";
    return std::system(command.str().c_str()) == 0;
}

// codec_type=codec_name,sample_rate,channels of each stream, by type
// ("video", "audio").
inline std::map<std::string, std::string> StreamCodecs(const std::string& path) {
    const std::string out = Capture("ffprobe -v error -show_entries stream=codec_type,codec_name,sample_rate,channels "
                                    "-of csv=p=0 '" + path + "' 2>/dev/null");
    std::map<std::string, std::string> streams;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // codec_name,codec_type,... in ffprobe's own order of the entries.
        std::istringstream fields(line);
        std::string name, type, rest;
        std::getline(fields, name, ',');
        std::getline(fields, type, ',');
        std::getline(fields, rest);
        if (type == "video") streams["video"] = name;
        if (type == "audio") streams["audio"] = name + "," + rest;
    }
    return streams;
}

// Where each stream ends (its last packet's time plus duration), by type;
// -1 for a stream that is not there.
struct StreamEnds {
    double video = -1;
    double audio = -1;
};

inline StreamEnds EndsOfStreams(const std::string& path) {
    StreamEnds ends;
    for (const char* type : {"v", "a"}) {
        const std::string out = Capture(std::string("ffprobe -v error -select_streams ") + type +
                                        ":0 -show_entries packet=pts_time,duration_time -of csv=p=0 '" + path +
                                        "' 2>/dev/null");
        double end = -1;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            const size_t comma = line.find(',');
            if (comma == std::string::npos) continue;
            const double pts = std::atof(line.substr(0, comma).c_str());
            const double duration = std::atof(line.substr(comma + 1).c_str());
            if (pts + duration > end) end = pts + duration;
        }
        (type[0] == 'v' ? ends.video : ends.audio) = end;
    }
    return ends;
}

// When the video's sound first rises out of silence (FFmpeg's silencedetect:
// the end of the silence it starts with); -1 when it never does.
inline double FirstSoundAt(const std::string& path) {
    const std::string out = Capture("ffmpeg -hide_banner -nostats -i '" + path +
                                    "' -map 0:a:0 -af silencedetect=noise=-40dB:d=0.1 -f null - 2>&1");
    const size_t at = out.find("silence_end: ");
    if (at == std::string::npos) return -1;
    return std::atof(out.c_str() + at + sizeof("silence_end: ") - 1);
}
