#include "view/PreviewPanel.h"

#include <oleacc.h>

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <thread>
#include <vector>

#include "app/AppGlobals.h"
#include "app/KeyboardRules.h"
#include "app/LayerList.h"
#include "app/MainControls.h"
#include "appearance/GdiObjects.h"
#include "appearance/WindowChrome.h"
#include "appearance/WindowDpi.h"
#include "export/ExportJob.h"
#include "export/ExportOptions.h"
#include "view/AccessibleObject.h"
#include "view/DecodeWorkers.h"
#include "view/FrameCache.h"
#include "view/FrameDecodeCommand.h"
#include "view/FrameImage.h"
#include "view/Playback.h"
#include "view/PlaybackCache.h"
#include "view/PreviewGeometry.h"
#include "view/PreviewMessages.h"
#include "view/PreviewValue.h"
#include "view/ReadAhead.h"
#include "view/TimelineGeometry.h"

namespace {

// What the preview may hold while the user browses: the frames it keeps,
// scaled for the panel, and what its workers are decoding. Playback raises
// the cache to the size chosen in Options. About 17 frames of a full-HD sequence at
// the window's first size (most of the budget goes to the decodes, which
// for EXR and TGA happen in this process too).
constexpr size_t kPreviewMemoryBytes = 64u * 1024u * 1024u;
constexpr size_t kSmallestCacheBytes = 16u * 1024u * 1024u;
// Frame changes closer together than this are a user stepping quickly (a key
// held down), who is looked further ahead for.
constexpr ULONGLONG kMovingMs = 250;

// Everything the cached frames were made for. When any of it changes they
// are useless: they are scaled to the panel's size, blended over the
// backing the alpha handling asks for, and show the chosen EXR layer.
struct FrameKey {
    uint64_t sequence = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t alpha = 0;
    int32_t checkerCell = kCheckerCellSize;
    std::string exrLayer;  // empty: the file's default

