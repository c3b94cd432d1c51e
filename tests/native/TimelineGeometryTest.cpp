/*
 * Tests the timeline's rules: where frames sit on the track, which frame lies under the mouse, hit
 * tests, drags, key presses, typed ranges, labels and the shapes to draw. Each test builds a
 * TimelineState holding the current frame and the range's in and out frames. It then checks what
 * the functions return, or how they change that state in place. The Drag helper repeats the
 * window's order of calls: a hit test on the press, then FrameAtX and DragTo for every position.
 * The geometry calls also take a DPI, and at 144 every result is checked against one and a half
 * times the plain layout.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <climits>
#include <string>

#include "view/TimelineGeometry.h"

namespace {

constexpr uint32_t kHome = 0x24, kEnd = 0x23, kLeft = 0x25, kRight = 0x27, kI = 0x49, kO = 0x4F;

// Arguments are in brace order: current frame, range in, range out.
TimelineState State(int32_t current, int32_t in, int32_t out) { return TimelineState{current, in, out}; }

void ExpectState(const TimelineState& state, int32_t current, int32_t in, int32_t out, const char* what) {
    EXPECT_EQ(state.currentFrame, current) << what;
    EXPECT_EQ(state.rangeIn, in) << what;
    EXPECT_EQ(state.rangeOut, out) << what;
}

// A margin of 10 on each side leaves 420 - 20 = 400. With 101 frames each step is 400 / 100 = 4,
// so frame 1 lands at 10 + 4 = 14 and frame 99 at 10 + 396 = 406.
TEST(TimelineGeometry, FramesSitAlongTheTrack) {
    // Client width 420: track length 400; 101 frames.
    ASSERT_EQ(TrackLength(420), 400);
    const struct {
        int32_t frame;
        int32_t x;
    } positions[] = {{0, 10}, {1, 14}, {50, 210}, {99, 406}, {100, 410}};
    for (const auto& p : positions) {
        EXPECT_EQ(kTrackMargin + TrackOffset(p.frame, 101, 400), p.x) << "frame " << p.frame;
    }
    // Frame 1 of 3 is halfway along: 100 / 2 = 50.
    EXPECT_EQ(TrackOffset(1, 3, 100), 50);
    EXPECT_EQ(TrackOffset(1, 4, 100), 33) << "truncated, not rounded";
    EXPECT_EQ(TrackOffset(5, 1, 400), 0) << "one frame";
    EXPECT_EQ(TrackOffset(5, 0, 400), 0) << "no frames";
    // Here frame times length is far past the int32 range, yet the offset comes out exact.
    EXPECT_EQ(TrackOffset(INT_MAX - 1, INT_MAX, 400), 400) << "last of the most frames there can be";
    // 400 * (INT_MAX - 2) / (INT_MAX - 1) is just under 400 and truncates to 399.
    EXPECT_EQ(TrackOffset(INT_MAX - 2, INT_MAX, 400), 399) << "one before it";
    // The centre is half the height, truncated, so an odd height of 31 also gives 15.
    EXPECT_EQ(TrackCentreY(30), 15);
    EXPECT_EQ(TrackCentreY(31), 15);
}

// FrameAtX undoes TrackOffset with rounding. x 24 is 14 px into the track, and 14 / 4 = 3.5 frames
// rounds up to 4. With 3 frames over 100, x 35 is 25 px in, exactly half a step of 50, so it gives
// frame 1. Results stay within 0 to frameCount - 1. One frame, or a track of zero or negative
// length, gives 0.
TEST(TimelineGeometry, FrameAtXRoundsHalfwayUpAndClamps) {
    const struct {
        int32_t x, frameCount, length, expected;
        const char* what;
    } cases[] = {
        {24, 101, 400, 4, "3.5 frames in rounds up"},
        {25, 101, 400, 4, "a quarter past frame 4"},
        {500, 101, 400, 100, "right of the track"},
        {0, 101, 400, 0, "left of the track"},
        {-32768, 101, 400, 0, "far left, captured mouse"},
        {32767, 101, 400, 100, "far right, captured mouse"},
        {34, 3, 100, 0, "just before halfway"},
        {35, 3, 100, 1, "exactly halfway gives the later frame"},
        {8, 3, 100, 0, "a little left of frame 0 is still frame 0"},
        {30000, 1, 400, 0, "one frame"},
        {30000, 101, 0, 0, "no track"},
        {30000, 101, -10, 0, "timeline narrower than its margins"},
        {32767, INT_MAX, 1, INT_MAX - 1, "a product past the int32 range is clamped"},
    };
    // In the last case, 32757 px times INT_MAX - 1 frames overflows int32, and the result is still
    // clamped to the last frame.
    for (const auto& c : cases) {
        EXPECT_EQ(FrameAtX(c.x, c.frameCount, c.length), c.expected) << c.what;
    }
}

// The in marker sits at x 10 and the out marker at x 410. Each is grabbed within 14 px on either
// side, and 15 px away is the track. With both markers on frame 7 (x 10 + 28 = 38), x 50 is 12 px
// from each, and the in marker wins.
TEST(TimelineGeometry, HitTestTakesTheInMarkerFirst) {
    const TimelineState whole = State(0, 0, 100);
    const struct {
        int32_t x;
        TimelineState state;
        TimelineHit expected;
        const char* what;
    } cases[] = {
        {24, whole, TimelineHit::InMarker, "14 px right of the in marker"},
        {25, whole, TimelineHit::Track, "15 px right of the in marker"},
        {-4, whole, TimelineHit::InMarker, "14 px left of the in marker"},
        {-5, whole, TimelineHit::Track, "15 px left of the in marker"},
        {396, whole, TimelineHit::OutMarker, "14 px left of the out marker"},
        {395, whole, TimelineHit::Track, "15 px left of the out marker"},
        {424, whole, TimelineHit::OutMarker, "14 px right of the out marker"},
        {38, State(0, 7, 7), TimelineHit::InMarker, "both markers on frame 7: the in marker"},
        {50, State(0, 7, 7), TimelineHit::InMarker, "both markers on frame 7, right side"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HitTestTimeline(c.x, c.state, 101, 400), c.expected) << c.what;
    }
    // Each hit picks its drag mode. The numeric values of DragNone (0) and DragPlayhead (3) are
    // pinned as well.
    EXPECT_EQ(DragModeFor(TimelineHit::InMarker), DragIn);
    EXPECT_EQ(DragModeFor(TimelineHit::OutMarker), DragOut);
    EXPECT_EQ(DragModeFor(TimelineHit::Track), DragPlayhead);
    EXPECT_EQ(static_cast<int>(DragNone), 0);
    EXPECT_EQ(static_cast<int>(DragPlayhead), 3);
}

// A press and drag as the window runs them: the hit test picks what moves,
// then every position (the press included) goes through FrameAtX and DragTo.
TimelineState Drag(TimelineState state, std::initializer_list<int32_t> xs, TimelineChange* last = nullptr) {
    // The mode is chosen once from the press. Later positions keep moving the same thing even
    // after the mouse leaves the marker. When last is given, it ends up holding the change from
    // the final position only.
    const DragMode mode = DragModeFor(HitTestTimeline(*xs.begin(), state, 101, 400));
    for (int32_t x : xs) {
        const TimelineChange change = DragTo(state, mode, FrameAtX(x, 101, 400));
        if (last) *last = change;
    }
    return state;
}

TEST(TimelineDrag, MarkersAndPlayheadFollowTheMouse) {
    TimelineChange change;
    // x 24 is 14 px from the in marker, so the press grabs it. DragTo then moves it to
    // FrameAtX(24) = 4, which counts as a range change, not a frame change.
    ExpectState(Drag(State(0, 0, 100), {24}, &change), 0, 4, 100, "press on the in marker moves it to frame 4");
    EXPECT_TRUE(change.rangeChanged);
    EXPECT_FALSE(change.frameChanged);

    // x 25 is 15 px away, so the press lands on the track and moves the playhead to frame 4.
    ExpectState(Drag(State(0, 0, 100), {25}, &change), 4, 0, 100, "press on the track moves the playhead");
    EXPECT_TRUE(change.frameChanged);
    EXPECT_FALSE(change.rangeChanged);

    ExpectState(Drag(State(0, 0, 100), {25, 500}), 100, 0, 100, "playhead dragged past the right end");
    ExpectState(Drag(State(50, 0, 100), {210, 0}), 0, 0, 100, "playhead dragged past the left end");
    // The out marker at x 410 is dragged to frame 0 and stops at the in marker, which is also 0.
    ExpectState(Drag(State(0, 0, 100), {410, 0}), 0, 0, 0, "out marker dragged left stops at the in marker");
    // The in marker on frame 30 sits at x 10 + 120 = 130. Dragged to frame 100, it stops at the
    // out marker on 60.
    ExpectState(Drag(State(0, 30, 60), {130, 500}), 0, 60, 60, "in marker dragged right stops at the out marker");

    // Both markers on frame 7 (x = 38): the press takes the in marker, which
    // cannot pass the out marker going right but moves freely going left.
    ExpectState(Drag(State(0, 7, 7), {38, 100, 300}), 0, 7, 7, "in marker held at 7 going right");
    // x 20 is 10 px in, which is 2.5 frames and rounds up to 3.
    ExpectState(Drag(State(0, 7, 7), {38, 20}), 0, 3, 7, "in marker moves going left");

    // The playhead reports a change only when it lands on another frame.
    TimelineState state = State(4, 0, 100);
    // DragTo changes state in place. The move to 5 below sticks, which is why the check after
    // DragNone expects frame 5.
    EXPECT_FALSE(DragTo(state, DragPlayhead, 4).frameChanged);
    EXPECT_TRUE(DragTo(state, DragPlayhead, 5).frameChanged);
    // A marker rewrites the range fields on every move, even onto its own frame.
    EXPECT_TRUE(DragTo(state, DragIn, 0).rangeChanged);
    // DragNone ignores the frame it is given, here 80.
    const TimelineChange none = DragTo(state, DragNone, 80);
    EXPECT_FALSE(none.rangeChanged || none.frameChanged);
    ExpectState(state, 5, 0, 100, "DragNone moves nothing");
}

TEST(TimelineKeys, StepAndSetTheRange) {
    const struct {
        TimelineState before;
        uint32_t key;
        int32_t frameCount;
        TimelineState after;
        bool handled, rangeChanged, frameChanged;
        const char* what;
    } cases[] = {
        {{2, 5, 8}, kO, 10, {2, 2, 2}, true, true, false, "O before the in marker pulls it along"},
        {{9, 3, 6}, kI, 10, {9, 9, 9}, true, true, false, "I after the out marker pushes it along"},
        {{4, 1, 8}, kI, 10, {4, 4, 8}, true, true, false, "I inside the range"},
        {{4, 1, 8}, kO, 10, {4, 1, 4}, true, true, false, "O inside the range"},
        {{4, 1, 8}, kLeft, 10, {3, 1, 8}, true, false, true, "Left"},
        {{0, 1, 8}, kLeft, 10, {0, 1, 8}, true, false, false, "Left at the first frame changes nothing"},
        {{4, 1, 8}, kRight, 10, {5, 1, 8}, true, false, true, "Right"},
        {{9, 1, 8}, kRight, 10, {9, 1, 8}, true, false, false, "Right at the last frame does not reload"},
        {{4, 1, 8}, kHome, 10, {0, 1, 8}, true, false, true, "Home"},
        {{0, 1, 8}, kHome, 10, {0, 1, 8}, true, false, true, "Home at frame 0 shows it again"},
        {{4, 1, 8}, kEnd, 10, {9, 1, 8}, true, false, true, "End"},
        {{9, 1, 8}, kEnd, 10, {9, 1, 8}, true, false, true, "End at the last frame shows it again"},
        {{4, 1, 8}, 0x41, 10, {4, 1, 8}, false, false, false, "A is not a timeline key"},
        {{4, 1, 8}, 0x69, 10, {4, 1, 8}, false, false, false, "lower-case i is not the I key code"},
        {{0, 0, 0}, kHome, 1, {0, 0, 0}, false, false, false, "single frame: Home ignored"},
        {{0, 0, 0}, kEnd, 1, {0, 0, 0}, false, false, false, "single frame: End ignored"},
        {{0, 0, 0}, kI, 1, {0, 0, 0}, false, false, false, "single frame: I ignored"},
        {{0, 0, 0}, kO, 0, {0, 0, 0}, false, false, false, "no frames: O ignored"},
    };
    for (const auto& c : cases) {
        TimelineState state = c.before;
        const TimelineChange change = ApplyTimelineKey(state, c.key, c.frameCount);
        ExpectState(state, c.after.currentFrame, c.after.rangeIn, c.after.rangeOut, c.what);
        EXPECT_EQ(change.handled, c.handled) << c.what;
        EXPECT_EQ(change.rangeChanged, c.rangeChanged) << c.what;
        EXPECT_EQ(change.frameChanged, c.frameChanged) << c.what;
    }
}

// Without a list, frames are numbered first, first + 1 and so on, so the last number is first +
// frameCount - 1. With a list, the last number is its final entry. The numbers are 64-bit, so
// INT_MAX + 1 stays exact.
SequenceRecord Numbered(int64_t first, int32_t frameCount, std::vector<int64_t> numbers = {}) {
    SequenceRecord sequence;
    sequence.loaded = true;
    sequence.firstNumber = first;
    sequence.frameCount = frameCount;
    sequence.lastNumber = numbers.empty() ? first + frameCount - 1 : numbers.back();
    sequence.frameNumbers = std::move(numbers);
    return sequence;
}

// Typed file numbers become frame indexes. They are clamped to the sequence and swapped when From
// is above To. On a gapped sequence, a start in a hole moves to the next frame and an end moves to
// the frame before. Tracing 7 to 8: the start moves to 10 (index 5) and the end to 5 (index 4).
// The range then collapses onto index 5. A continuous trace: 1011 - 1001 = 10 and 1050 - 1001 =
// 49.
TEST(TimelineTypedRange, NumbersAreMappedOntoTheSequence) {
    const SequenceRecord hundred = Numbered(1001, 100);  // 1001 ... 1100
    const SequenceRecord fromMinus5 = Numbered(-5, 100);
    const SequenceRecord tenFromMinus5 = Numbered(-5, 10);
    const SequenceRecord single = Numbered(5, 1);
    // Files 1-5 and 10-12: each frame is its own number.
    const SequenceRecord gapped = Numbered(1, 8, {1, 2, 3, 4, 5, 10, 11, 12});
    const SequenceRecord lastApart = Numbered(1, 5, {1, 2, 3, 4, 12});
    const struct {
        int64_t from, to;
        const SequenceRecord* sequence;
        int32_t rangeIn, rangeOut;
        const char* what;
    } cases[] = {
        {1, 1100, &hundred, 0, 99, "from below the first number"},
        {1001, 5000, &hundred, 0, 99, "to past the last number"},
        {1011, 1050, &hundred, 10, 49, "inside"},
        {1060, 1020, &hundred, 19, 59, "from above to: the two swap"},
        {0, 0, &hundred, 0, 0, "empty fields read as 0"},
        {INT_MIN, INT_MAX, &hundred, 0, 99, "saturated numbers"},
        {INT_MAX, INT_MIN, &fromMinus5, 0, 99, "saturated the other way round"},
        {-3, 2, &tenFromMinus5, 2, 7, "negative frame numbers"},
        {5, 9, &single, 0, 0, "single frame"},
        {10, 12, &gapped, 5, 7, "gapped: the numbers in the names"},
        {6, 11, &gapped, 5, 6, "a start in a hole moves to the next frame"},
        {2, 8, &gapped, 1, 4, "an end in a hole moves to the frame before"},
        {7, 8, &gapped, 5, 5, "both in one hole: the frame the start moved to"},
        {10, 8, &gapped, 5, 5, "From 7 left as 10, then To 8: still 10 to 10"},
        {0, 99, &gapped, 0, 7, "beyond both ends"},
        {12, 40, &lastApart, 4, 4, "the last frame alone"},
    };
    // The starting range 50..60 and frame 3 differ from every expected range, so a call that did
    // nothing would fail. The current frame must stay 3.
    for (const auto& c : cases) {
        TimelineState state = State(3, 50, 60);
        ApplyTypedRange(state, *c.sequence, c.from, c.to);
        ExpectState(state, 3, c.rangeIn, c.rangeOut, c.what);
    }
}

// NumberOfFrame gives the file number at an index. In the gapped list, index 5 is 10. A plain run
// from 1001 gives 1001 + 16 = 1017 at index 16.
TEST(TimelineTypedRange, FramesShowTheirOwnNumbers) {
    const SequenceRecord gapped = Numbered(1, 8, {1, 2, 3, 4, 5, 10, 11, 12});
    EXPECT_EQ(FrameLabelText(NumberOfFrame(gapped, 5)), L"Frame 10");
    EXPECT_EQ(FrameNumberText(NumberOfFrame(gapped, 7)), L"12");
    EXPECT_EQ(FrameLabelText(NumberOfFrame(Numbered(1001, 100), 16)), L"Frame 1017");
    // A sequence that starts at 0 keeps 0 as a number of its own.
    EXPECT_EQ(FrameLabelText(NumberOfFrame(Numbered(0, 3, {0, 1, 2}), 0)), L"Frame 0");
}

// With no frames, the out frame is 0, never -1.
TEST(TimelineState, ResetShowsTheFirstFrameAndTheWholeRange) {
    ExpectState(ResetTimelineState(240), 0, 0, 239, "240 frames");
    ExpectState(ResetTimelineState(1), 0, 0, 0, "one frame");
    ExpectState(ResetTimelineState(0), 0, 0, 0, "no frames");
}

// The track runs from 10 to 410, 4 px thick around y 15. The band runs from the in frame 4 at 10 +
// 16 = 26 to the out frame 50 at 10 + 200 = 210. Each marker is a closed five-point flag from y 5
// to 25, reaching 8 px toward the range. The playhead on frame 99 (x 406) is 3 px wide, from 405
// to 408.
TEST(TimelineShapes, TrackBandMarkersAndPlayhead) {
    // Client 420 x 30: centre y 15; frames 0..100, range 4..50, playhead 99.
    const TimelineShapes shapes = LayOutTimeline(420, 30, State(99, 4, 50), 101, true);
    EXPECT_EQ(shapes.track.left, 10);
    EXPECT_EQ(shapes.track.top, 13);
    EXPECT_EQ(shapes.track.right, 410);
    EXPECT_EQ(shapes.track.bottom, 17);
    ASSERT_TRUE(shapes.showMarkers);
    EXPECT_EQ(shapes.band.left, 26);
    EXPECT_EQ(shapes.band.top, 13);
    EXPECT_EQ(shapes.band.right, 210);
    EXPECT_EQ(shapes.band.bottom, 17);
    const int32_t inPoints[5][2] = {{26, 5}, {34, 5}, {34, 19}, {26, 25}, {26, 5}};
    const int32_t outPoints[5][2] = {{210, 5}, {202, 5}, {202, 19}, {210, 25}, {210, 5}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(shapes.inMarker[i].x, inPoints[i][0]) << i;
        EXPECT_EQ(shapes.inMarker[i].y, inPoints[i][1]) << i;
        EXPECT_EQ(shapes.outMarker[i].x, outPoints[i][0]) << i;
        EXPECT_EQ(shapes.outMarker[i].y, outPoints[i][1]) << i;
    }
    EXPECT_EQ(shapes.playhead.left, 405);
    EXPECT_EQ(shapes.playhead.top, 3);
    EXPECT_EQ(shapes.playhead.right, 408);
    EXPECT_EQ(shapes.playhead.bottom, 27);

    EXPECT_FALSE(LayOutTimeline(420, 30, State(0, 0, 0), 1, true).showMarkers) << "single frame: track only";
    EXPECT_FALSE(LayOutTimeline(420, 30, State(3, 1, 5), 101, false).showMarkers) << "nothing loaded: track only";
}

// At 144 DPI the 4 px track becomes 6 px and the 3 px playhead 5 px. Every edge must land within a
// pixel of 1.5 times its plain position.
TEST(TimelineShapes, AtOneAndAHalfTimesTheDpiEveryShapeIsOneAndAHalfTimesAsLarge) {
    // 630 x 45 at 144 DPI is the 420 x 30 timeline above on a 150% screen.
    const TimelineState state = State(99, 4, 50);
    const TimelineShapes base = LayOutTimeline(420, 30, state, 101, true);
    const TimelineShapes scaled = LayOutTimeline(630, 45, state, 101, true, 144);
    ASSERT_TRUE(scaled.showMarkers);
    // The centre line of an odd height falls between pixels, so a pixel of
    // slack; the track and the band must still be 6 pixels thick, the
    // playhead 5 wide and centred on its frame.
    const auto near = [](int32_t value, int32_t at96) { return std::abs(value - at96 * 1.5) <= 1.0; };
    const EdgeRect rects[][2] = {{scaled.track, base.track}, {scaled.band, base.band}, {scaled.playhead, base.playhead}};
    for (const auto& r : rects) {
        EXPECT_TRUE(near(r[0].left, r[1].left) && near(r[0].right, r[1].right)) << r[0].left << ".." << r[0].right;
        EXPECT_TRUE(near(r[0].top, r[1].top) && near(r[0].bottom, r[1].bottom)) << r[0].top << ".." << r[0].bottom;
    }
    EXPECT_EQ(scaled.track.bottom - scaled.track.top, 6);
    EXPECT_EQ(scaled.band.bottom - scaled.band.top, 6);
    EXPECT_EQ(scaled.playhead.right - scaled.playhead.left, 5);
    // A 5 px playhead is centred on its frame, so its left edge is 2 px before the frame's x. That
    // x is the scaled margin of 15 plus the offset along a 600 px track.
    EXPECT_EQ(scaled.playhead.left + 2, 15 + TrackOffset(99, 101, 600));
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(near(scaled.inMarker[i].x, base.inMarker[i].x)) << i;
        EXPECT_TRUE(near(scaled.inMarker[i].y, base.inMarker[i].y)) << i;
        EXPECT_TRUE(near(scaled.outMarker[i].x, base.outMarker[i].x)) << i;
        EXPECT_TRUE(near(scaled.outMarker[i].y, base.outMarker[i].y)) << i;
    }
}

// At 144 DPI the margin is 15 and the grab distance is 14 * 1.5 = 21. The in marker on frame 10 of
// 101 sits 10 * 6 = 60 px in, at x 75. So 21 px away still grabs it, and 22 px hits the track.
TEST(TimelineGeometry, MouseRulesFollowTheDpi) {
    // 144 DPI: margin 15, track 600 in a 630 wide timeline, grab distance 21.
    EXPECT_EQ(TrackLength(630, 144), 600);
    EXPECT_EQ(FrameAtX(15 + 300, 101, 600, 144), 50);
    EXPECT_EQ(FrameAtX(15, 101, 600, 144), 0);
    const TimelineState state = State(0, 10, 90);  // in marker at x = 15 + 60
    EXPECT_EQ(HitTestTimeline(75 + 21, state, 101, 600, 144), TimelineHit::InMarker);
    EXPECT_EQ(HitTestTimeline(75 - 21, state, 101, 600, 144), TimelineHit::InMarker);
    EXPECT_EQ(HitTestTimeline(75 + 22, state, 101, 600, 144), TimelineHit::Track);
}

// The counter shows a 1-based position and says "frame" in the singular when there is only one.
TEST(TimelineTexts, LabelsAndRangeNumbers) {
    EXPECT_EQ(FrameLabelText(1017), L"Frame 1017");
    EXPECT_EQ(FrameLabelText(0), L"Frame 0");
    EXPECT_EQ(FrameLabelText(-3), L"Frame -3");
    EXPECT_EQ(CounterLabelText(16, 240), L"17 / 240 frames");
    EXPECT_EQ(CounterLabelText(0, 1), L"1 / 1 frame");
    EXPECT_EQ(FrameNumberText(1100), L"1100");
    // INT_MAX + 1 is printed in full, so the number reaching FrameNumberText is wider than int32.
    EXPECT_EQ(FrameNumberText(NumberOfFrame(Numbered(INT_MAX, 1), 1)), L"2147483648") << "no wrap past the int32 range";
    EXPECT_EQ(std::wstring(kNoSequenceText), L"No sequence loaded");
}

// The screen reader's words: the file's own number, then the position.
TEST(TimelineTexts, WhatAScreenReaderHears) {
    // The position text gives the file's number first, then the 1-based index out of the total.
    // For example, index 35 of a run from 1001 reads as 1036, 36 of 240.
    const SequenceRecord plate = Numbered(1001, 240);
    EXPECT_EQ(FramePositionText(NumberOfFrame(plate, 35), 35, 240), L"Frame 1036, 36 of 240");
    EXPECT_EQ(FramePositionText(NumberOfFrame(plate, 0), 0, 240), L"Frame 1001, 1 of 240");
    const SequenceRecord gapped = Numbered(1, 8, {1, 2, 3, 4, 5, 10, 11, 12});
    EXPECT_EQ(FramePositionText(NumberOfFrame(gapped, 7), 7, 8), L"Frame 12, 8 of 8");
    EXPECT_EQ(FramePositionText(1, 0, 1), L"Frame 1, 1 of 1");
    // The range text takes file numbers, not indexes: indexes 9 and 199 become 1010 and 1200.
    EXPECT_EQ(RangeDescriptionText(NumberOfFrame(plate, 9), NumberOfFrame(plate, 199)), L"Range 1010 to 1200");
    EXPECT_EQ(RangeDescriptionText(0, 0), L"Range 0 to 0");
}

}  // namespace
