#include "view/Timeline.h"

#include <windowsx.h>
#include <oleacc.h>

#include <string>
#include <utility>
#include <vector>

#include "app/AppGlobals.h"
#include "app/ControlIds.h"
#include "app/KeyboardRules.h"
#include "app/MainControls.h"
#include "appearance/GdiObjects.h"
#include "appearance/WindowDpi.h"
#include "appearance/WindowChrome.h"
#include "view/AccessibleObject.h"
#include "view/Playback.h"
#include "view/PlaybackCache.h"
#include "view/PreviewPanel.h"
#include "view/RangeText.h"
#include "view/TimelineGeometry.h"

int32_t currentFrame = 0;
int32_t rangeIn = 0;
int32_t rangeOut = 0;

namespace {

// The red of the missing-frame ticks: dark enough to stand out
// on the Light and Retro greys, bright enough on the Dark and Midnight blacks.
const COLORREF kMissingFrameRed = RGB(0xE0, 0x20, 0x20);

DragMode dragMode = DragNone;
// True while this file writes the range fields itself, so that their EN_CHANGE
// does not come back as a typed range.
bool updatingRangeEdits = false;

// The timeline's N: the frame count of a loaded sequence, 1 without one.
int32_t TimelineFrameCount() { return currentSequence.loaded ? currentSequence.frameCount : 1; }

// Markers, mouse and keys exist only for a loaded sequence of several frames.
bool TimelineActive() { return currentSequence.loaded && currentSequence.frameCount > 1; }

TimelineState ReadState() { return TimelineState{currentFrame, rangeIn, rangeOut}; }

void WriteState(const TimelineState& state) {
    currentFrame = state.currentFrame;
    rangeIn = state.rangeIn;
    rangeOut = state.rangeOut;
}

void InvalidateTimeline(HWND window) {
    if (window) InvalidateRect(window, nullptr, FALSE);
}

void SetText(HWND control, const std::wstring& text) {
    if (control) SetWindowTextW(control, text.c_str());
}

int32_t ClientWidth(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return client.right - client.left;
}

// What the window owes the user after the state changed.
void ShowChange(HWND window, const TimelineChange& change) {
    if (change.rangeChanged) ShowRangeInEdits();
    if (change.frameChanged) {
        LoadPreviewFrame(currentFrame);
        ShowFrameLabels();
    }
    InvalidateTimeline(window);
}

// Ends a drag, whatever ended it. dragMode is cleared before the capture is
// released, so the WM_CAPTURECHANGED that ReleaseCapture sends finds nothing
// left to end.
void EndDrag(HWND window) {
    if (dragMode == DragNone) return;
    dragMode = DragNone;
    if (window && GetCapture() == window) ReleaseCapture();
}

void FillEdges(HDC dc, const EdgeRect& edges, HBRUSH brush) {
    const RECT rect{edges.left, edges.top, edges.right, edges.bottom};
    FillRect(dc, &rect, brush);
}

void DrawMarker(HDC dc, const MarkerPolygon& polygon) {
    POINT points[5];
    for (size_t i = 0; i < polygon.size(); ++i) points[i] = POINT{polygon[i].x, polygon[i].y};
    Polygon(dc, points, 5);
}

LRESULT OnTimelinePaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return 0;
    RECT client;
    GetClientRect(window, &client);
    const ThemePalette& palette = CurrentPalette();
    const int dpi = DpiOfWindow(window);
    const TimelineShapes shapes =
        LayOutTimeline(client.right, client.bottom, ReadState(), TimelineFrameCount(), TimelineActive(), dpi);

    ScopedBrush background(CreateSolidBrush(static_cast<COLORREF>(palette.background)));
    ScopedBrush border(CreateSolidBrush(static_cast<COLORREF>(palette.border)));
    FillRect(dc, &client, background.Get());
    FillEdges(dc, shapes.track, border.Get());