    bool operator==(const FrameKey& other) const {
        return sequence == other.sequence && width == other.width && height == other.height &&
               alpha == other.alpha && checkerCell == other.checkerCell && exrLayer == other.exrLayer;
    }
};

FrameCache cache(kPreviewMemoryBytes);
DecodeWorkers workers;
FrameKey frameKey;
// Bumped with every change of frameKey; results of older generations are
// dropped when they arrive.
uint64_t generation = 1;
uint64_t sequenceStamp = 1;

int32_t wantedFrame = -1;  // the frame asked for last
// Nothing was on screen when frames were asked for last: only the wanted one
// was, so that it has the processor to itself, and the rest follow it.
bool readAheadHeld = false;
int32_t lastStep = 1;      // the way the user moved last
ULONGLONG lastChangeMs = 0;
bool moving = false;
bool wantedFailed = false;
std::wstring wantedProblem;  // why the wanted frame failed
bool playing = false;
int32_t playIn = 0, playOut = 0;
FrameRate playRate;
// Frames of this generation that failed to decode: playback does not wait
// for them to be held, nor asks for them again while it runs.
std::unordered_set<int32_t> failedFrames;
// The cache has the size chosen in Options and keeps the frames of the
// range played last (cleared with the generation).
bool rangeKept = false;
// Of the cache while it keeps a range: frames it holds at all beyond the kept ones.
int32_t justInTimeRoom = 0;
// A running average of how long one frame takes to decode, in milliseconds.
double decodeMsAverage = 0;

// On screen. The pixels may be of an older generation (the panel was resized
// or the backing changed) and are then stretched until the new ones arrive.
FrameCache::Frame shownPixels;
int32_t shownFrame = -1;
uint64_t shownGeneration = 0;
std::wstring shownPath;
int32_t paintedFrame = -1;

// The status line while it names a frame that cannot be shown, and what it
// said before, which comes back once a frame shows again.
std::wstring problemStatus;
std::wstring statusBeforeProblem;

FrameKey CurrentKey() {
    FrameKey key;
    key.sequence = sequenceStamp;
    if (previewPanel) {
        RECT client;
        GetClientRect(previewPanel, &client);
        key.width = client.right - client.left;
        key.height = client.bottom - client.top;
        key.checkerCell = CheckerCellSize(DpiOfWindow(previewPanel));
    }
    key.alpha = appSettings.alphaIndex;
    key.exrLayer = ChosenExrLayer();
    return key;
}

bool SequenceShowable() { return currentSequence.loaded && !currentSequence.framePaths.empty(); }

size_t FrameBytesEstimate() {
    const PixelRect fit =
        FitImageInPanel(currentSequence.imageWidth, currentSequence.imageHeight, frameKey.width, frameKey.height);
    const size_t bytes = static_cast<size_t>(std::max(fit.width, 1)) * static_cast<size_t>(std::max(fit.height, 1)) * 4;
    // An unknown size is taken as a full panel.
    if (fit.width <= 0 || fit.height <= 0)
        return static_cast<size_t>(std::max(frameKey.width, 1)) * static_cast<size_t>(std::max(frameKey.height, 1)) * 4;
    return bytes;
}

int WorkerCount() {
    // FFmpeg decodes spend much of their time starting a process, so more
    // threads than cores still help; GDI+ decodes keep both cores busy.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    return static_cast<int>(std::min(cores, 4u));
}

// While GDI+ decodes a frame it holds about three full-size copies of it
// (the codec's picture, the bitmap, the locked pixels; measured under Wine
// as the working set while playing). An EXR frame read here takes less: a
// scanline file its bytes and a block or two of its lines, a tiled file its
// bytes and the reader's channels (8 bytes a pixel for half RGBA); a TGA
// frame the file and its 8-bit picture. Frames the reader declines go to
// FFmpeg, whose runs fill up to seven panel-sized frames a worker here:
// less than three full-size ones while the panel is smaller than the frames.
size_t DecodeReserveBytes() {
    if (!SequenceShowable()) return 0;
    const size_t frame = size_t{currentSequence.imageWidth} * currentSequence.imageHeight * 4;
    return static_cast<size_t>(WorkerCount()) * 3 * frame;
}

size_t PlaybackCacheBudget() {
    const uint64_t bytes = PlaybackCacheBytes(appSettings.playbackCacheRow, PhysicalMemoryBytes());
    return static_cast<size_t>(std::min<uint64_t>(bytes, std::numeric_limits<size_t>::max()));
}

// The playing range is kept within the size chosen in Options: all of it
// when it fits, otherwise as much as fits, spread over it.
void KeepPlayingRange() {
    const int32_t length = playOut - playIn + 1;
    const size_t budget = PlaybackCacheBudget();
    const RangeCachePlan plan = PlanRangeCache(length, budget, FrameBytesEstimate());
    cache.Keep(playIn, length, plan.kept);
    cache.SetBudget(budget);
    justInTimeRoom = plan.fits - plan.kept;
    rangeKept = true;
}

void InvalidateTimeline() {
    if (timelineControl) InvalidateRect(timelineControl, nullptr, FALSE);
}

// True when the cached frames had to go.
bool KeepKeyCurrent() {
    const FrameKey key = CurrentKey();
    if (key == frameKey) return false;
    frameKey = key;
    ++generation;
    cache.Clear();
    failedFrames.clear();
    cache.Keep(0, 0, 0);
    rangeKept = false;
    const size_t reserve = DecodeReserveBytes();
    cache.SetBudget(reserve + kSmallestCacheBytes < kPreviewMemoryBytes ? kPreviewMemoryBytes - reserve
                                                                         : kSmallestCacheBytes);
    // Resized while playing: the range is filled again at the new size.
    if (playing) KeepPlayingRange();
    workers.Replace({}, generation);
    InvalidateTimeline();
    return true;
}

void StartWorkersOnce() {
    if (workers.Running() || !previewPanel) return;
    workers.Start(previewPanel, WM_PREVIEW_DECODED, WorkerCount());
}

// Hands the workers the frames to have ready, most wanted first, and marks
// them as used from the last to the first, so that the cache, when full,
// drops frames already passed rather than frames about to be shown.
void RequestFrames() {
    if (!SequenceShowable() || wantedFrame < 0) return;
    StartWorkersOnce();
    ReadAheadInput input;
    input.current = wantedFrame;
    input.frameCount = static_cast<int32_t>(currentSequence.framePaths.size());
    input.step = lastStep;
    input.playing = playing;
    input.rangeIn = playIn;
    input.rangeOut = playOut;
    // One frame of the budget is left for the frame on screen. Playing, the
    // whole range is looked at: what is not held yet is decoded for the next
    // loops, as far as the cache keeps it.
    const size_t fits = cache.Budget() / FrameBytesEstimate();
    input.maxFrames = playing ? playOut - playIn + 1
                              : static_cast<int32_t>(std::min<size_t>(fits > 1 ? fits - 1 : 1, 100000));
    input.ahead = moving ? kBrowseAheadMoving : kBrowseAheadIdle;
    readAheadHeld = !shownPixels && !playing;
    const std::vector<int32_t> plan = readAheadHeld ? std::vector<int32_t>{wantedFrame} : PlanReadAhead(input);

    std::vector<DecodeJob> jobs;
    for (auto frame = plan.rbegin(); frame != plan.rend(); ++frame) cache.Find(*frame);
    const size_t lead = playing ? static_cast<size_t>(PlaybackLead(decodeMsAverage, playRate)) : 0;
    // Frames due too soon to be shown in time are still decoded when the
    // cache keeps them, after the others: the next loop shows them.
    std::vector<int32_t> order;
    std::vector<int32_t> keptTooSoon;
    int32_t justInTime = 0;
    for (size_t position = 0; position < plan.size(); ++position) {
        const int32_t frame = plan[position];
        if (cache.Contains(frame)) continue;
        if (!playing) {
            order.push_back(frame);
            continue;
        }
        const bool kept = cache.IsKept(frame);
        if (failedFrames.count(frame) != 0) continue;
        if (position < lead) {
            if (kept) keptTooSoon.push_back(frame);
            continue;
        }
        // Frames the cache does not keep are decoded only as far ahead as
        // it has room for them beside the kept ones.
        if (!kept && justInTime++ >= std::max(justInTimeRoom, 1)) continue;
        order.push_back(frame);
    }
    order.insert(order.end(), keptTooSoon.begin(), keptTooSoon.end());
    for (const int32_t frame : order) {
        DecodeJob job;
        job.generation = generation;
        job.index = frame;
        job.request.framePath = currentSequence.framePaths[static_cast<size_t>(frame)];
        job.request.encoderPath = encoderPath;
        job.request.panelWidth = frameKey.width;
        job.request.panelHeight = frameKey.height;
        job.request.imageWidthHint = currentSequence.imageWidth;
        job.request.imageHeightHint = currentSequence.imageHeight;
        job.request.backing = PreviewBacking{frameKey.alpha, frameKey.checkerCell};
        job.request.exrLayer = frameKey.exrLayer;
        jobs.push_back(std::move(job));
    }
    workers.Replace(std::move(jobs), generation);
}

// What a screen reader hears of the panel, as PaintPreview draws it: the
// frame on screen, the frame being read while none is, or why none shows.
PreviewState ShownState() {
    PreviewState state;
    if (shownPixels) {
        state.showing = PreviewShowing::Frame;
        state.framePath = shownPath;
        state.width = static_cast<int32_t>(shownPixels->imageWidth);
        state.height = static_cast<int32_t>(shownPixels->imageHeight);
    } else if (SequenceShowable() && wantedFrame >= 0 &&
               static_cast<size_t>(wantedFrame) < currentSequence.framePaths.size()) {
        state.showing = wantedFailed ? PreviewShowing::Problem : PreviewShowing::Loading;
        state.framePath = currentSequence.framePaths[static_cast<size_t>(wantedFrame)];
        state.problem = wantedProblem;
    }
    return state;
}

AccessibleFacts PreviewFacts(HWND) {
    AccessibleFacts facts;
    facts.name = AccessibleNameOf(kIdPreview);
    facts.role = ROLE_SYSTEM_GRAPHIC;
    facts.value = PreviewValueText(ShownState());
    return facts;
}

LRESULT OnPreviewGetObject(HWND window, WPARAM wParam, LPARAM lParam) {
    const LRESULT answer = AnswerGetObject(window, wParam, lParam, PreviewFacts);
    return answer != 0 ? answer : DefWindowProcW(window, WM_GETOBJECT, wParam, lParam);
}

// A screen reader following the panel hears each new value once.
void AnnouncePreviewValue() {
    static std::wstring announced;
    if (!previewPanel) return;
    std::wstring now = PreviewValueText(ShownState());
    if (now == announced) return;
    announced = std::move(now);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, previewPanel, OBJID_CLIENT, CHILDID_SELF);
}

