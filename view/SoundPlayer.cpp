/*
 * Plays a sound file in step with the picture by running the encoder as a hidden child process
 * that writes 16-bit stereo PCM into a pipe, and feeding that pipe to a waveOut device from a
 * thread of its own. Start opens the device and the events, creates the pipe and the process, and
 * only then starts the Feed thread, which reads the fields Start set. Feed prepends any leading
 * silence, drops the sound that is already due, and keeps four buffers cycling through the device
 * until the pipe ends or stop_ is signalled. Stop signals stop_, ends the process, joins the
 * thread and then releases every handle, so it can run on a half-built or idle player.
 */
#include "view/SoundPlayer.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "export/BoundChild.h"
#include "export/ScopedHandle.h"
#include "export/SoundTrack.h"

namespace {

constexpr int kChannels = 2;
// Bytes per sample frame: 16 bits for each of the two channels, so 4.
constexpr int64_t kBytesPerSample = 2 * kChannels;  // one sample of both channels
// A tenth of a second per buffer, four of them: what the device holds ahead.
constexpr DWORD kBufferBytes = static_cast<DWORD>(kSoundSampleRate / 10 * kBytesPerSample);
constexpr int kBufferCount = 4;

// Microseconds on the performance counter. The quotient and the remainder are scaled apart so
// counter × 1000000 cannot overflow: with frequency 10000000 and counter 25000000 it gives 2 ×
// 1000000 + 5000000 × 1000000 / 10000000 = 2500000.
int64_t Now(const LARGE_INTEGER& frequency) {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart / frequency.QuadPart * 1000000 +
           counter.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

// Joins the arguments with single spaces, quoting only the words equal to one of the two paths so
// that paths with spaces stay one argument.
std::wstring CommandLineOf(const std::vector<std::wstring>& words, const std::wstring& encoderPath,
                           const std::wstring& soundPath) {
    std::wstring line;
    for (const std::wstring& word : words) {
        if (!line.empty()) line += L' ';
        // A Windows path cannot hold a double quote, so plain quoting is enough.
        const bool quoted = word == encoderPath || word == soundPath;
        line += quoted ? L"\"" + word + L"\"" : word;
    }
    return line;
}

// Where the samples come from: first the silence before the sound, then
// FFmpeg's pipe until it closes.
struct Source {
    // Read end of the pipe; Source reads it but does not close it.
    HANDLE pipe;
    // Silence still owed before the pipe's samples, in bytes, counted down as it is handed out.
    int64_t silenceBytes;
    // Set once a read fails or returns nothing, which happens when the child's write end is
    // closed; after that only silence is produced.
    bool ended = false;

    // Fills up to size bytes; fewer only at the sound's end.
    DWORD Fill(char* into, DWORD size) {
        DWORD filled = 0;
        // Silence comes first and may fill the whole request, leaving the pipe unread this time.
        const int64_t quiet = std::min<int64_t>(silenceBytes, size);
        if (quiet > 0) {
            std::memset(into, 0, static_cast<size_t>(quiet));
            silenceBytes -= quiet;
            filled = static_cast<DWORD>(quiet);
        }
        // A pipe read can return fewer bytes than asked, so reads repeat until the buffer is full
        // or the pipe ends.
        while (filled < size && !ended) {
            DWORD got = 0;
            if (!ReadFile(pipe, into + filled, size - filled, &got, nullptr) || got == 0) {
                ended = true;
                break;
            }
            filled += got;
        }
        return filled;
    }

    // Throws away count bytes, the silence first.
    void Skip(int64_t count) {
        // Owed silence is simply forgotten rather than generated; only the rest is read and thrown
        // away.
        const int64_t quiet = std::min(silenceBytes, count);
        silenceBytes -= quiet;
        count -= quiet;
        // Scratch buffer of one device buffer, so skipping any amount reads at most kBufferBytes
        // at a time.
        std::vector<char> waste(kBufferBytes);
        while (count > 0 && !ended) {
            const DWORD part = static_cast<DWORD>(std::min<int64_t>(count, kBufferBytes));
            const DWORD got = Fill(waste.data(), part);
            count -= got;
            // A short read means the pipe is done; this ends the loop even if count is still above
            // zero.
            if (got < part) ended = true;
        }
    }
};

}  // namespace

bool SoundPlayer::Start(const std::wstring& encoderPath, const std::wstring& soundPath, int64_t startMicroseconds,
                        int64_t startedAt, LARGE_INTEGER frequency) {
    // Ends any playback already running so its thread, process and device are gone before new ones
    // are made.
    Stop();
    if (encoderPath.empty() || soundPath.empty() || waveOutGetNumDevs() == 0) return false;

    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = kChannels;
    format.nSamplesPerSec = static_cast<DWORD>(kSoundSampleRate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(kBytesPerSample);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    // Auto-reset: waveOut signals it as each buffer comes back, and each wait consumes one signal.
    bufferDone_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Manual-reset, so once Stop sets it every later wait and poll in Feed sees it.
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!bufferDone_ || !stop_ ||
        waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(bufferDone_), 0, CALLBACK_EVENT) !=
            MMSYSERR_NOERROR) {
        // waveOutOpen may have written into device_ on failure; clearing it keeps Stop from
        // resetting or closing a device that was never opened.
        device_ = nullptr;
        Stop();
        return false;
    }

