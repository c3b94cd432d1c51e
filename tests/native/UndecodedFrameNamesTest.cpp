#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "export/UndecodedFrameNames.h"

namespace {

// Debian FFmpeg 5.1 reading five frames of one second each, the third a
// truncated PNG (addresses and checksums as it printed them).
const char kNamingRun[] =
    "Input #0, concat, from 'l5.txt':\n"
    "  Duration: 00:00:05.00, start: 0.000000, bitrate: 0 kb/s\n"
    "[png @ 0x55be71d68e80] chunk too big\n"
    "[Parsed_showinfo_0 @ 0x55be71d6bb40] config in time_base: 1/25, frame_rate: 25/1\n"
    "[Parsed_showinfo_0 @ 0x55be71d6bb40] n:   0 pts:      0 pts_time:0       pos:        0 fmt:rgb24 sar:1/1 "
    "s:128x72 i:P iskey:1 type:I checksum:02EBA2F6 plane_checksum:[02EBA2F6] mean:[96] stdev:[106.2]\n"
    "[Parsed_showinfo_0 @ 0x55be71d6bb40] color_range:pc color_space:unknown color_primaries:unknown\n"
    "Output #0, null, to 'pipe:':\n"
    "[Parsed_showinfo_0 @ 0x55be71d6bb40] n:   1 pts:     25 pts_time:1       pos:        0 fmt:rgb24\n"
    "Error while decoding stream #0:0: Invalid data found when processing input\n"
    "[Parsed_showinfo_0 @ 0x55be71d6bb40] n:   2 pts:     75 pts_time:3       pos:        0 fmt:rgb24\n"
    "[Parsed_showinfo_0 @ 0x55be71d6bb40] n:   3 pts:    100 pts_time:4       pos:        0 fmt:rgb24\n"
    "frame=    4 fps=0.0 q=-0.0 Lsize=N/A time=00:00:04.04 bitrate=N/A speed= 721x    \n";

TEST(DecodedFrameTally, TheSecondsWithoutAFrameAreTheFramesFfmpegCouldNotDecode) {
    struct Case {
        const char* what;
        std::string output;
        int32_t frameCount;
        std::vector<int32_t> places;
    };
    const std::string windowsLines =  // FFmpeg 4.1 on Windows: CR LF, another address form
        "[Parsed_showinfo_0 @ 00000000004a1c40] n:   0 pts:      0 pts_time:0       pos: -1\r\n"
        "[Parsed_showinfo_0 @ 00000000004a1c40] n:   1 pts:1000000 pts_time:1       pos: -1\r\n"
        "[Parsed_showinfo_0 @ 00000000004a1c40] n:   2 pts:4000000 pts_time:4       pos: -1\r\n";
    const Case cases[] = {
        {"one truncated frame", kNamingRun, 5, {2}},
        {"the last frames are missing too", kNamingRun, 7, {2, 5, 6}},
        {"CR LF, several missing", windowsLines, 5, {2, 3}},
        {"a time between two seconds goes to the nearer",
         "[Parsed_showinfo_0 @ 0x1] n: 0 pts: 1 pts_time:0.04\n[Parsed_showinfo_0 @ 0x1] n: 1 pts: 49 pts_time:1.96\n",
         3, {1}},
        {"times outside the list are no frame of it",
         "[Parsed_showinfo_0 @ 0x1] n: 0 pts: 0 pts_time:-3\n[Parsed_showinfo_0 @ 0x1] n: 1 pts: 0 pts_time:9\n"
         "[Parsed_showinfo_0 @ 0x1] n: 2 pts: 0 pts_time:1\n",
         2, {0}},
        // Without a single frame time (no showinfo filter, an FFmpeg that did
        // not start) the output says nothing about which frames are missing.
        {"no frame time at all", "[AVFilterGraph @ 0x1] No such filter: 'showinfo'\n", 5, {}},
        {"only another filter's pts_time", "[Parsed_other_0 @ 0x1] n: 0 pts: 0 pts_time:0\n", 2, {}},
        {"no frames asked for", kNamingRun, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlacesWithoutFrame(c.output, c.frameCount), c.places) << c.what;
        // Fed a byte at a time, with no line end at the close: the same.
        DecodedFrameTally tally(c.frameCount);
        std::string unfinished = c.output;
        while (!unfinished.empty() && (unfinished.back() == '\n' || unfinished.back() == '\r')) unfinished.pop_back();
        for (char byte : unfinished) tally.Feed(&byte, 1);
        tally.Finish();
        EXPECT_EQ(tally.PlacesWithoutFrame(), c.places) << c.what << ", fed byte by byte";
    }
}

TEST(UndecodedFrameNames, TheWarningNamesEachFrameByNumberAndFile) {
    const std::vector<std::wstring> paths = {L"C:\\r\\img_1702800000000.png", L"/r/img_1702800000040.png",
                                             L"img_1702800000080.png", L"C:\\r\\img_1702800000120.png",
                                             L"C:\\r\\img_1702800000160.png"};
    const std::vector<int64_t> numbers = {1702800000000, 1702800000040, 1702800000080, 1702800000120,
                                          1702800000160};
    const std::vector<UndecodedFrame> one = FramesAtPlaces(paths, numbers, {1});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].number, 1702800000040);
    EXPECT_EQ(one[0].name, L"img_1702800000040.png");
    EXPECT_EQ(UndecodedFramesNamedText(one, L"Error while decoding stream #0:0: Invalid data found"),
              L"Export finished with a warning: FFmpeg could not decode frame 1702800000040 "
              L"(img_1702800000040.png) and shows the next good frame in its place. FFmpeg said: Error while "
              L"decoding stream #0:0: Invalid data found");
    EXPECT_EQ(UndecodedFramesNamedText(FramesAtPlaces(paths, numbers, {2, 4}), L""),
              L"Export finished with a warning: FFmpeg could not decode 2 frames: 1702800000080 "
              L"(img_1702800000080.png), 1702800000160 (img_1702800000160.png) and shows the next good frame in "
              L"their place.");
    EXPECT_EQ(UndecodedFramesNamedText(FramesAtPlaces(paths, numbers, {0, 1, 2, 3}), L""),
              L"Export finished with a warning: FFmpeg could not decode 4 frames: 1702800000000 "
              L"(img_1702800000000.png), 1702800000040 (img_1702800000040.png), 1702800000080 "
              L"(img_1702800000080.png), \u2026 and shows the next good frame in their place.");
    // Places past the span name nothing.
    EXPECT_TRUE(FramesAtPlaces(paths, numbers, {5, -1}).empty());
}

}  // namespace