void ForgetShown() {
    shownPixels.reset();
    shownFrame = -1;
    shownGeneration = 0;
    shownPath.clear();
}

std::wstring StatusText() {
    wchar_t text[512] = {};
    if (statusLabel) GetWindowTextW(statusLabel, text, 512);
    return text;
}

// An export's progress keeps the line; anything else gives way to the name
// of the frame that cannot be shown.
void ShowFrameProblem(int32_t frame, const std::wstring& problem) {
    if (!statusLabel || IsExportRunning()) return;
    const std::wstring path = currentSequence.framePaths[static_cast<size_t>(frame)];
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring text = FrameProblemStatus(slash == std::wstring::npos ? path : path.substr(slash + 1), problem);
    const std::wstring now = StatusText();
    if (now != problemStatus || problemStatus.empty()) statusBeforeProblem = now;
    problemStatus = text;
    SetWindowTextW(statusLabel, text.c_str());
}

void ClearFrameProblem() {
    if (problemStatus.empty()) return;
    if (statusLabel && StatusText() == problemStatus) SetWindowTextW(statusLabel, statusBeforeProblem.c_str());
    problemStatus.clear();
}

void Show(int32_t frame, FrameCache::Frame pixels) {
    ClearFrameProblem();
    shownPixels = std::move(pixels);
    shownFrame = frame;
    shownGeneration = generation;
    shownPath = currentSequence.framePaths[static_cast<size_t>(frame)];
    wantedFailed = false;
    if (previewPanel) InvalidateRect(previewPanel, nullptr, FALSE);
    AnnouncePreviewValue();
    OnPreviewFrameShown(frame);
}

