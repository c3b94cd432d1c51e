#include "view/Playback.h"

#include <atomic>
#include <string>
#include <thread>

#include "app/AppGlobals.h"
#include "app/MainControls.h"
#include "app/SoundChoice.h"
#include "export/ExportJob.h"
#include "export/ExportOptions.h"
#include "sequence/FrameNumbers.h"
#include "view/PlaybackClock.h"
#include "view/PlaybackKeys.h"
#include "view/PreviewMessages.h"
#include "view/PreviewPanel.h"
#include "view/SoundPlayer.h"
#include "view/Timeline.h"
#include "view/TimelineKeys.h"

namespace {

int64_t Now(const LARGE_INTEGER& frequency) {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    // Microseconds, split so that a long uptime cannot overflow the product.
    return counter.QuadPart / frequency.QuadPart * 1000000 +
           counter.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

// A thread that wakes at the start of every frame time and posts a tick to
// the panel. It only says "look at the clock": the window works out the
// frame due from the time elapsed, so a tick handled late skips frames
// rather than stretching playback. A tick not yet handled is not posted
// again, so a busy window never finds a queue of stale ticks.
class Ticker {
public:
    ~Ticker() { Stop(); }

    void Start(HWND target, FrameRate rate, LARGE_INTEGER frequency, int64_t startMicroseconds) {
        Stop();
        stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!stop_) return;
        pending_ = false;
        thread_ = std::thread([=] { Run(target, rate, frequency, startMicroseconds); });
    }

    void Stop() {
        if (!stop_) return;
        SetEvent(stop_);
        if (thread_.joinable()) thread_.join();
        CloseHandle(stop_);
        stop_ = nullptr;
    }

    void Handled() { pending_ = false; }

private:
    void Run(HWND target, FrameRate rate, LARGE_INTEGER frequency, int64_t start) {
        int64_t frameTime = 1;
        for (;;) {
            const int64_t wait = start + FrameTimeStart(rate, frameTime) - Now(frequency);
            const DWORD waitMs = wait > 0 ? static_cast<DWORD>((wait + 999) / 1000) : 0;
            if (WaitForSingleObject(stop_, waitMs) == WAIT_OBJECT_0) return;
            if (!pending_.exchange(true) && !PostMessageW(target, WM_PLAYBACK_TICK, 0, 0)) pending_ = false;
            frameTime = std::max(frameTime + 1, FrameTimesElapsed(rate, Now(frequency) - start) + 1);
        }
    }

    HANDLE stop_ = nullptr;
    std::thread thread_;
    std::atomic<bool> pending_{false};
};

struct Playing {
    bool on = false;
    FrameRate rate;
    std::wstring rateLabel;
    int32_t start = 0, in = 0, out = 0;
    int32_t due = 0;  // the frame of the current frame time
    LARGE_INTEGER frequency{};
    int64_t startMicroseconds = 0;
    DroppedFrames dropped;
    std::wstring statusBefore;  // restored at the stop
    std::wstring statusShown;   // what playback last wrote
    int64_t loop = 0;           // how many times the range has run through
    // At the end of a loop with frames of the range still being cached:
    // the last frame stays until they all are, and the next loop starts
    // then, at full rate. holdUntil is that loop's first frame time.
    bool holding = false;
    int64_t holdUntil = 0;
    bool soundMissing = false;  // a sound is chosen, and no device plays it
};

Playing playback;
Ticker ticker;
SoundPlayer soundPlayer;

// The chosen sound from the frame at index on, its clock beginning at
// clockStart (microseconds of the playback clock); false when it cannot play.
bool StartSound(int32_t index, int64_t clockStart) {
    const SoundTrack& sound = ChosenSound();
    if (!sound.Attached()) return true;
    const int64_t at = SoundMicrosecondsAt(NumberOfFrame(currentSequence, index), currentSequence.firstNumber,
                                           sound.offsetFrames, playback.rate);
    return soundPlayer.Start(encoderPath, sound.path, at, clockStart, playback.frequency);
}

// Each time the range starts over, the sound starts over with it.
void FollowLoop(int64_t frameTime) {
    const int64_t length = std::max<int64_t>(1, int64_t{playback.out} - playback.in + 1);
    const int64_t offset = std::max<int64_t>(0, int64_t{playback.start} - playback.in);
    const int64_t loop = (offset + frameTime) / length;
    if (loop == playback.loop || playback.soundMissing) return;
    playback.loop = loop;
    const int64_t loopStart = loop * length - offset;
    StartSound(playback.in, playback.startMicroseconds + FrameTimeStart(playback.rate, loopStart));
}

std::wstring StatusText() {
    wchar_t text[512] = {};
    if (statusLabel) GetWindowTextW(statusLabel, text, 512);
    return text;
}

// Written only while the line still shows playback's own text: an export's
// progress, or a load's outcome, is never covered.
void ShowPlayingStatus() {
    const std::wstring text = PlayingStatusText(playback.rateLabel, playback.dropped.Count(), playback.soundMissing,
                                                PreviewRangeCachedPercent());
    if (text == playback.statusShown || StatusText() != playback.statusShown) return;
    SetWindowTextW(statusLabel, text.c_str());
    playback.statusShown = text;
}

void ShowPlaybackFrame(int32_t frame) {
    playback.due = frame;
    currentFrame = frame;
    LoadPreviewFrame(frame);
    if (PreviewShownFrame() == frame) playback.dropped.MarkShown();
    ShowFrameLabels();
    if (timelineControl) InvalidateRect(timelineControl, nullptr, FALSE);
}

void StartPlayback() {
    if (playback.on || !currentSequence.loaded || currentSequence.frameCount <= 1) return;
    // An export keeps the status line for its progress and the processor
    // for FFmpeg; playback waits until it is over.
    if (IsExportRunning()) return;
    const int32_t choice = ComboSelection(fpsCombo);
    const int32_t row = choice >= 0 && choice < kFpsCount ? choice : ExportOptions{}.fpsIndex;
    playback.rate = ParseFrameRate(FrameRateArgument(row));
    if (!playback.rate.Valid()) return;
    playback.rateLabel = fpsLabels[row];
    playback.in = rangeIn;
    playback.out = rangeOut;
    playback.start = PlaybackStartFrame(currentFrame, rangeIn, rangeOut);
    playback.dropped = DroppedFrames(false);
    playback.holding = false;
    playback.on = true;
    SetPreviewPlayback(true, playback.in, playback.out, playback.rate);
    ShowPlaybackFrame(playback.start);

    QueryPerformanceFrequency(&playback.frequency);
    playback.loop = 0;
    playback.soundMissing = !StartSound(playback.start, Now(playback.frequency));
    // The picture's clock starts once FFmpeg is on its way, and the sound
    // is held to the same start.
    playback.startMicroseconds = Now(playback.frequency);
    soundPlayer.AlignStart(playback.startMicroseconds);

    playback.statusBefore = StatusText();
    playback.statusShown =
        PlayingStatusText(playback.rateLabel, 0, playback.soundMissing, PreviewRangeCachedPercent());
    SetWindowTextW(statusLabel, playback.statusShown.c_str());

    ticker.Start(previewPanel, playback.rate, playback.frequency, playback.startMicroseconds);
}

}  // namespace

