#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include "sequence/FrameNumbers.h"
#include "sequence/MissingFrames.h"

#include "appearance/Dpi.h"

// Timeline geometry and state rules, free of any window. W and H are the
// timeline's client size; the track runs from x = 10 to x = W - 10, so its
// length is L = W - 20, and frame i of N sits at x = 10 + TrackOffset(i, N, L).
// These are the figures at 96 DPI; the functions that take a dpi scale them
// (a margin of 15 at 144 DPI).
constexpr int32_t kTrackMargin = 10;
// A press or the cursor this close (in pixels) to a marker takes the marker.
constexpr int32_t kMarkerGrabDistance = 14;

int32_t TrackMargin(int32_t dpi);
int32_t TrackLength(int32_t clientWidth, int32_t dpi = kDefaultDpi);
int32_t TrackCentreY(int32_t clientHeight);

// i / (N - 1) * L in double precision, truncated; 0 when N <= 1.
int32_t TrackOffset(int32_t index, int32_t frameCount, int32_t trackLength);
// The frame nearest to x (halfway goes to the later frame), clamped to
// 0 ... N - 1; 0 when N <= 1 or L <= 0.
int32_t FrameAtX(int32_t x, int32_t frameCount, int32_t trackLength, int32_t dpi = kDefaultDpi);

// The current frame and the export range, as 0-based frame indexes.
struct TimelineState {
    int32_t currentFrame = 0;
    int32_t rangeIn = 0;
    int32_t rangeOut = 0;
};

enum class TimelineHit { InMarker, OutMarker, Track };
// The in marker is tested first, so when both are in reach (rangeIn equal to
// rangeOut) a press takes the in marker. Only x counts.
TimelineHit HitTestTimeline(int32_t x, const TimelineState& state, int32_t frameCount, int32_t trackLength,
                            int32_t dpi = kDefaultDpi);

// What a mouse drag moves. The values are those the window keeps.
enum DragMode : int32_t { DragNone = 0, DragIn = 1, DragOut = 2, DragPlayhead = 3 };
DragMode DragModeFor(TimelineHit hit);

// What the window has to bring up to date after a change of the state.
struct TimelineChange {
    bool handled = false;       // keys only: the key is one of the timeline's six
    bool rangeChanged = false;  // rewrite the range fields, repaint
    bool frameChanged = false;  // show the current frame: preview, labels, repaint
};

// The mouse at frame f during a drag. A marker cannot pass the other one; the
// range fields are rewritten on every move of a marker, the preview only when
// the playhead lands on another frame.
TimelineChange DragTo(TimelineState& state, DragMode mode, int32_t frame);

// Home, End, Left, Right, I and O. frameCount is the timeline's N (1 without a
// sequence): with N <= 1 no key is handled. The six keys count as handled even
// when they change nothing; Home and End always show the frame again, Left and
// Right only when they move.
TimelineChange ApplyTimelineKey(TimelineState& state, uint32_t virtualKey, int32_t frameCount);

// The numbers typed in the two range fields, mapped onto the sequence's own
// frame numbers as TypedRangeIndexes maps them (the export maps them the same
// way). Nothing changes for a sequence without frames.
void ApplyTypedRange(TimelineState& state, const SequenceRecord& sequence, int64_t fromNumber, int64_t toNumber);

// A freshly loaded sequence: first frame, whole range.
TimelineState ResetTimelineState(int32_t frameCount);

// Edges as FillRect takes them: right and bottom excluded.
struct EdgeRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
struct TrackPoint {
    int32_t x = 0;
    int32_t y = 0;
};
using MarkerPolygon = std::array<TrackPoint, 5>;

// Everything the timeline paints besides its background.
struct TimelineShapes {
    EdgeRect track;
    bool showMarkers = false;  // a loaded sequence of more than one frame
    EdgeRect band;             // the export range
    MarkerPolygon inMarker{};
    MarkerPolygon outMarker{};
    EdgeRect playhead;
};
TimelineShapes LayOutTimeline(int32_t clientWidth, int32_t clientHeight, const TimelineState& state,
                              int32_t frameCount, bool showMarkers, int32_t dpi = kDefaultDpi);

// One short tick under the track for each hole, centred between the two
// frames it separates; holes that fall on the same pixel share one tick.
std::vector<EdgeRect> MissingFrameTicks(int32_t clientWidth, int32_t clientHeight, int32_t frameCount,
                                        const std::vector<FrameHole>& holes, int32_t dpi = kDefaultDpi);

// A thin band just under the track over each run of cached frames (first
// and last index, runs sorted and apart), each frame covering the track from
// halfway to its left neighbour to halfway to its right one; at least a pixel
// wide, so that one cached frame of many still shows.
std::vector<EdgeRect> CachedFrameBands(int32_t clientWidth, int32_t clientHeight, int32_t frameCount,
                                       const std::vector<std::pair<int32_t, int32_t>>& runs,
                                       int32_t dpi = kDefaultDpi);

// The in marker stands on x and points right into the range; the out marker
// is its mirror image.
MarkerPolygon InMarkerPolygon(int32_t x, int32_t centreY, int32_t dpi = kDefaultDpi);
MarkerPolygon OutMarkerPolygon(int32_t x, int32_t centreY, int32_t dpi = kDefaultDpi);

// Texts the state drives, from a frame's number (NumberOfFrame).
extern const wchar_t kNoSequenceText[];                 // "No sequence loaded"
std::wstring FrameLabelText(int64_t number);                              // "Frame 1017"
std::wstring CounterLabelText(int32_t frameIndex, int32_t frameCount);    // "17 / 240 frames"
std::wstring FrameNumberText(int64_t number);                             // "1017"
// What a screen reader says of the frame shown and of the range: the file's
// own number first, as the label shows it, then where it stands.
std::wstring FramePositionText(int64_t number, int32_t frameIndex, int32_t frameCount);  // "Frame 1036, 36 of 240"
std::wstring RangeDescriptionText(int64_t from, int64_t to);                             // "Range 1010 to 1200"
