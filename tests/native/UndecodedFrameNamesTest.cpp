/*
 * Checks how FFmpeg console output is turned into the list places of frames that were not decoded,
 * or only partly decoded, and how those places become a frame list and a warning. Only showinfo
 * filter lines count, and each pts_time is expected to fall at the whole second of its list place,
 * so a place whose second never appears is taken as undecodable. The one-shot PlacesWithoutFrame
 * and the streaming DecodedFrameTally, fed in chunks and closed by Finish, must agree on every
 * case. FramesNamedBy and FramesAtPlaces turn places into frame numbers and bare file names, and
 * UndecodedFramesNamedText words them.
 */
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

// Worked case: kNamingRun shows pts_time 0, 1, 3 and 4, so with 5 frames only place 2 is missing,
// and with 7 frames places 5 and 6 are missing as well. Times are rounded to the nearest second
// (1.96 counts as 2), and times outside 0..frameCount-1 (-3, 9) are ignored.
TEST(DecodedFrameTally, TheSecondsWithoutAFrameAreTheFramesFfmpegCouldNotDecode) {
    // places are zero-based positions in the frame list, expected in ascending order.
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
    // Each case runs through both entry points, so the streaming tally cannot drift from the
    // one-shot parser.
    for (const Case& c : cases) {
        EXPECT_EQ(PlacesWithoutFrame(c.output, c.frameCount), c.places) << c.what;
        // Fed a byte at a time, with no line end at the close: the same.
        DecodedFrameTally tally(c.frameCount);
        // Stripping the trailing CR and LF leaves the last line unterminated, so its time is only
        // counted if Finish flushes the pending partial line.
        std::string unfinished = c.output;
        while (!unfinished.empty() && (unfinished.back() == '\n' || unfinished.back() == '\r')) unfinished.pop_back();
        // One byte per Feed splits every line at every point, including between CR and LF on the
        // Windows lines.
        for (char byte : unfinished) tally.Feed(&byte, 1);
        tally.Finish();
        EXPECT_EQ(tally.PlacesWithoutFrame(), c.places) << c.what << ", fed byte by byte";
    }
}

// A JPEG cut short decodes, padded: FFmpeg (5.1 on Linux and 4.1 on Windows
// alike) says so just before that frame's time, and the frame is named as
// decoded only in part.
TEST(DecodedFrameTally, AFrameDecodedOnlyInPartIsNamedByTheLinesBeforeItsTime) {
    // The two mjpeg complaints come before the time of place 1, which is therefore partly decoded.
    // The JPEG and decoding errors before time 3 only go with the missing place 2: place 3 is not
    // expected in the partly decoded list.
    const char partly[] =
        "[Parsed_showinfo_0 @ 0000000000cc0080] n:   0 pts:      0 pts_time:0       pos: -1 fmt:yuvj444p\r\n"
        "[mjpeg @ 0000000000cb5780] overread 8\r\n"
        "[mjpeg @ 0000000000cb5780] EOI missing, emulating\r\n"
        "[Parsed_showinfo_0 @ 0000000000cc0080] n:   1 pts:      1 pts_time:1       pos: -1 fmt:yuvj444p\r\n"
        "[mjpeg @ 0x55] Premature end of JPEG file\n"
        "Error while decoding stream #0:0: Invalid data found when processing input\n"
        "[Parsed_showinfo_0 @ 0x56] n:   2 pts:      3 pts_time:3       pos: -1 fmt:yuvj444p\n";
    DecodedFrameTally tally(4);
    // sizeof counts the terminating NUL, so one is taken off to feed only the text.
    tally.Feed(partly, sizeof partly - 1);
    tally.Finish();
    EXPECT_EQ(tally.PlacesPartlyDecoded(), (std::vector<int32_t>{1}));
    EXPECT_EQ(tally.PlacesWithoutFrame(), (std::vector<int32_t>{2}));

    const std::vector<std::wstring> paths = {L"/r/j_0001.jpg", L"/r/j_0002.jpg", L"/r/j_0003.jpg", L"/r/j_0004.jpg"};
    // The numbers list gives each place its frame number, so place 2 becomes frame 3 (j_0003.jpg)
    // and place 1 becomes frame 2, named without its directory.
    const std::vector<UndecodedFrame> named = FramesNamedBy(tally, paths, {1, 2, 3, 4});
    // With both kinds present, the text names the undecoded frames first and appends the partly
    // decoded ones in a second clause.
    EXPECT_EQ(UndecodedFramesNamedText(named, L""),
              L"Export finished with a warning: FFmpeg could not decode frame 3 (j_0003.jpg) and shows the next good "
              L"frame in its place, and could only partly decode frame 2 (j_0002.jpg).");
    // The trailing true marks the frames as partly decoded. With two of them the "2 frames:" list
    // form is used and the "next good frame" clause is left out.
    EXPECT_EQ(UndecodedFramesNamedText(FramesAtPlaces(paths, {1, 2, 3, 4}, {0, 3}, true), L""),
              L"Export finished with a warning: FFmpeg could only partly decode 2 frames: 1 (j_0001.jpg), "
              L"4 (j_0004.jpg).");
}

