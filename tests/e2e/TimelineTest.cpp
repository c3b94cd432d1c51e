// The timeline's keys, its mouse drags and the two range fields, read back
// through the labels, the fields and a picture of the timeline.
#include "AppTest.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

// Dark theme (a first run's) colours of the timeline.
constexpr uint32_t kBackground = 0x121218;
constexpr uint32_t kAccent = 0x0078D4;
constexpr uint32_t kHighlight = 0xFFFFFF;

// Where frame i of n sits on a timeline width pixels wide.
int TrackX(int i, int n, int width) {
    const int length = width - 20;
    if (n <= 1) return 10;
    return 10 + static_cast<int>(static_cast<double>(i) / (n - 1) * length);
}

// Compares the row 8 pixels above the track's middle, where only the two
// markers (9 pixels wide, standing on their frame's x and pointing into the
// range) and the 3-pixel playhead are drawn, with where they should be.
// Pixels on the edge of a shape are not judged. Empty when it matches.
std::string TimelineMismatch(const Screenshot& shot, int in, int out, int playhead) {
    if (shot.Empty()) return "no picture of the timeline";
    const int row = shot.height / 2 - 8;
    auto within = [](int x, int low, int high) { return x >= low && x <= high; };
    std::string wrong;
    int count = 0;
    for (int x = 0; x < shot.width; ++x) {
        uint32_t expected;
        if (within(x, playhead - 1, playhead + 1)) {
            expected = kHighlight;
        } else if (within(x, playhead - 2, playhead + 2) || within(x, in - 1, in) || within(x, in + 8, in + 9) ||
                   within(x, out - 9, out - 8) || within(x, out, out + 1)) {
            continue;
        } else if (within(x, in + 1, in + 7) || within(x, out - 7, out - 1)) {
            expected = kAccent;
        } else {
            expected = kBackground;
        }
        const uint32_t seen = shot.At(x, row);
        if (ColourDistance(seen, expected) > 6) {
            if (++count <= 6) wrong += " x=" + std::to_string(x) + ":" + Narrow(ColourText(seen)) + "/" + Narrow(ColourText(expected));
        }
    }
    if (count == 0) return {};
    return std::to_string(count) + " pixels differ from markers at x " + std::to_string(in) + " and " +
           std::to_string(out) + " with the playhead at " + std::to_string(playhead) + " (seen/expected):" + wrong;
}

class TimelineTest : public AppTest {
protected:
    // Starts the program on a sequence and waits until it is loaded.
    std::unique_ptr<KadrixWindow> Open(const std::wstring& prefix, int first, int last) {
        if (!DeleteSettings() || !WriteBarFrames(frames.path, prefix, first, last, 64, 36)) {
            ADD_FAILURE() << "could not prepare the frames";
            return nullptr;
        }
        auto app = Launch(Quoted(frames / FrameName(prefix, first)));
        if (!app) return nullptr;
        const auto loaded = TextBecomes([&] { return app->Status(); }, kLoadedText);
        if (!loaded) {
            ADD_FAILURE() << "status: " << loaded.message();
            return nullptr;
        }
        const SIZE size = app->TimelineSize();
        if (size.cx != 640 || size.cy != 30) {
            ADD_FAILURE() << "the timeline is " << size.cx << " x " << size.cy << ", not 640 x 30";
            return nullptr;
        }
        return app;
    }

    void Keys(KadrixWindow& app, UINT key, int times = 1) {
        for (int i = 0; i < times; ++i) ASSERT_TRUE(app.PostKey(key));
        ASSERT_TRUE(app.Settle());
    }

    // The picture of the timeline, once it shows what is expected (paints
    // come after the state changes) or the time is up.
    std::string TimelineShows(KadrixWindow& app, int n, int in, int out, int current) {
        const int width = app.TimelineSize().cx;
        std::string mismatch;
        Screenshot shot;
        WaitUntil(
            [&] {
                shot = CaptureClient(app.Control(kTimeline));
                mismatch = TimelineMismatch(shot, TrackX(in, n, width), TrackX(out, n, width), TrackX(current, n, width));
                return mismatch.empty();
            },
            kStateTimeoutMs, 50);
        if (!mismatch.empty()) KeepScreenshot(shot, L"timeline_mismatch");
        return mismatch;
    }

