#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Whether FFmpeg can read a sound file, asked before anything starts: FFmpeg
// is run as "ffmpeg -hide_banner -i FILE" (it then complains that no output
// is named, which is expected) and what it printed is read here.
struct SoundProbe {
    bool usable = false;
    int64_t durationMilliseconds = -1;  // -1: FFmpeg does not know it
    std::string reason;                 // why not, in UTF-8: FFmpeg's words where it has some
};

// The words of that run, the encoder first.
std::vector<std::wstring> SoundProbeArguments(const std::wstring& encoderPath, const std::wstring& soundPath);

// Reads FFmpeg's merged output of that run (UTF-8; soundPathUtf8 is the
// file's path as FFmpeg was given it). Usable when it names an
// audio stream; otherwise the reason is FFmpeg's own last word about the file
// ("No such file or directory", "Invalid data found when processing input"),
// with the file's name it starts with taken off, or "it holds no audio
// stream" when FFmpeg opened it and found only pictures.
SoundProbe ReadSoundProbe(const std::string& ffmpegOutput, const std::string& soundPathUtf8);

// The probe could not run at all (FFmpeg did not start, or hung).
SoundProbe SoundProbeNotRun();

// "Cannot use the sound file D:\a\b.wav: Invalid data found when processing input."
std::wstring SoundRefusedText(const std::wstring& soundPath, const std::wstring& reason);
