/*
 * Checks the export's speed and time-left estimate: reports of elapsed seconds and frames done are
 * fed in order, and a speed is given only once the settle time has passed since the first report,
 * measured over the last five seconds. It also checks how a duration is printed as a clock and a
 * speed with one decimal.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/ProgressEstimate.h"

namespace {

struct Report {
    double seconds;
    int32_t done;
};

struct Expected {
    bool known;
    double framesPerSecond;
    double secondsLeft;
};

// Feeds the reports in order to a fresh estimator with a five-second window, then asks for the
// estimate against the total.
ProgressEstimate After(const std::vector<Report>& reports, int32_t total, double settleSeconds = 2.0) {
    ProgressEstimator estimator(5.0, settleSeconds);
    for (const Report& r : reports) estimator.Add(r.seconds, r.done);
    return estimator.Estimate(total);
}

TEST(ProgressEstimator, MovingAverageOverTheLastFiveSeconds) {
    struct Case {
        const char* what;
        std::vector<Report> reports;
        int32_t total;
        Expected expected;
    };
    // For example, in "slows down" the newest report is (13 s, 105) and the window reaches back to
    // (8 s, 80), so (105 - 80) / 5 = 5 fps and (305 - 105) / 5 = 40 s left; "stalled, then again"
    // reaches back to (2 s, 50), giving 10 / 7 fps and 40 / (10 / 7) = 28 s.
    const Case cases[] = {
        {"nothing yet", {}, 200, {false, 0, 0}},
        {"one report", {{3.0, 40}}, 200, {false, 0, 0}},
        {"under two seconds of reports", {{10.0, 10}, {11.9, 48}}, 200, {false, 0, 0}},
        {"two seconds exactly", {{10.0, 10}, {12.0, 50}}, 200, {true, 20.0, 7.5}},
        {"steady 10 fps", {{1, 10}, {2, 20}, {3, 30}, {4, 40}}, 200, {true, 10.0, 16.0}},
        // The speed halves after eight seconds: the window forgets the fast
        // start and measures from the report at 8 s on.
        {"slows down",
         {{0, 0}, {2, 20}, {4, 40}, {6, 60}, {8, 80}, {10, 90}, {12, 100}, {13, 105}},
         305,
         {true, 5.0, 40.0}},
        // The window reaches back to the newest report at or before 13 - 5 s.
        {"window edge between reports", {{0, 0}, {7, 70}, {9, 80}, {13, 100}}, 100, {true, 5.0, 0.0}},
        {"stalled for the whole window", {{0, 0}, {2, 50}, {8, 50}}, 100, {false, 0, 0}},
        {"stalled, then again", {{0, 0}, {2, 50}, {8, 50}, {9, 60}}, 100, {true, 10.0 / 7.0, 28.0}},
        {"a clock that goes back is ignored", {{0, 0}, {4, 40}, {3, 90}, {6, 60}}, 100, {true, 10.0, 4.0}},
        {"a count that goes back is ignored", {{0, 0}, {4, 40}, {5, 10}, {6, 60}}, 100, {true, 10.0, 4.0}},
        {"done beyond the total leaves nothing", {{0, 0}, {4, 250}}, 200, {true, 62.5, 0.0}},
        {"hours for a slow export", {{0, 0}, {4, 1}}, 931, {true, 0.25, 3720.0}},
    };
    for (const Case& c : cases) {
        const ProgressEstimate e = After(c.reports, c.total);
        EXPECT_EQ(e.known, c.expected.known) << c.what;
        // An unknown estimate's numbers are not checked.
        if (!c.expected.known) continue;
        EXPECT_NEAR(e.framesPerSecond, c.expected.framesPerSecond, 1e-9) << c.what;
        EXPECT_NEAR(e.secondsLeft, c.expected.secondsLeft, 1e-6) << c.what;
    }
}

TEST(ProgressEstimator, SettleTimeCountsFromTheFirstReport) {
    // The command-line tool starts at (0 s, 0 frames) and waits half a second.
    EXPECT_FALSE(After({{0, 0}, {0.4, 10}}, 100, 0.5).known);
    // (10 - 0) / 0.5 = 20 fps, and the 90 frames left take 90 / 20 = 4.5 s.
    const ProgressEstimate e = After({{0, 0}, {0.5, 10}}, 100, 0.5);
    ASSERT_TRUE(e.known);
    EXPECT_NEAR(e.framesPerSecond, 20.0, 1e-9);
    EXPECT_NEAR(e.secondsLeft, 4.5, 1e-9);
}

// Under an hour the clock leaves out the hours; speeds keep one decimal, so 61.25 shows as 61.3.
TEST(ProgressTexts, ClockAndSpeed) {
    EXPECT_EQ(ClockText(3723), L"1:02:03");
    EXPECT_EQ(ClockText(12.4), L"0:12");
    EXPECT_EQ(FramesPerSecondText(12.34), L"12.3");
    EXPECT_EQ(FramesPerSecondText(61.25), L"61.3");
    EXPECT_EQ(FramesPerSecondText(0.04), L"0.0");
}

}  // namespace