    void ExpectRange(const KadrixWindow& app, const wchar_t* start, const wchar_t* end, const char* when) {
        EXPECT_EQ(app.RangeStart(), start) << when;
        EXPECT_EQ(app.RangeEnd(), end) << when;
    }

    TempFolder frames;
};

struct KeyStep {
    UINT key;
    const wchar_t* frame;
    const wchar_t* counter;
    const wchar_t* rangeStart;
    const wchar_t* rangeEnd;
};

std::string KeyName(UINT key) {
    switch (key) {
        case VK_HOME: return "Home";
        case VK_END: return "End";
        case VK_LEFT: return "Left";
        case VK_RIGHT: return "Right";
        default: return std::string(1, static_cast<char>(key));
    }
}

TEST_F(TimelineTest, SixKeysActOnTheTimelineWhileAComboBoxOrAButtonHasTheFocus) {
    auto app = Open(L"a_", 1, 10);
    ASSERT_TRUE(app);

    const struct {
        int control;
        std::vector<KeyStep> steps;
    } places[] = {
        {kFpsCombo,
         {{VK_END, L"Frame 10", L"10 / 10 frames", L"1", L"10"},
          {VK_LEFT, L"Frame 9", L"9 / 10 frames", L"1", L"10"},
          {'I', L"Frame 9", L"9 / 10 frames", L"9", L"10"},
          {VK_HOME, L"Frame 1", L"1 / 10 frames", L"9", L"10"},
          {VK_RIGHT, L"Frame 2", L"2 / 10 frames", L"9", L"10"},
          {'O', L"Frame 2", L"2 / 10 frames", L"2", L"2"}}},
        {kBrowseButton,
         {{VK_END, L"Frame 10", L"10 / 10 frames", L"2", L"2"},
          {VK_RIGHT, L"Frame 10", L"10 / 10 frames", L"2", L"2"},
          {'O', L"Frame 10", L"10 / 10 frames", L"2", L"10"},
          {VK_HOME, L"Frame 1", L"1 / 10 frames", L"2", L"10"},
          {VK_LEFT, L"Frame 1", L"1 / 10 frames", L"2", L"10"},
          {'I', L"Frame 1", L"1 / 10 frames", L"1", L"10"}}},
    };
    for (const auto& place : places) {
        HWND control = app->Control(place.control);
        ASSERT_TRUE(app->Focus(control)) << "could not focus control " << place.control;
        for (const KeyStep& step : place.steps) {
            SCOPED_TRACE("control " + std::to_string(place.control) + ", key " + KeyName(step.key));
            ASSERT_NO_FATAL_FAILURE(Keys(*app, step.key));
            EXPECT_EQ(app->FrameText(), step.frame);
            EXPECT_EQ(app->CounterText(), step.counter);
            ExpectRange(*app, step.rangeStart, step.rangeEnd, "range fields");
        }
        EXPECT_EQ(app->Focused(), control) << "the focus moved away from control " << place.control;
    }
    // None of the keys reached the list: End or Home would have moved its selection.
    EXPECT_EQ(app->ComboText(kFpsCombo), L"24");
    EXPECT_EQ(TimelineShows(*app, 10, 0, 9, 0), "");
}

