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
