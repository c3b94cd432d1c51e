#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "view/PlaybackClock.h"

// A sound file that goes with the frames: into the video as its sound track,
// and out of the speakers during playback. It starts at the sequence's first
// frame, moved by offsetFrames (positive starts it later), so video frame F
// plays the sound at (F - first - offset) / fps seconds; before 0 it is
// silent. The video's length decides: a shorter sound ends in silence, a
// longer one is cut.
struct SoundTrack {
    std::wstring path;         // empty: no sound
    int32_t offsetFrames = 0;
    // Set by an export that holds its holes: the video then has a frame time
    // for every number of its range, and the sound lasts that long.
    bool holesHeld = false;

    bool Attached() const { return !path.empty(); }
};

// Every sound is resampled to this rate, for the export and for playback.
constexpr int64_t kSoundSampleRate = 48000;

// Microseconds into the sound that frame number frameNumber plays; negative
// when the sound has not begun there. Rounded to the nearest microsecond.
int64_t SoundMicrosecondsAt(int64_t frameNumber, int64_t firstNumber, int32_t offsetFrames, const FrameRate& rate);
// Samples at kSoundSampleRate in frameTimes frame times, rounded.
int64_t SoundSamplesFor(int64_t frameTimes, const FrameRate& rate);
// A non-negative time as FFmpeg reads seconds, with six decimals and a point
// whatever the user's locale says: "2.083333".
std::wstring SecondsText(int64_t microseconds);

// The audio filter of an export whose first frame plays the sound at
// startMicroseconds: a sound that starts later (negative) gets silence in
// front; every sound is padded with silence and cut at videoSamples, so both
// streams end together. A positive start is not in here: the input is
// seeked there (-ss) before the filter sees it.
std::wstring SoundFilter(int64_t startMicroseconds, int64_t videoSamples);

// The audio encoder words each container and picture takes: AAC 192 kb/s
// beside H.264/H.265 (MP4, MOV), 24-bit PCM beside ProRes (MOV with alpha
// kept), Opus in WebM.
std::wstring SoundCodecWords(int32_t formatIndex, int32_t alphaIndex);

// True for the file names a sound is dropped as (WAV, AIFF, FLAC, MP3,
// AAC/M4A, Ogg/Opus), any case; a dropped frame or folder is never one.
bool IsSoundFileName(const std::wstring& path);

// The file name without its folder, either separator.
std::wstring SoundFileName(const std::wstring& path);
// The summary line's part: "♪ dialogue.wav 0:10"; the length is left out
// when it is not known (negative).
std::wstring SoundSummaryPart(const std::wstring& path, int64_t durationMilliseconds);

// Playback streams the sound from FFmpeg as it plays, never decoding it
// whole: raw 16-bit stereo at kSoundSampleRate from startMicroseconds on
// (a negative start streams from the beginning; the silence in front is the
// player's, SilenceBefore).
std::vector<std::wstring> PlaybackSoundArguments(const std::wstring& encoderPath, const std::wstring& soundPath,
                                                 int64_t startMicroseconds);
// The samples of silence that come before the sound when playback starts
// startMicroseconds into it (a negative time); 0 from the sound on.
int64_t SilenceBefore(int64_t startMicroseconds);
// The samples the player skips because its first sound came late by
// lateMicroseconds: the picture has run on meanwhile, and the sound catches
// up with it instead of trailing it.
int64_t SamplesToSkip(int64_t lateMicroseconds);