TEST_F(TimelineTest, InAnEditFieldTheKeysStayWithTheField) {
    auto app = Open(L"t_", 1001, 1100);
    ASSERT_TRUE(app);
    ASSERT_TRUE(app->Focus(app->Control(kBrowseButton)));
    ASSERT_NO_FATAL_FAILURE(Keys(*app, VK_RIGHT, 5));
    ASSERT_EQ(app->FrameText(), L"Frame 1006");

    auto caret = [&](int editId) {
        return static_cast<int>(HIWORD(static_cast<DWORD>(SendWithin(app->Control(editId), EM_GETSEL, 0, 0))));
    };
    const std::wstring path = app->FileField();
    const struct {
        int edit;
        UINT key;
        int caretAfter;
    } steps[] = {
        {kRangeStartEdit, VK_END, 4}, {kRangeStartEdit, VK_LEFT, 3}, {kRangeStartEdit, VK_HOME, 0},
        {kRangeStartEdit, VK_RIGHT, 1}, {kRangeStartEdit, 'I', 1}, {kRangeStartEdit, 'O', 1},
        {kRangeEndEdit, VK_END, 4}, {kRangeEndEdit, 'O', 4}, {kRangeEndEdit, VK_HOME, 0},
        // The path field takes typed paths: I is a letter there.
        {kFileEdit, VK_END, static_cast<int>(path.size())}, {kFileEdit, 'I', static_cast<int>(path.size()) + 1},
        {kFileEdit, VK_HOME, 0},
    };
    int focused = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE("edit " + std::to_string(step.edit) + ", key " + KeyName(step.key));
        if (step.edit != focused) {
            ASSERT_TRUE(app->Focus(app->Control(step.edit)));
            SendWithin(app->Control(step.edit), EM_SETSEL, 0, 0);
            focused = step.edit;
        }
        ASSERT_NO_FATAL_FAILURE(Keys(*app, step.key));
        EXPECT_EQ(caret(step.edit), step.caretAfter) << "the caret did not move as the key says";
        EXPECT_EQ(app->FrameText(), L"Frame 1006") << "the key moved the playhead";
        ExpectRange(*app, L"1001", L"1100", "a key changed the range or the text");
    }
    EXPECT_EQ(app->FileField(), path + L"i");
}

TEST_F(TimelineTest, TypedRangeNumbersKeepTheirTextUntilTheFieldIsLeft) {
    const int n = 100;
    auto app = Open(L"t_", 1001, 1100);
    ASSERT_TRUE(app);
    HWND button = app->Control(kBrowseButton);
    ASSERT_TRUE(app->Focus(button));
    ASSERT_NO_FATAL_FAILURE(Keys(*app, VK_RIGHT, 20));
    ASSERT_NO_FATAL_FAILURE(Keys(*app, 'I'));
    ASSERT_NO_FATAL_FAILURE(Keys(*app, VK_RIGHT, 40));
    ASSERT_NO_FATAL_FAILURE(Keys(*app, 'O'));
    ASSERT_NO_FATAL_FAILURE(Keys(*app, VK_LEFT, 20));
    ExpectRange(*app, L"1021", L"1061", "after I at 1021 and O at 1061");
    ASSERT_EQ(app->FrameText(), L"Frame 1041");

    // 1 lies before the first frame: the in marker goes to the first frame,
    // the field keeps what was typed.
    ASSERT_TRUE(app->Type(kRangeStartEdit, L"1"));
    ExpectRange(*app, L"1", L"1061", "after typing 1");
    EXPECT_EQ(TimelineShows(*app, n, 0, 60, 40), "");
    ASSERT_TRUE(app->Focus(button));
    ASSERT_TRUE(app->Settle());
    ExpectRange(*app, L"1001", L"1061", "leaving the field after typing 1");
    ASSERT_NO_FATAL_FAILURE(Keys(*app, 'O'));  // shows the in marker's frame in the field
    ExpectRange(*app, L"1001", L"1041", "O at 1041 after typing 1");

    // 5000 lies past the last frame.
    ASSERT_TRUE(app->Type(kRangeEndEdit, L"5000"));
    ExpectRange(*app, L"1001", L"5000", "after typing 5000");
    EXPECT_EQ(TimelineShows(*app, n, 0, 99, 40), "");
    ASSERT_TRUE(app->Focus(button));
    ASSERT_NO_FATAL_FAILURE(Keys(*app, 'I'));  // shows the out marker's frame
    ExpectRange(*app, L"1041", L"1100", "I at 1041 after typing 5000");

    // A from-number above the to-number: the two swap.
    ASSERT_TRUE(app->Type(kRangeEndEdit, L"1050"));
    ASSERT_TRUE(app->Type(kRangeStartEdit, L"1080"));
    ExpectRange(*app, L"1080", L"1050", "after typing 1050 and 1080");
    EXPECT_EQ(TimelineShows(*app, n, 49, 79, 40), "");
    ASSERT_TRUE(app->Focus(button));
    ASSERT_TRUE(app->Settle());
    // Once the field is left it shows the frames the markers stand on.
    ExpectRange(*app, L"1050", L"1080", "leaving the field after typing 1080 to 1050");
    ASSERT_NO_FATAL_FAILURE(Keys(*app, VK_RIGHT, 20));
    ASSERT_NO_FATAL_FAILURE(Keys(*app, 'O'));
    ExpectRange(*app, L"1050", L"1061", "O at 1061 after typing 1080 to 1050");
}

