/*
 * Holds the timeline's pure geometry and state rules, with no window calls: frame indexes are
 * spread evenly along a track inset by a DPI-scaled margin, x positions map back to the nearest
 * frame, and presses hit-test against the two range markers. Drags, keys and typed ranges change a
 * TimelineState the caller passes in and report what changed in a TimelineChange, which the window
 * code uses to decide what to redraw. LayOutTimeline and the tick and band builders turn a state
 * into rectangles and polygons. Sums run in 64 bits and are clamped to int32 when stored, so
 * extreme sizes never wrap.
 */
#include "view/TimelineGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "view/TimelineKeys.h"

namespace {

// Truncates toward zero, then clamps to lowest ... highest, so that no double
// outside the int32 range is ever converted (that would be undefined).
int32_t TruncateClamped(double value, int32_t lowest, int32_t highest) {
    const double truncated = std::trunc(value);
    // A comparison with NaN is false, so NaN takes the lower bound instead of reaching the cast.
    if (!(truncated >= lowest)) return lowest;  // also catches NaN
    if (truncated > highest) return highest;
    return static_cast<int32_t>(truncated);
}

// Sums in 64 bits: int32 coordinates near the limits must not wrap.
int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

EdgeRect Edges(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return EdgeRect{Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom)};
}

}  // namespace

// The gap kept clear at each end of the track, scaled for the window's DPI.
int32_t TrackMargin(int32_t dpi) { return ScaleForDpi(kTrackMargin, dpi); }

int32_t TrackLength(int32_t clientWidth, int32_t dpi) {
    // Can be zero or negative in a very narrow window; FrameAtX then answers frame 0.
    return Clamp32(int64_t{clientWidth} - 2 * int64_t{TrackMargin(dpi)});
}

int32_t TrackCentreY(int32_t clientHeight) { return clientHeight / 2; }