    // Both the NUL handle and the pipe's write end must be inheritable for the child to use them
    // as its output and error streams.
    SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    ScopedHandle writeEnd;
    ScopedHandle nowhere(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                     OPEN_EXISTING, 0, nullptr));
    if (!CreatePipe(&readEnd, writeEnd.Receive(), &inheritable, 0)) {
        Stop();
        return false;
    }
    // Ours from here: Stop closes it.
    pipe_ = readEnd;
    // The read end must not go to the child; if it held a copy, that copy would be a second handle
    // on the pipe that this process does not control.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdOutput = writeEnd.Get();
    // Without a NUL handle the child gets no error stream rather than an invalid one.
    startup.hStdError = nowhere.Valid() ? nowhere.Get() : nullptr;
    const std::wstring line =
        CommandLineOf(PlaybackSoundArguments(encoderPath, soundPath, startMicroseconds), encoderPath, soundPath);
    // CreateBoundProcess takes a non-const buffer, so the command line is copied into a
    // null-terminated vector.
    std::vector<wchar_t> writable(line.begin(), line.end());
    writable.push_back(L'\0');
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateBoundProcess(writable.data(), startup, process);
    // Our copy of the write end is closed whether or not the process started, so the child holds
    // the only one and its exit ends the pipe, which ends Source's reads.
    writeEnd.Close();
    if (!started) {
        Stop();
        return false;
    }
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    // SilenceBefore turns a negative start into samples of silence; Feed converts them to bytes.
    silence_ = SilenceBefore(startMicroseconds);
    startedAt_ = startedAt;
    frequency_ = frequency;
    // Started last: Feed reads device_, pipe_, events, silence_ and frequency_, which must all be
    // set by now.
    thread_ = std::thread([this] { Feed(); });
    return true;
}