LRESULT OnDecoded() {
    for (DecodeResult& result : workers.TakeResults()) {
        if (result.generation != generation || !SequenceShowable()) continue;
        if (result.index < 0 || static_cast<size_t>(result.index) >= currentSequence.framePaths.size()) continue;
        if (result.pixels) {
            failedFrames.erase(result.index);
            if (cache.Insert(result.index, result.pixels)) InvalidateTimeline();
            decodeMsAverage = decodeMsAverage > 0 ? 0.8 * decodeMsAverage + 0.2 * result.decodeMs : result.decodeMs;
        }
        if (!result.pixels) failedFrames.insert(result.index);
        if (result.index != wantedFrame) continue;
        if (result.pixels) {
            Show(result.index, std::move(result.pixels));
        } else {
            // A frame that fails is not held: asking for it again retries.
            ForgetShown();
            wantedFailed = true;
            wantedProblem = result.problem;
            AnnouncePreviewValue();
            ShowFrameProblem(result.index, result.problem);
            if (previewPanel) InvalidateRect(previewPanel, nullptr, FALSE);
        }
    }
    if (readAheadHeld && shownPixels) RequestFrames();
    return 0;
}

void DrawPlaceholder(HDC dc, RECT client, const ThemePalette& palette, const wchar_t* text) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(palette.mutedText));
    SelectedObject font(dc, normalFont);
    DrawTextW(dc, text, -1, &client, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

// The frame is already scaled and blended; drawing is one copy, stretched
// only while the panel's size and the frame's disagree.
void DrawFrame(HDC dc, const RECT& client, const PreviewPixels& pixels) {
    const PixelRect area =
        FitImageInPanel(pixels.imageWidth, pixels.imageHeight, client.right - client.left, client.bottom - client.top);
    if (area.width <= 0 || area.height <= 0 || pixels.argb.empty()) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -pixels.height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (area.width != pixels.width || area.height != pixels.height) SetStretchBltMode(dc, HALFTONE);
    StretchDIBits(dc, area.x, area.y, area.width, area.height, 0, 0, pixels.width, pixels.height, pixels.argb.data(),
                  &info, DIB_RGB_COLORS, SRCCOPY);
}

void PaintPreview(HDC dc, const RECT& client) {
    const ThemePalette& palette = CurrentPalette();
    FillSolid(dc, client, static_cast<COLORREF>(palette.previewBackground));
    if (shownPixels) {
        DrawFrame(dc, client, *shownPixels);
        paintedFrame = shownFrame;
        return;
    }
    paintedFrame = -1;
    // While the first frame of a sequence is being decoded the panel stays
    // empty rather than claiming that nothing is loaded.
    const bool decoding = SequenceShowable() && wantedFrame >= 0 && !wantedFailed;
    if (!decoding)
        DrawPlaceholder(dc, client, palette, SequenceShowable() && wantedFailed ? kFrameNotShownText : kNoSequenceText);
}

// Drawn in a memory bitmap and copied to the window in one go, so the window
// never shows the bare background between the fill and the image.
LRESULT OnPreviewPaint(HWND window) {
    // A new backing or theme reaches the panel as a repaint.
    if (KeepKeyCurrent()) RequestFrames();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return 0;
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;

    MemoryDc memory(dc);
    ScopedBitmap bitmap(memory && width > 0 && height > 0 ? CreateCompatibleBitmap(dc, width, height) : nullptr);
    if (bitmap) {
        SelectedObject target(memory.Get(), bitmap.Get());
        PaintPreview(memory.Get(), client);
        BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
               paint.rcPaint.bottom - paint.rcPaint.top, memory.Get(), paint.rcPaint.left, paint.rcPaint.top, SRCCOPY);
    } else {
        // Out of memory for the bitmap: the same picture, straight onto the window.
        PaintPreview(dc, client);
    }
    EndPaint(window, &paint);
    return 0;
}

