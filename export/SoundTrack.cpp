/*
 * Converts frame numbers and frame times into microseconds and 48 kHz sample counts for a sound
 * track, and builds the FFmpeg words that export and playback use for it. Every division rounds
 * half away from zero through RoundedQuotient. The export seeks a positive start with -ss and lets
 * SoundFilter delay a negative one. Playback seeks the same way, and its player puts the
 * SilenceBefore samples in front of the stream.
 */
#include "export/SoundTrack.h"

#include "export/ExportOptions.h"
#include "sequence/FrameName.h"

namespace {

constexpr int64_t kMicrosecondsPerSecond = 1000000;

// value / divisor to the nearest whole number, halves away from zero.
int64_t RoundedQuotient(int64_t value, int64_t divisor) {
    // Divisors are positive here (a rate's numerator or 10^6): 7 / 2 gives 4 and -7 / 2 gives -4.
    const int64_t half = divisor / 2;
    return value >= 0 ? (value + half) / divisor : -((-value + half) / divisor);
}

std::wstring Padded(int64_t value, size_t width) {
    std::wstring digits = std::to_wstring(value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), L'0');
    return digits;
}

}  // namespace

int64_t SoundMicrosecondsAt(int64_t frameNumber, int64_t firstNumber, int32_t offsetFrames, const FrameRate& rate) {
    if (!rate.Valid()) return 0;
    // Frame 1010 of a sequence starting at 1001 with offset 2 is 7 frames in; at 24/1 that is
    // 7000000 / 24 = 291666.67, so 291667 microseconds.
    const int64_t frames = frameNumber - firstNumber - offsetFrames;
    // frames * denominator stays far below 2^63 / 10^6 for any 32-bit frame
    // number and the rates of the list (denominator 1 or 1001).
    return RoundedQuotient(frames * rate.denominator * kMicrosecondsPerSecond, rate.numerator);
}

int64_t SoundSamplesFor(int64_t frameTimes, const FrameRate& rate) {
    if (!rate.Valid() || frameTimes <= 0) return 0;
    // 48 frame times at 24000/1001 give 48 * 1001 * 48000 / 24000 = 96096 samples.
    return RoundedQuotient(frameTimes * rate.denominator * kSoundSampleRate, rate.numerator);
}

std::wstring SecondsText(int64_t microseconds) {
    if (microseconds < 0) microseconds = 0;
    // 2083333 microseconds gives "2" and the remainder padded to six digits, "083333".
    return std::to_wstring(microseconds / kMicrosecondsPerSecond) + L"." +
           Padded(microseconds % kMicrosecondsPerSecond, 6);
}

std::wstring SoundFilter(int64_t startMicroseconds, int64_t videoSamples) {
    // One layout for every container: Opus and the players of review copies
    // take stereo everywhere; a mono sound plays on both sides.
    std::wstring filter = L"aresample=" + std::to_wstring(kSoundSampleRate) + L",aformat=channel_layouts=stereo";
    // A start of -1500000 microseconds is a delay of 1500000, written "1500.000" milliseconds.
    if (startMicroseconds < 0) {
        // Milliseconds with three decimals, one value per channel (FFmpeg
        // 4.1 leaves a channel without a value undelayed).
        const int64_t delay = -startMicroseconds;
        const std::wstring ms = std::to_wstring(delay / 1000) + L"." + Padded(delay % 1000, 3);
        filter += L",adelay=" + ms + L"|" + ms;
    }
    // apad makes the sound endless, so atrim always finds videoSamples to cut at; a non-positive
    // count becomes end_sample=0.
    filter += L",apad,atrim=end_sample=" + std::to_wstring(videoSamples > 0 ? videoSamples : 0);
    return filter;
}

std::wstring SoundCodecWords(int32_t formatIndex, int32_t alphaIndex) {
    // WebM takes Opus; MOV with alpha kept takes 24-bit PCM; every other pair falls through to
    // AAC.
    if (formatIndex == kFormatWebm) return L"-c:a libopus -b:a 160k";
    if (formatIndex == kFormatMov && alphaIndex == kAlphaPreserve) return L"-c:a pcm_s24le";
    return L"-c:a aac -b:a 192k";
}

bool IsSoundFileName(const std::wstring& path) {
    static const wchar_t* const extensions[] = {L".wav", L".wave", L".aif", L".aiff", L".aifc", L".flac",
                                                L".mp3", L".aac",  L".m4a", L".ogg",  L".oga",  L".opus"};
    const size_t dot = path.rfind(L'.');
    const size_t slash = path.find_last_of(L"/\\");
    // A dot before the last separator belongs to a folder name, so "D:\a.wav\take" is no sound
    // file.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return false;
    const std::wstring extension = path.substr(dot);
    for (const wchar_t* known : extensions) {
        if (EqualsIgnoringAsciiCase(extension, known)) return true;
    }
    return false;
}

std::wstring SoundFileName(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring SoundSummaryPart(const std::wstring& path, int64_t durationMilliseconds) {
    std::wstring part = L"\u266A " + SoundFileName(path);
    if (durationMilliseconds < 0) return part;
    // Rounds to the nearest second: 9600 ms gives 10 s, "0:10"; 3725400 ms gives 3725 s,
    // "1:02:05".
    const int64_t seconds = (durationMilliseconds + 500) / 1000;
    const int64_t hours = seconds / 3600;
    const int64_t minutes = seconds / 60 % 60;
    part += L" ";
    part += hours > 0 ? std::to_wstring(hours) + L":" + Padded(minutes, 2) : std::to_wstring(minutes);
    part += L":" + Padded(seconds % 60, 2);
    return part;
}

std::vector<std::wstring> PlaybackSoundArguments(const std::wstring& encoderPath, const std::wstring& soundPath,
                                                 int64_t startMicroseconds) {
    std::vector<std::wstring> words{encoderPath, L"-hide_banner", L"-nostdin", L"-loglevel", L"error"};
    // Only a positive start seeks; a negative or zero one reads the sound from its beginning.
    if (startMicroseconds > 0) {
        words.push_back(L"-ss");
        words.push_back(SecondsText(startMicroseconds));
    }
    words.push_back(L"-i");
    words.push_back(soundPath);
    // Raw little-endian 16-bit stereo at kSoundSampleRate goes to standard output ("-"), with any
    // video stream dropped.
    for (const wchar_t* word : {L"-vn", L"-f", L"s16le", L"-ac", L"2", L"-ar"}) words.push_back(word);
    words.push_back(std::to_wstring(kSoundSampleRate));
    words.push_back(L"-");
    return words;
}

int64_t SilenceBefore(int64_t startMicroseconds) {
    if (startMicroseconds >= 0) return 0;
    // Starting 250000 microseconds before the sound gives 250000 * 48000 / 1000000 = 12000 samples
    // of silence.
    return RoundedQuotient(-startMicroseconds * kSoundSampleRate, kMicrosecondsPerSecond);
}

int64_t SamplesToSkip(int64_t lateMicroseconds) {
    if (lateMicroseconds <= 0) return 0;
    // 10000 microseconds late skips 480 samples.
    return RoundedQuotient(lateMicroseconds * kSoundSampleRate, kMicrosecondsPerSecond);
}
