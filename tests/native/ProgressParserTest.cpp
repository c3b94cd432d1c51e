#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/ProgressParser.h"

namespace {

using Values = std::vector<int>;

Values Feed(ProgressParser& parser, const std::string& chunk) {
    return FeedProgress(parser, chunk.data(), chunk.size());
}

// FFmpeg's -stats line, rewritten in place with a carriage return.
std::string StatsLine(int frame) {
    return "frame=" + std::string(frame < 10 ? 4 : 3, ' ') + std::to_string(frame) +
           " fps=0.0 q=28.0 size=       0kB time=00:00:00.00 bitrate=N/A speed=   0x    \r";
}

TEST(FeedProgress, FinishedLinesAreReportedAgainOnEveryPass) {
    ProgressParser parser;
    EXPECT_EQ(Feed(parser, "Input #0, image2, from 'shot_%04d.png':\n  Duration: 00:00:10.00\n"), Values{});
    EXPECT_EQ(Feed(parser, StatsLine(5)), (Values{5}));
    EXPECT_EQ(Feed(parser, StatsLine(12)), (Values{5, 12}));
    EXPECT_EQ(Feed(parser, StatsLine(30) + StatsLine(48)), (Values{5, 12, 30, 48}));
    // Lines ended by LF count the same.
    EXPECT_EQ(Feed(parser, "frame=60\n"), (Values{5, 12, 30, 48, 60}));
}

TEST(FeedProgress, ANumberCutByTheChunkIsReportedWholeOnceComplete) {
    ProgressParser parser;
    EXPECT_EQ(Feed(parser, StatsLine(3) + "frame=  12"), (Values{3, 12}));
    // The unfinished line was kept from its "frame=", the finished one dropped.
    EXPECT_EQ(parser.retained, "frame=  12");
    EXPECT_EQ(Feed(parser, "34 fps=9.1\r"), (Values{1234}));
    EXPECT_EQ(Feed(parser, StatsLine(1300)), (Values{1234, 1300}));
}

TEST(FeedProgress, NothingUntilTheWordAndADigitAreThere) {
    ProgressParser parser;
    EXPECT_EQ(Feed(parser, "fra"), Values{});
    EXPECT_EQ(Feed(parser, "me="), Values{});
    EXPECT_EQ(Feed(parser, "    "), Values{});
    EXPECT_EQ(Feed(parser, " fps=0.0\r"), Values{});
    EXPECT_EQ(Feed(parser, "frame=   \r"), Values{});
    EXPECT_EQ(Feed(parser, "frame=\t7\r"), Values{}) << "only blanks are skipped";
    EXPECT_EQ(Feed(parser, "frame= 8\r"), (Values{8}));
}

TEST(FeedProgress, HugeNumbersSaturate) {
    ProgressParser parser;
    EXPECT_EQ(Feed(parser, "frame=2147483647\rframe=2147483648\rframe=99999999999999999999\r"),
              (Values{2147483647, 2147483647, 2147483647}));
}

TEST(FeedProgress, BytesAfterANulAreDropped) {
    ProgressParser parser;
    const std::string chunk("frame= 5\r\0frame= 9\r", 19);
    EXPECT_EQ(Feed(parser, chunk), (Values{5}));
    EXPECT_EQ(parser.retained, "frame= 5\r");
    EXPECT_EQ(FeedProgress(parser, "frame= 6\r", 0), (Values{5}));
}

TEST(FeedProgress, TheRetainedTextIsCutToItsLast1024BytesPast8192) {
    ProgressParser parser;
    // Exactly 8192 bytes stay.
    const std::string head = StatsLine(1);
    Feed(parser, head + std::string(8192 - head.size() - 1, 'x') + "\n");
    EXPECT_EQ(parser.retained.size(), 8192u);
    EXPECT_EQ(Feed(parser, ""), (Values{1}));

    // One byte more and only the tail is kept: frame 1 is gone for good.
    const Values afterCut = Feed(parser, "y");
    EXPECT_EQ(afterCut, (Values{1})) << "the pass runs before the cut";
    ASSERT_EQ(parser.retained.size(), 1024u);
    EXPECT_EQ(parser.retained, std::string(1022, 'x') + "\ny");
    EXPECT_EQ(Feed(parser, "\r" + StatsLine(2)), (Values{2}));
}

}  // namespace

namespace {

// H.265 veryslow on 48 frames: the encoder has taken 45 frames while the file
// reaches 0.50 s; the final line counts every frame.
TEST(FeedProgressPoints, TheFileNotTheEncoderSaysHowFarTheExportIs) {
    ProgressParser parser;
    const std::string text =
        "frame=   45 fps=3.0 q=33.0 size=       1kB time=00:00:00.50 bitrate=  16.4kbits/s speed=0.03x    \r"
        "frame=   46 fps=3.0 q=33.0 size=       2kB time=01:02:03.25 bitrate=  16.4kbits/s\r"
        "frame=   48 fps=2.9 q=-1.0 Lsize=       6kB time=00:00:01.91 bitrate=  25.1kbits/s\n"
        "frame=    7 fps=0.0 q=0.0 size=0kB time=N/A\r"
        "frame=    9 fps=0.0 q=0.0 size=0kB time=-577014:32:22.77\r"
        "frame=   12 fps=0.0 q=0.0 size=0kB time=00:00:0";
    const std::vector<ProgressPoint> points = FeedProgressPoints(parser, text.data(), text.size());
    ASSERT_EQ(points.size(), 6u);
    const double fps = 24.0;
    EXPECT_EQ(FramesWritten(points[0], fps), 12);        // 0.50 s at 24 fps
    EXPECT_EQ(FramesWritten(points[1], fps), 46);        // never past frame=
    EXPECT_DOUBLE_EQ(points[1].seconds, 3723.25);
    EXPECT_TRUE(points[2].final);
    EXPECT_EQ(FramesWritten(points[2], fps), 48);        // the last line counts every frame
    EXPECT_EQ(FramesWritten(points[3], fps), 7);         // no time yet
    EXPECT_EQ(FramesWritten(points[4], fps), 9);         // the negative time FFmpeg prints at its start
    EXPECT_EQ(points[5].seconds, -1);                    // an unfinished line's time is not whole
    EXPECT_EQ(FramesWritten(points[0], 30000.0 / 1001), 15);
    EXPECT_EQ(FeedProgress(parser, "", 0).back(), 12);   // the frame= values are as before
}

}  // namespace