    if (shapes.showMarkers) {
        ScopedBrush accent(CreateSolidBrush(static_cast<COLORREF>(palette.accent)));
        ScopedPen accentPen(CreatePen(PS_SOLID, 1, static_cast<COLORREF>(palette.accent)));
        ScopedBrush highlight(CreateSolidBrush(static_cast<COLORREF>(palette.highlight)));
        FillEdges(dc, shapes.band, accent.Get());
        // The frames held for playback, in the progress bar's colour: how
        // far the cache has filled.
        std::vector<std::pair<int32_t, int32_t>> runs;
        for (const FrameRun& run : RunsOfFrames(PreviewCachedFrames())) runs.emplace_back(run.first, run.last);
        ScopedBrush cached(CreateSolidBrush(static_cast<COLORREF>(palette.progressBar)));
        for (const EdgeRect& band : CachedFrameBands(client.right, client.bottom, TimelineFrameCount(), runs, dpi))
            FillEdges(dc, band, cached.Get());
        ScopedBrush red(CreateSolidBrush(kMissingFrameRed));
        for (const EdgeRect& tick :
             MissingFrameTicks(client.right, client.bottom, TimelineFrameCount(), currentMissingFrames, dpi)) {
            FillEdges(dc, tick, red.Get());
        }
        {
            SelectedObject brush(dc, accent.Get());
            SelectedObject pen(dc, accentPen.Get());
            DrawMarker(dc, shapes.inMarker);
            DrawMarker(dc, shapes.outMarker);
        }
        FillEdges(dc, shapes.playhead, highlight.Get());
    }
    // Reached with Tab, the timeline says so as every focused control does.
    if (GetFocus() == window) {
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &client);
    }
    EndPaint(window, &paint);
    return 0;
}

LRESULT OnTimelineSetCursor(HWND window, WPARAM wParam, LPARAM lParam) {
    if (TimelineActive()) {
        POINT cursor;
        if (GetCursorPos(&cursor) && ScreenToClient(window, &cursor)) {
            const int dpi = DpiOfWindow(window);
            const TimelineHit hit =
                HitTestTimeline(cursor.x, ReadState(), TimelineFrameCount(), TrackLength(ClientWidth(window), dpi), dpi);
            if (hit != TimelineHit::Track) {
                SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
                return TRUE;
            }
        }
    }
    return DefWindowProcW(window, WM_SETCURSOR, wParam, lParam);
}

LRESULT OnTimelineButtonDown(HWND window, WPARAM wParam, LPARAM lParam) {
    if (!TimelineActive()) return 0;
    const int32_t x = GET_X_LPARAM(lParam);
    const int dpi = DpiOfWindow(window);
    const TimelineHit hit =
        HitTestTimeline(x, ReadState(), TimelineFrameCount(), TrackLength(ClientWidth(window), dpi), dpi);
    StopPlayback();
    dragMode = DragModeFor(hit);
    SetCapture(window);
    // The press itself is the first position of the drag: a press on the track
    // jumps the playhead there, a press on a marker moves the marker.
    SendMessageW(window, WM_MOUSEMOVE, wParam, lParam);
    return 0;
}

LRESULT OnTimelineMouseMove(HWND window, LPARAM lParam) {
    if (dragMode == DragNone) return 0;
    if (!TimelineActive()) {
        // The sequence went away under the drag (a failed load).
        EndDrag(window);
        return 0;
    }
    // Signed: with the mouse captured, positions left of the window are negative.
    const int32_t x = GET_X_LPARAM(lParam);
    const int dpi = DpiOfWindow(window);
    TimelineState state = ReadState();
    const TimelineChange change =
        DragTo(state, dragMode, FrameAtX(x, TimelineFrameCount(), TrackLength(ClientWidth(window), dpi), dpi));
    WriteState(state);
    ShowChange(window, change);
    return 0;
}

LRESULT OnTimelineButtonUp(HWND window) {
    EndDrag(window);
    return 0;
}

// The capture was taken away without a button release here (another window,
// a message box, Alt+Tab): the drag is over, or the next mouse move would
// still drag a marker with the button up.
LRESULT OnTimelineCaptureChanged(HWND window, LPARAM lParam) {
    if (reinterpret_cast<HWND>(lParam) != window) dragMode = DragNone;
    return 0;
}

bool FocusIsInTextField() {
    const HWND focus = GetFocus();
    if (!focus) return false;
    return focus == rangeStartEdit || focus == rangeEndEdit || focus == fileEdit;
}

std::wstring ReadFieldText(HWND field) {
    wchar_t buffer[32] = {};
    if (field) GetWindowTextW(field, buffer, 32);
    return buffer;
}

}  // namespace