TEST_F(TimelineTest, DraggingMarkersAndThePlayheadKeepsTheFieldsInStep) {
    const int n = 100;
    auto app = Open(L"t_", 1001, 1100);
    ASSERT_TRUE(app);
    const int width = app->TimelineSize().cx;
    auto x = [&](int frame) { return TrackX(frame, n, width); };
    auto mouse = [&](UINT message, int atX) {
        app->TimelineMouse(message, atX, 15);
        ASSERT_TRUE(app->Settle());
    };

    // 14 pixels right of the in marker still takes it, and the press itself
    // moves it to the frame there.
    ASSERT_NO_FATAL_FAILURE(mouse(WM_LBUTTONDOWN, x(0) + 14));
    EXPECT_EQ(app->Captured(), app->Control(kTimeline)) << "a press on the timeline captures the mouse";
    ExpectRange(*app, L"1003", L"1100", "press 14 px right of the in marker");
    ASSERT_NO_FATAL_FAILURE(mouse(WM_MOUSEMOVE, x(30)));
    ExpectRange(*app, L"1031", L"1100", "in marker dragged to 1031");
    ASSERT_NO_FATAL_FAILURE(mouse(WM_MOUSEMOVE, -50));
    ExpectRange(*app, L"1001", L"1100", "in marker dragged left of the timeline");
    ASSERT_NO_FATAL_FAILURE(mouse(WM_MOUSEMOVE, x(10)));
    ASSERT_NO_FATAL_FAILURE(mouse(WM_LBUTTONUP, x(10)));
    ExpectRange(*app, L"1011", L"1100", "in marker released at 1011");
    EXPECT_EQ(app->FrameText(), L"Frame 1001");
    EXPECT_NE(app->Captured(), app->Control(kTimeline)) << "the release gives the mouse back";

    // 15 pixels from it is the track: the playhead jumps there.
    ASSERT_NO_FATAL_FAILURE(mouse(WM_LBUTTONDOWN, x(10) + 15));
    EXPECT_EQ(app->FrameText(), L"Frame 1013");
    EXPECT_EQ(app->CounterText(), L"13 / 100 frames");
    ASSERT_NO_FATAL_FAILURE(mouse(WM_MOUSEMOVE, 2000));
    ASSERT_NO_FATAL_FAILURE(mouse(WM_LBUTTONUP, 2000));
    EXPECT_EQ(app->FrameText(), L"Frame 1100");
    EXPECT_EQ(app->CounterText(), L"100 / 100 frames");
    ExpectRange(*app, L"1011", L"1100", "the playhead drag left the range alone");

    // The out marker stops at the in marker.
    ASSERT_NO_FATAL_FAILURE(mouse(WM_LBUTTONDOWN, x(99)));
    ASSERT_NO_FATAL_FAILURE(mouse(WM_MOUSEMOVE, x(5)));
    ExpectRange(*app, L"1011", L"1011", "out marker dragged left of the in marker");
    ASSERT_NO_FATAL_FAILURE(mouse(WM_MOUSEMOVE, x(50)));
    ASSERT_NO_FATAL_FAILURE(mouse(WM_LBUTTONUP, x(50)));
    ExpectRange(*app, L"1011", L"1051", "out marker released at 1051");
    EXPECT_EQ(TimelineShows(*app, n, 10, 50, 99), "");

    // Typed numbers move the markers.
    ASSERT_TRUE(app->Type(kRangeStartEdit, L"1050"));
    ASSERT_TRUE(app->Type(kRangeEndEdit, L"1050"));
    EXPECT_EQ(TimelineShows(*app, n, 49, 49, 99), "");

    // On one frame the press takes the in marker, which cannot pass the out marker.
    ASSERT_NO_FATAL_FAILURE(mouse(WM_LBUTTONDOWN, x(49)));
    ASSERT_NO_FATAL_FAILURE(mouse(WM_MOUSEMOVE, x(60)));
    ExpectRange(*app, L"1050", L"1050", "in marker dragged right of the out marker");
    ASSERT_NO_FATAL_FAILURE(mouse(WM_MOUSEMOVE, x(40)));
    ASSERT_NO_FATAL_FAILURE(mouse(WM_LBUTTONUP, x(40)));
    ExpectRange(*app, L"1041", L"1050", "in marker released at 1041");
    EXPECT_EQ(TimelineShows(*app, n, 40, 49, 99), "");
    KeepPicture(app->Handle(), L"timeline_after_drags");
}