// A frame list that shows a neighbour where a frame cannot be decoded: the
// next good frame, as FFmpeg's pattern reader shows it, or the last good one
// at the end.
TEST(UndecodedFrameNames, ANeighbourTakesTheListPlaceOfAnUndecodableFrame) {
    const std::vector<std::wstring> paths = {L"a", L"b", L"c", L"d", L"e"};
    struct Case {
        std::vector<int32_t> places;
        std::vector<std::wstring> listed;
    };
    // Worked rows: with {2}, c is replaced by the following d. With {3, 4} nothing good follows,
    // so the last good c fills both places. In {1, 3, 9, -1}, 9 and -1 lie outside the list and
    // are ignored.
    const Case cases[] = {
        {{}, paths},
        {{2}, {L"a", L"b", L"d", L"d", L"e"}},
        {{0, 1}, {L"c", L"c", L"c", L"d", L"e"}},
        {{3, 4}, {L"a", L"b", L"c", L"c", L"c"}},
        {{1, 3, 9, -1}, {L"a", L"c", L"c", L"e", L"e"}},
        {{0, 1, 2, 3, 4}, {}},  // nothing to show instead
    };
    // The place count is streamed as the failure label because the rows hold no name.
    for (const Case& c : cases) EXPECT_EQ(PathsWithNeighbours(paths, c.places), c.listed) << c.places.size();
}

// The paths mix backslashes, forward slashes and a bare name. The shown name is what follows the
// last separator of either kind, and the number comes from the numbers list, not from the place.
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
    // A non-empty FFmpeg message is appended after "FFmpeg said:". An empty one adds nothing.
    EXPECT_EQ(UndecodedFramesNamedText(one, L"Error while decoding stream #0:0: Invalid data found"),
              L"Export finished with a warning: FFmpeg could not decode frame 1702800000040 "
              L"(img_1702800000040.png) and shows the next good frame in its place. FFmpeg said: Error while "
              L"decoding stream #0:0: Invalid data found");
    // Two frames switch to the counted list form and to "their place".
    EXPECT_EQ(UndecodedFramesNamedText(FramesAtPlaces(paths, numbers, {2, 4}), L""),
              L"Export finished with a warning: FFmpeg could not decode 2 frames: 1702800000080 "
              L"(img_1702800000080.png), 1702800000160 (img_1702800000160.png) and shows the next good frame in "
              L"their place.");
    // Four frames: only the first three are named, and an ellipsis stands for the rest while the
    // count still says 4.
    EXPECT_EQ(UndecodedFramesNamedText(FramesAtPlaces(paths, numbers, {0, 1, 2, 3}), L""),
              L"Export finished with a warning: FFmpeg could not decode 4 frames: 1702800000000 "
              L"(img_1702800000000.png), 1702800000040 (img_1702800000040.png), 1702800000080 "
              L"(img_1702800000080.png), \u2026 and shows the next good frame in their place.");
    // Places past the span name nothing.
    EXPECT_TRUE(FramesAtPlaces(paths, numbers, {5, -1}).empty());
}

}  // namespace
