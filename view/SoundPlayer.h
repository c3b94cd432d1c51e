#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <cstdint>
#include <string>
#include <atomic>
#include <thread>

// Plays a sound in step with playback: FFmpeg decodes it from the wanted
// time into a pipe, and a thread of its own hands the samples to the sound
// device a tenth of a second at a time, so nothing is decoded ahead of what
// plays. Without a sound device nothing is started and playback runs silent.
class SoundPlayer {
public:
    SoundPlayer() = default;
    ~SoundPlayer() { Stop(); }
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Plays soundPath from startMicroseconds (negative: that much silence
    // first). startedAt is the playback clock's start on the QPC clock, in
    // microseconds of frequency: sound that comes later than that is
    // skipped, so it meets the picture. False when there is no sound device
    // (or FFmpeg cannot be started): then nothing plays.
    bool Start(const std::wstring& encoderPath, const std::wstring& soundPath, int64_t startMicroseconds,
               int64_t startedAt, LARGE_INTEGER frequency);
    // The picture's clock started at startedAt after all: the sound is held to that.
    void AlignStart(int64_t startedAt) { startedAt_ = startedAt; }
    // Silence at once; FFmpeg is ended and the device closed. Nothing when not playing.
    void Stop();

private:
    void Feed();

    HWAVEOUT device_ = nullptr;
    HANDLE bufferDone_ = nullptr;
    HANDLE stop_ = nullptr;
    HANDLE process_ = nullptr;
    HANDLE pipe_ = nullptr;
    std::thread thread_;
    int64_t silence_ = 0;    // samples of silence before the sound
    std::atomic<int64_t> startedAt_{0};  // the picture's start
    LARGE_INTEGER frequency_{};
};