// A drag must end when something else takes the mouse away from the
// timeline without a button release reaching it (a window that opens, a
// capture taken by another window of the program).
TEST_F(TimelineTest, DragEndsWhenItsMouseCaptureIsTakenAway) {
    const int n = 10;
    auto app = Open(L"a_", 1, 10);
    ASSERT_TRUE(app);
    const int width = app->TimelineSize().cx;
    auto x = [&](int frame) { return TrackX(frame, n, width); };
    auto mouse = [&](UINT message, int atX) {
        app->TimelineMouse(message, atX, 15);
        ASSERT_TRUE(app->Settle());
    };
    HWND timeline = app->Control(kTimeline);

    ASSERT_NO_FATAL_FAILURE(mouse(WM_LBUTTONDOWN, x(0)));
    ASSERT_EQ(app->Captured(), timeline);
    ASSERT_NO_FATAL_FAILURE(mouse(WM_MOUSEMOVE, x(3)));
    ASSERT_EQ(app->RangeStart(), L"4") << "the drag itself does not work";

    // Another window of the program's thread takes the capture.
    const DWORD self = GetCurrentThreadId();
    ASSERT_TRUE(AttachThreadInput(self, app->ThreadId(), TRUE));
    SetCapture(app->Control(kPreviewPanel));
    AttachThreadInput(self, app->ThreadId(), FALSE);
    ASSERT_TRUE(app->Settle());
    ASSERT_EQ(app->Captured(), app->Control(kPreviewPanel)) << "the capture could not be moved for the test";

    ASSERT_NO_FATAL_FAILURE(mouse(WM_MOUSEMOVE, x(6)));
    EXPECT_EQ(app->RangeStart(), L"4") << "a mouse move after the capture was lost still dragged the in marker";
    EXPECT_EQ(app->FrameText(), L"Frame 1");

    ASSERT_TRUE(AttachThreadInput(self, app->ThreadId(), TRUE));
    ReleaseCapture();
    AttachThreadInput(self, app->ThreadId(), FALSE);
    ASSERT_NO_FATAL_FAILURE(mouse(WM_LBUTTONUP, x(6)));
    EXPECT_EQ(app->RangeStart(), L"4");

    // The next drag works as usual.
    ASSERT_NO_FATAL_FAILURE(mouse(WM_LBUTTONDOWN, x(3)));
    ASSERT_NO_FATAL_FAILURE(mouse(WM_MOUSEMOVE, x(5)));
    ASSERT_NO_FATAL_FAILURE(mouse(WM_LBUTTONUP, x(5)));
    ExpectRange(*app, L"6", L"10", "a later drag of the in marker");
}

}  // namespace
}  // namespace e2e