void SoundPlayer::Feed() {
    // The buffers and headers live on this thread's stack and are all unprepared before Feed
    // returns, so the device never keeps a pointer into them.
    std::vector<std::vector<char>> buffers(kBufferCount, std::vector<char>(kBufferBytes));
    WAVEHDR headers[kBufferCount] = {};
    for (int i = 0; i < kBufferCount; ++i) {
        headers[i].lpData = buffers[static_cast<size_t>(i)].data();
        headers[i].dwBufferLength = kBufferBytes;
        waveOutPrepareHeader(device_, &headers[i], sizeof(WAVEHDR));
    }
    // Silence is counted in samples, the pipe in bytes, so the count is scaled by four.
    Source source{pipe_, silence_ * kBytesPerSample};

    // FFmpeg takes a moment to start; the picture has not waited for it.
    std::vector<char> first(kBufferBytes);
    // The first buffer is read before lateness is measured, so the time the encoder takes to start
    // counts as lateness and is dropped. Say late is 3000 bytes and the first read gave 19200:
    // 3000 are dropped from its front and 16200 remain. If late were 25000, all 19200 go and Skip
    // throws away 5800 more, leaving no first buffer.
    DWORD firstBytes = source.Fill(first.data(), kBufferBytes);
    const int64_t late = SamplesToSkip(Now(frequency_) - startedAt_.load()) * kBytesPerSample;
    const int64_t dropped = std::min<int64_t>(late, firstBytes);
    firstBytes -= static_cast<DWORD>(dropped);
    if (late > dropped) source.Skip(late - dropped);
    bool haveFirst = firstBytes > 0;

    // Headers are used round-robin; the device returns them in the order written, so the next one
    // to refill is always the oldest.
    for (int next = 0; WaitForSingleObject(stop_, 0) != WAIT_OBJECT_0; next = (next + 1) % kBufferCount) {
        WAVEHDR& header = headers[next];
        // One event signal can stand for several returned buffers, so the header's own flag is
        // checked again after each wake.
        while (header.dwFlags & WHDR_INQUEUE) {
            const HANDLE waits[2] = {stop_, bufferDone_};
            if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) break;
        }
        // The inner wait may have ended on stop_, so the check is repeated before anything is
        // written.
        if (WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0) break;
        DWORD bytes = 0;
        if (haveFirst) {
            std::memcpy(header.lpData, first.data() + dropped, firstBytes);
            bytes = firstBytes + source.Fill(header.lpData + firstBytes, kBufferBytes - firstBytes);
            haveFirst = false;
        } else {
            bytes = source.Fill(header.lpData, kBufferBytes);
        }
        // Nothing read means the sound has ended; the loop stops feeding and lets what is queued
        // play out.
        if (bytes == 0) break;
        // Rounded down to whole sample frames, so a partial frame at the end is never played:
        // 19199 bytes become 19196.
        header.dwBufferLength = bytes - bytes % kBytesPerSample;
        waveOutWrite(device_, &header, sizeof(WAVEHDR));
    }
    // What is queued plays out unless a stop came; then the headers go.
    while (WaitForSingleObject(stop_, 0) != WAIT_OBJECT_0) {
        bool queued = false;
        for (const WAVEHDR& header : headers) queued = queued || (header.dwFlags & WHDR_INQUEUE);
        if (!queued) break;
        const HANDLE waits[2] = {stop_, bufferDone_};
        WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    }
    // Returns any buffer still queued after a stop, since an unprepare of a queued header fails.
    waveOutReset(device_);
    for (WAVEHDR& header : headers) waveOutUnprepareHeader(device_, &header, sizeof(WAVEHDR));
}

void SoundPlayer::Stop() {
    // Set before the join so Feed's waits and polls end.
    if (stop_) SetEvent(stop_);
    // FFmpeg's end closes the pipe, which ends a read the thread waits in.
    if (process_) TerminateProcess(process_, 1);
    // Joined before the pipe, device and events are closed, because Feed uses all of them until it
    // returns.
    if (thread_.joinable()) thread_.join();
    if (process_) {
        // Waits at most five seconds for the terminated process to finish before its handle is
        // closed.
        WaitForSingleObject(process_, 5000);
        CloseHandle(process_);
        process_ = nullptr;
    }
    if (pipe_) CloseHandle(pipe_);
    pipe_ = nullptr;
    if (device_) {
        waveOutReset(device_);
        waveOutClose(device_);
    }
    device_ = nullptr;
    if (bufferDone_) CloseHandle(bufferDone_);
    if (stop_) CloseHandle(stop_);
    // Every handle is cleared, so a second Stop, or the destructor's, does nothing.
    bufferDone_ = stop_ = nullptr;
}