namespace {

// What a screen reader hears of the timeline, read at each question: a
// slider whose value is the frame shown, by its own number and its place,
// and whose description is the range.
AccessibleFacts TimelineFacts(HWND) {
    AccessibleFacts facts;
    facts.name = AccessibleNameOf(kIdTimeline);
    facts.role = ROLE_SYSTEM_SLIDER;
    if (!currentSequence.loaded) {
        facts.value = kNoSequenceText;
        return facts;
    }
    facts.value = FramePositionText(NumberOfFrame(currentSequence, currentFrame), currentFrame,
                                    currentSequence.frameCount);
    facts.description =
        RangeDescriptionText(NumberOfFrame(currentSequence, rangeIn), NumberOfFrame(currentSequence, rangeOut));
    return facts;
}

LRESULT OnTimelineGetObject(HWND window, WPARAM wParam, LPARAM lParam) {
    const LRESULT answer = AnswerGetObject(window, wParam, lParam, TimelineFacts);
    return answer != 0 ? answer : DefWindowProcW(window, WM_GETOBJECT, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK TimelineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: return OnTimelinePaint(window);
        case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel
        case WM_SETCURSOR: return OnTimelineSetCursor(window, wParam, lParam);
        case WM_LBUTTONDOWN: return OnTimelineButtonDown(window, wParam, lParam);
        case WM_MOUSEMOVE: return OnTimelineMouseMove(window, lParam);
        case WM_LBUTTONUP: return OnTimelineButtonUp(window);
        case WM_CAPTURECHANGED: return OnTimelineCaptureChanged(window, lParam);
        case WM_SETFOCUS:
        case WM_KILLFOCUS: InvalidateTimeline(window); return 0;
        case WM_GETOBJECT: return OnTimelineGetObject(window, wParam, lParam);
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

void ShowFrameLabels() {
    // A screen reader following the timeline reads its new value.
    if (timelineControl) NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, timelineControl, OBJID_CLIENT, CHILDID_SELF);
    if (currentSequence.loaded) {
        SetText(frameLabel, FrameLabelText(NumberOfFrame(currentSequence, currentFrame)));
        SetText(counterLabel, CounterLabelText(currentFrame, currentSequence.frameCount));
    } else {
        SetText(frameLabel, kNoSequenceText);
        SetText(counterLabel, L"");
    }
}

void ShowRangeInEdits() {
    if (!currentSequence.loaded) return;
    updatingRangeEdits = true;
    SetText(rangeStartEdit, FrameNumberText(NumberOfFrame(currentSequence, rangeIn)));
    SetText(rangeEndEdit, FrameNumberText(NumberOfFrame(currentSequence, rangeOut)));
    updatingRangeEdits = false;
}

void ApplyRangeEdits() {
    if (updatingRangeEdits || dragMode != DragNone || !currentSequence.loaded) return;
    const int64_t from = ParseRangeNumber(ReadFieldText(rangeStartEdit));
    const int64_t to = ParseRangeNumber(ReadFieldText(rangeEndEdit));
    TimelineState state = ReadState();
    ApplyTypedRange(state, currentSequence, from, to);
    WriteState(state);
    // The typed text stays as it is, even when it was clamped.
    InvalidateTimeline(timelineControl);
}

bool HandleTimelineKey(WPARAM virtualKey) {
    if (FocusIsInTextField() || !TimelineActive()) return false;
    TimelineState state = ReadState();
    const TimelineChange change = ApplyTimelineKey(state, static_cast<uint32_t>(virtualKey), TimelineFrameCount());
    if (!change.handled) return false;
    WriteState(state);
    if (change.rangeChanged || change.frameChanged) ShowChange(timelineControl, change);
    return true;
}

void ResetTimeline() {
    // A drag over the sequence that was replaced has nothing left to move.
    EndDrag(timelineControl);
    WriteState(ResetTimelineState(TimelineFrameCount()));
    InvalidateTimeline(timelineControl);
    // Not guarded by updatingRangeEdits: each write comes back through
    // ApplyRangeEdits, which maps the two numbers onto the new sequence.
    SetText(rangeStartEdit, std::to_wstring(currentSequence.firstNumber));
    SetText(rangeEndEdit, std::to_wstring(currentSequence.lastNumber));
    ForgetPreviewFrames();
    LoadPreviewFrame(0);
    ShowFrameLabels();
}