LRESULT OnPreviewSize(HWND window) {
    if (KeepKeyCurrent()) RequestFrames();
    InvalidateRect(window, nullptr, FALSE);
    return 0;
}

}  // namespace

LRESULT CALLBACK PreviewPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: return OnPreviewPaint(window);
        case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel; erasing would only flicker
        case WM_SIZE: return OnPreviewSize(window);
        case WM_PREVIEW_DECODED: return OnDecoded();
        case WM_PLAYBACK_TICK: OnPlaybackTick(); return 0;
        case WM_PREVIEW_PAINTED_FRAME: return paintedFrame;
        case WM_GETOBJECT: return OnPreviewGetObject(window, wParam, lParam);
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

void LoadPreviewFrame(int32_t frameIndex) {
    if (!SequenceShowable()) return;
    const int32_t last = static_cast<int32_t>(currentSequence.framePaths.size() - 1);
    const int32_t frame = std::clamp(frameIndex, 0, last);
    KeepKeyCurrent();
    if (wantedFrame >= 0 && frame != wantedFrame) {
        lastStep = frame > wantedFrame ? 1 : -1;
        const ULONGLONG now = GetTickCount64();
        moving = now - lastChangeMs < kMovingMs;
        lastChangeMs = now;
    }
    wantedFrame = frame;
    const bool onScreen = shownPixels && shownFrame == frame && shownGeneration == generation;
    if (!onScreen) {
        wantedFailed = false;
        if (FrameCache::Frame pixels = cache.Find(frame)) Show(frame, std::move(pixels));
    }
    AnnouncePreviewValue();
    RequestFrames();
}

void RedecodePreviewFrame() { LoadPreviewFrame(wantedFrame >= 0 ? wantedFrame : 0); }

void ForgetPreviewFrames() {
    problemStatus.clear();
    ++sequenceStamp;
    KeepKeyCurrent();
    ForgetShown();
    wantedFrame = -1;
    wantedFailed = false;
    lastStep = 1;
    // With nothing on screen, stopping leaves the current frame where the
    // new sequence put it.
    StopPlayback();
    if (previewPanel) InvalidateRect(previewPanel, nullptr, FALSE);
    AnnouncePreviewValue();
}

void ReleasePreviewFrame() {
    ShutdownPlayback();
    workers.Stop();
    cache.Clear();
    ForgetShown();
    wantedFrame = -1;
}

const std::wstring& PreviewFramePath() { return shownPath; }

int32_t PreviewShownFrame() { return shownFrame; }

void SetPreviewPlayback(bool isPlaying, int32_t rangeIn, int32_t rangeOut, const FrameRate& rate) {
    playing = isPlaying;
    playIn = rangeIn;
    playOut = rangeOut;
    playRate = rate;
    if (isPlaying) KeepPlayingRange();
    InvalidateTimeline();
}

void ApplyPlaybackCacheSize() {
    if (!rangeKept) return;
    KeepPlayingRange();
    InvalidateTimeline();
}

bool PreviewRangeSettled() {
    if (!playing) return true;
    for (int32_t frame = playIn; frame <= playOut; ++frame) {
        if (cache.IsKept(frame) && !cache.Contains(frame) && failedFrames.count(frame) == 0) return false;
    }
    return true;
}

int32_t PreviewRangeCachedPercent() {
    if (!playing) return -1;
    int32_t held = 0;
    for (int32_t frame = playIn; frame <= playOut; ++frame) held += cache.Contains(frame) ? 1 : 0;
    return CachedPercent(held, playOut - playIn + 1);
}

std::vector<int32_t> PreviewCachedFrames() { return cache.Indexes(); }

uint64_t PhysicalMemoryBytes() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}