// Spreads frames evenly from offset 0 to trackLength: with 5 frames on 400 pixels, index 1 is at
// 100 and index 4 at 400; a single frame sits at 0.
int32_t TrackOffset(int32_t index, int32_t frameCount, int32_t trackLength) {
    if (frameCount <= 1) return 0;
    const double offset = static_cast<double>(index) / (static_cast<double>(frameCount) - 1.0) * trackLength;
    return TruncateClamped(offset, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

int32_t FrameAtX(int32_t x, int32_t frameCount, int32_t trackLength, int32_t dpi) {
    if (frameCount <= 1 || trackLength <= 0) return 0;
    // The inverse of TrackOffset, plus 0.5 to round to the nearest frame: margin 10, length 400, 5
    // frames, x 160 gives 150 / 400 × 4 + 0.5 = 2.0, frame 2, while x 150 gives 1.9, frame 1;
    // positions beyond either end clamp to the first or last frame.
    const double v = (static_cast<double>(x) - TrackMargin(dpi)) / trackLength * (static_cast<double>(frameCount) - 1.0) + 0.5;
    return TruncateClamped(v, 0, frameCount - 1);
}

TimelineHit HitTestTimeline(int32_t x, const TimelineState& state, int32_t frameCount, int32_t trackLength,
                            int32_t dpi) {
    const int64_t hx = int64_t{x} - TrackMargin(dpi);
    const int64_t grab = ScaleForDpi(kMarkerGrabDistance, dpi);
    const auto near = [&](int32_t index) {
        const int64_t distance = hx - TrackOffset(index, frameCount, trackLength);
        return distance >= -grab && distance <= grab;
    };
    // The in marker is tested first, so when both markers stand on the same frame a press within
    // reach takes the in marker.
    if (near(state.rangeIn)) return TimelineHit::InMarker;
    if (near(state.rangeOut)) return TimelineHit::OutMarker;
    return TimelineHit::Track;
}

DragMode DragModeFor(TimelineHit hit) {
    switch (hit) {
        case TimelineHit::InMarker: return DragIn;
        case TimelineHit::OutMarker: return DragOut;
        case TimelineHit::Track: return DragPlayhead;
    }
    // Reached only for a value outside the enum, which falls back to moving the playhead.
    return DragPlayhead;
}

TimelineChange DragTo(TimelineState& state, DragMode mode, int32_t frame) {
    TimelineChange change;
    switch (mode) {
        case DragIn:
            // The in marker stops at the out marker and the out marker at the in marker, so
            // rangeIn <= rangeOut holds through a drag; rangeChanged is reported even when the
            // marker did not move.
            state.rangeIn = std::min(frame, state.rangeOut);
            change.rangeChanged = true;
            break;
        case DragOut:
            state.rangeOut = std::max(frame, state.rangeIn);
            change.rangeChanged = true;
            break;
        case DragPlayhead:
            // The playhead reports a change only when it moves, so a drag within one frame does
            // not reload the preview.
            if (frame != state.currentFrame) {
                state.currentFrame = frame;
                change.frameChanged = true;
            }
            break;
        case DragNone:
            break;
    }
    return change;
}

TimelineChange ApplyTimelineKey(TimelineState& state, uint32_t virtualKey, int32_t frameCount) {
    TimelineChange change;
    // With one frame or none no key is handled, so the caller lets it go elsewhere.
    if (frameCount <= 1) return change;
    change.handled = true;
    switch (virtualKey) {
        case kKeyI:
            state.rangeIn = state.currentFrame;
            // Setting in past the out marker pushes out to the same frame, keeping in <= out; O
            // pulls in back in the same way.
            if (state.currentFrame > state.rangeOut) state.rangeOut = state.currentFrame;
            change.rangeChanged = true;
            break;
        case kKeyO:
            state.rangeOut = state.currentFrame;
            if (state.currentFrame < state.rangeIn) state.rangeIn = state.currentFrame;
            change.rangeChanged = true;
            break;
        case kKeyLeft:
            if (state.currentFrame > 0) {
                --state.currentFrame;
                change.frameChanged = true;
            }
            break;
        case kKeyRight:
            if (state.currentFrame < frameCount - 1) {
                ++state.currentFrame;
                change.frameChanged = true;
            }
            break;
        case kKeyHome:
            // Home and End report a change even when the playhead is already there.
            state.currentFrame = 0;
            change.frameChanged = true;
            break;
        case kKeyEnd:
            state.currentFrame = frameCount - 1;
            change.frameChanged = true;
            break;
        default:
            change.handled = false;
            break;
    }
    return change;
}

void ApplyTypedRange(TimelineState& state, const SequenceRecord& sequence, int64_t fromNumber, int64_t toNumber) {
    // An empty sequence leaves the state as it was.
    if (sequence.frameCount <= 0) return;
    const FrameIndexRange range = TypedRangeIndexes(sequence, fromNumber, toNumber);
    state.rangeIn = range.first;
    state.rangeOut = range.last;
}

TimelineState ResetTimelineState(int32_t frameCount) {
    TimelineState state;
    // The range covers the whole sequence; with no frames the out marker is 0 rather than -1.
    state.rangeOut = std::max(frameCount - 1, 0);
    return state;
}

namespace {

// A marker drawn towards direction (+1 right, -1 left) from the x it stands
// on: a flag of 8 x 20 at 96 DPI whose far lower corner is cut off.
MarkerPolygon MarkerTowards(int32_t x, int32_t centreY, int32_t direction, int32_t dpi) {
    // Where the scale is 1, the in marker at x 50 on centre 20 is (50,10), (58,10), (58,24),
    // (50,30), closed back at (50,10); the out marker mirrors it to the left.
    const int32_t width = direction * ScaleForDpi(8, dpi);
    const int32_t reach = ScaleForDpi(10, dpi);
    const int32_t shoulder = ScaleForDpi(4, dpi);
    return {{{x, centreY - reach},
             {x + width, centreY - reach},
             {x + width, centreY + shoulder},
             {x, centreY + reach},
             {x, centreY - reach}}};
}

}  // namespace

MarkerPolygon InMarkerPolygon(int32_t x, int32_t centreY, int32_t dpi) { return MarkerTowards(x, centreY, 1, dpi); }

MarkerPolygon OutMarkerPolygon(int32_t x, int32_t centreY, int32_t dpi) {
    return MarkerTowards(x, centreY, -1, dpi);
}

TimelineShapes LayOutTimeline(int32_t clientWidth, int32_t clientHeight, const TimelineState& state,
                              int32_t frameCount, bool showMarkers, int32_t dpi) {
    TimelineShapes shapes;
    const int32_t cy = TrackCentreY(clientHeight);
    const int32_t margin = TrackMargin(dpi);
    const int32_t length = TrackLength(clientWidth, dpi);
    const int32_t halfTrack = ScaleForDpi(2, dpi);
    // The track spans from one margin to the other and is 4 pixels tall at scale 1, centred on cy.
    shapes.track = Edges(margin, cy - halfTrack, int64_t{clientWidth} - margin, cy + halfTrack);
    // Markers, band and playhead are laid out only when asked for and when there are at least two
    // frames; otherwise only the track is returned.
    shapes.showMarkers = showMarkers && frameCount > 1;
    if (!shapes.showMarkers) return shapes;

    const int32_t xi = Clamp32(int64_t{margin} + TrackOffset(state.rangeIn, frameCount, length));
    const int32_t xo = Clamp32(int64_t{margin} + TrackOffset(state.rangeOut, frameCount, length));
    const int32_t xc = Clamp32(int64_t{margin} + TrackOffset(state.currentFrame, frameCount, length));
    shapes.band = Edges(xi, cy - halfTrack, xo, cy + halfTrack);
    shapes.inMarker = InMarkerPolygon(xi, cy, dpi);
    shapes.outMarker = OutMarkerPolygon(xo, cy, dpi);
    // Centred on xc: 3 pixels wide at 96 DPI, one to the left of xc.
    const int32_t playheadWidth = ScaleForDpi(3, dpi);
    // Integer halving puts one pixel left of xc: xc 100 gives a playhead from 99 to 102.
    const int64_t playheadLeft = int64_t{xc} - playheadWidth / 2;
    const int32_t playheadReach = ScaleForDpi(12, dpi);
    shapes.playhead = Edges(playheadLeft, cy - playheadReach, playheadLeft + playheadWidth, cy + playheadReach);
    return shapes;
}

std::vector<EdgeRect> MissingFrameTicks(int32_t clientWidth, int32_t clientHeight, int32_t frameCount,
                                        const std::vector<FrameHole>& holes, int32_t dpi) {
    std::vector<EdgeRect> ticks;
    if (frameCount <= 1) return ticks;
    const int32_t cy = TrackCentreY(clientHeight);
    const int32_t margin = TrackMargin(dpi);
    const int32_t length = TrackLength(clientWidth, dpi);
    // Three pixels wide at 96 DPI, below the track's lower edge and clear of
    // it: big enough to find, small enough not to read as a marker.
    const int32_t width = ScaleForDpi(3, dpi);
    const int32_t top = ScaleForDpi(4, dpi);
    const int32_t bottom = ScaleForDpi(12, dpi);
    int64_t lastX = std::numeric_limits<int64_t>::min();
    for (const FrameHole& hole : holes) {
        // A hole lies between frame beforeIndex and the next, so only indexes 0 to N-2 have a
        // place on the track.
        if (hole.beforeIndex < 0 || hole.beforeIndex >= frameCount - 1) continue;
        // Midway between the two frames around the hole: 5 frames on 400 pixels with a hole after
        // frame 1 put the tick at margin + 150.
        const int64_t x = margin + (int64_t{TrackOffset(hole.beforeIndex, frameCount, length)} +
                                    TrackOffset(hole.beforeIndex + 1, frameCount, length)) / 2;
        // Only a tick at the same x as the one just made is dropped, so holes that crowd onto one
        // pixel draw once when they come in order.
        if (x == lastX) continue;
        lastX = x;
        const int64_t left = x - width / 2;
        ticks.push_back(Edges(left, int64_t{cy} + top, left + width, int64_t{cy} + bottom));
    }
    return ticks;
}

std::vector<EdgeRect> CachedFrameBands(int32_t clientWidth, int32_t clientHeight, int32_t frameCount,
                                       const std::vector<std::pair<int32_t, int32_t>>& runs, int32_t dpi) {
    std::vector<EdgeRect> bands;
    if (frameCount <= 0) return bands;
    const int32_t cy = TrackCentreY(clientHeight);
    const int32_t margin = TrackMargin(dpi);
    const int32_t length = TrackLength(clientWidth, dpi);
    // Where frame i's share of the track begins; frame 0's at the track's
    // start, and the end of the last frame's at its end.
    const auto edge = [&](int32_t i) -> int64_t {
        if (i <= 0) return margin;
        if (i >= frameCount) return int64_t{margin} + length;
        return margin + (int64_t{TrackOffset(i - 1, frameCount, length)} + TrackOffset(i, frameCount, length) + 1) / 2;
    };
    // Below the track's lower edge, touching it: it reads as part of the
    // track, and the missing-frame ticks further down stay clear.
    const int32_t top = ScaleForDpi(2, dpi);
    const int32_t bottom = top + ScaleForDpi(2, dpi);
    for (const auto& run : runs) {
        // Runs are clipped to the sequence; a run wholly outside it is skipped.
        const int32_t first = std::max(run.first, 0), last = std::min(run.second, frameCount - 1);
        if (first > last) continue;
        const int64_t left = edge(first);
        // At least one pixel wide, so a cached frame is visible even when frames are packed closer
        // than a pixel.
        const int64_t right = std::max(edge(last + 1), left + 1);
        bands.push_back(Edges(left, int64_t{cy} + top, right, int64_t{cy} + bottom));
    }
    return bands;
}

const wchar_t kNoSequenceText[] = L"No sequence loaded";

std::wstring FrameNumberText(int64_t number) { return std::to_wstring(number); }

std::wstring FrameLabelText(int64_t number) { return L"Frame " + FrameNumberText(number); }

// The position is 1-based, as in "Frame 1042, 3 of 120"; it is summed in 64 bits so the largest
// index cannot overflow.
std::wstring FramePositionText(int64_t number, int32_t frameIndex, int32_t frameCount) {
    return FrameLabelText(number) + L", " + std::to_wstring(int64_t{frameIndex} + 1) + L" of " +
           std::to_wstring(frameCount);
}

std::wstring RangeDescriptionText(int64_t from, int64_t to) {
    return L"Range " + FrameNumberText(from) + L" to " + FrameNumberText(to);
}

// Gives "1 / 1 frame" for a single frame and "3 / 120 frames" otherwise.
std::wstring CounterLabelText(int32_t frameIndex, int32_t frameCount) {
    return std::to_wstring(int64_t{frameIndex} + 1) + L" / " + std::to_wstring(frameCount) +
           (frameCount == 1 ? L" frame" : L" frames");
}