bool IsPlaybackRunning() { return playback.on; }

void StopPlayback() {
    if (!playback.on) return;
    ticker.Stop();
    soundPlayer.Stop();
    playback.on = false;
    playback.holding = false;
    SetPreviewPlayback(false, playback.in, playback.out, playback.rate);
    // The frame the user sees is where playback ends, even when a later one
    // was due and still being decoded.
    const int32_t shown = PreviewShownFrame();
    if (shown >= 0) currentFrame = shown;
    LoadPreviewFrame(currentFrame);
    ShowFrameLabels();
    if (timelineControl) InvalidateRect(timelineControl, nullptr, FALSE);
    if (StatusText() == playback.statusShown) SetWindowTextW(statusLabel, playback.statusBefore.c_str());
}

void ShutdownPlayback() {
    ticker.Stop();
    soundPlayer.Stop();
    playback.on = false;
}

bool HandlePlaybackKey(WPARAM virtualKey, LPARAM keyData) {
    const bool repeat = (keyData & (LPARAM{1} << 30)) != 0;
    switch (virtualKey) {
        case kKeySpace:
            if (repeat) return true;
            if (playback.on) StopPlayback();
            else StartPlayback();
            return true;
        case kKeyL: StartPlayback(); return true;
        case kKeyK: StopPlayback(); return true;
        case kKeyEscape:
            if (!playback.on) return false;
            StopPlayback();
            return true;
        default:
            if (IsTimelineKey(static_cast<uint32_t>(virtualKey))) StopPlayback();
            return false;
    }
}

// The cache has every frame it keeps: the clock starts again so that the
// loop held for begins now, and the ticker with it.
void EndHold() {
    playback.holding = false;
    playback.startMicroseconds = Now(playback.frequency) - FrameTimeStart(playback.rate, playback.holdUntil);
    ticker.Start(previewPanel, playback.rate, playback.frequency, playback.startMicroseconds);
}

void OnPlaybackTick() {
    ticker.Handled();
    if (!playback.on) return;
    if (!currentSequence.loaded || IsExportRunning()) {
        StopPlayback();
        return;
    }
    if (playback.holding) {
        if (!PreviewRangeSettled()) {
            ShowPlayingStatus();
            return;
        }
        EndHold();
    }
    int64_t frameTime = FrameTimesElapsed(playback.rate, Now(playback.frequency) - playback.startMicroseconds);
    if (frameTime <= playback.dropped.FrameTime()) return;
    // Frames decoded slower than they play (4K on a few cores) make the
    // first loop drop frames while the cache fills; rather than dropping
    // them again in every loop, playback waits on the last frame until the
    // range is held, and then plays it whole.
    const int64_t nextLoop =
        NextLoopFrameTime(playback.start, playback.in, playback.out, playback.dropped.FrameTime());
    if (frameTime >= nextLoop && !PreviewRangeSettled()) {
        playback.holding = true;
        playback.holdUntil = nextLoop;
        soundPlayer.Stop();
        frameTime = nextLoop - 1;
        if (frameTime <= playback.dropped.FrameTime()) {
            ShowPlayingStatus();
            return;
        }
    }
    playback.dropped.Reach(frameTime);
    FollowLoop(frameTime);
    ShowPlaybackFrame(PlaybackFrameAt(playback.start, playback.in, playback.out, frameTime));
    ShowPlayingStatus();
}

void OnPreviewFrameShown(int32_t frame) {
    if (!playback.on || frame != playback.due) return;
    playback.dropped.MarkShown();
}
