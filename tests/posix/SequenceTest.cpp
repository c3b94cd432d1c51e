// DetectSequence, BuildSequenceFromFiles and ProbeImageSize on a real Linux
// file system.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "PosixTestFiles.h"
#include "export/ExportOptions.h"
#include "posix/EmptyFiles.h"
#include "posix/FamilyNameMatch.h"
#include "sequence/FrameName.h"
#include "sequence/ImageProbe.h"
#include "sequence/MultiFileSelection.h"
#include "sequence/SequenceDetection.h"

namespace {

// Names ending in '/' are made as folders, names with "->" as links.
void MakeEntries(const std::string& folder, const std::vector<std::string>& entries) {
    // Entries are told apart in this order. Text with an arrow makes a symbolic link to the text
    // after the arrow, which symlink resolves relative to the folder. Otherwise a trailing '=' or
    // '/' is stripped and makes an empty file or a folder.
    for (const std::string& entry : entries) {
        const size_t arrow = entry.find("->");
        if (arrow != std::string::npos) {
            // An ASSERT inside this void helper returns from MakeEntries alone, so a failed link
            // ends the helper at that entry and the calling test carries on.
            ASSERT_EQ(symlink(entry.substr(arrow + 2).c_str(), (folder + "/" + entry.substr(0, arrow)).c_str()), 0);
        } else if (entry.back() == '=') {  // "name=": an empty file
            WriteBytes(folder + "/" + entry.substr(0, entry.size() - 1), "");
        } else if (entry.back() == '/') {
            MakeFolder(folder + "/" + entry.substr(0, entry.size() - 1));
        } else {
            WriteBytes(folder + "/" + entry, "x");  // an empty file is a missing frame
        }
    }
}

// One detection scenario: the entries to create, the file chosen, and the record expected once
// LeaveOutEmptyFrames has run with default options.
struct DetectCase {
    const char* what;
    std::vector<std::string> entries;
    const char* chosen;
    std::vector<std::string> frames;  // expected, in order; empty: not loaded
    // The first and last numbers may lie outside the frames kept. In the z_ case, the empty files
    // 1 and 5 still set them to 1 and 5 while only 2 and 3 remain.
    int64_t first, last;
    // The expected numberWidth is 0 for unpadded names such as "f10.png" or "s_2.png" and the
    // padded digit count otherwise. It stays 4 for a four-digit run whose chosen end is
    // "f_10000.png".
    int width;
    // Only the g_ case sets this: both numbers are held at INT64_MAX, so the paths are compared
    // after sorting.
    bool tied = false;  // equal numbers: their order is not defined
};

// Sorted takes its argument by value, so the record's own order is left untouched for other
// checks.
std::vector<std::wstring> Sorted(std::vector<std::wstring> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(DetectSequence, FindsTheFamilyOfTheChosenFrame) {
    std::vector<std::string> tenFrames;
    // A '0' is added for n below 10 so every number has four digits: 7 gives "shot_0007.png" and
    // 10 gives "shot_0010.png".
    for (int n = 1; n <= 10; ++n) tenFrames.push_back("shot_00" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".png");
    std::vector<std::string> family = tenFrames;
    // The expected family has a prefix and extension in another case, plus shot_0013.png, which in
    // the crowd is a link to a real frame file and so counts.
    family.insert(family.end(), {"Shot_0012.PNG", "shot_0013.png"});
    std::vector<std::string> crowd = tenFrames;
    // Each look-alike is left out for its own reason: another extension, another prefix, text
    // after the extension, no number, a folder, or a link to a folder.
    crowd.insert(crowd.end(), {"Shot_0012.PNG", "shot_0011.jpg", "take_0001.png", "shot_0003.png.bak", "shot_v2.png",
                               "shot_0099.png/", "real/", "shot_0098.png->real", "shot_0013.png->shot_0001.png"});

    const DetectCase cases[] = {
        {"a family among look-alikes; a folder, or a link to one, named like a frame is no frame", crowd,
         "shot_0005.png", family, 1, 13, 4},
        {"by number, not by name; unpadded", {"f10.png", "f9.png"}, "f10.png", {"f9.png", "f10.png"}, 9, 10, 0},
        {"two paddings are two sequences", {"f_0001.png", "f_001.png", "f_0002.png", "f_002.png", "f_003.png"},
         "f_002.png", {"f_001.png", "f_002.png", "f_003.png"}, 1, 3, 3},
        {"a padded run past its width, the unpadded end chosen", {"f_0998.png", "f_9999.png", "f_10000.png", "f_1.png"},
         "f_10000.png", {"f_0998.png", "f_9999.png", "f_10000.png"}, 998, 10000, 4},
        {"an empty file is a missing frame", {"e_0001.png", "e_0002.png=", "e_0003.png"}, "e_0001.png",
         {"e_0001.png", "e_0003.png"}, 1, 3, 4},
        {"an empty file at either end still sets the first or last number",
         {"z_0001.png=", "z_0002.png", "z_0003.png", "z_0004.png=", "z_0005.png=", "z_005.png="}, "z_0003.png",
         {"z_0002.png", "z_0003.png"}, 1, 5, 4},
        {"a gap is left as it is", {"s_1.png", "s_2.png", "s_5.png"}, "s_2.png", {"s_1.png", "s_2.png", "s_5.png"}, 1, 5,
         0},
        {"case of the extension", {"a_01.PNG", "a_02.png", "a_03.Png"}, "a_02.png", {"a_01.PNG", "a_02.png", "a_03.Png"},
         1, 3, 2},
        {"the only file of its family", {"solo_0042.exr", "other.exr"}, "solo_0042.exr", {"solo_0042.exr"}, 42, 42, 4},
        {"a chosen frame that is missing", {"shot_0002.png", "shot_0003.png"}, "shot_0001.png",
         {"shot_0002.png", "shot_0003.png"}, 2, 3, 4},
        {"a number past 32 bits is what the name says", {"f99999999999.tga"}, "f99999999999.tga",
         {"f99999999999.tga"}, 99999999999, 99999999999, 0},
        {"numbers either side of 2^31, in their order",
         {"f_2147483649.png", "f_2147483646.png", "f_2147483648.png", "f_2147483647.png"}, "f_2147483648.png",
         {"f_2147483646.png", "f_2147483647.png", "f_2147483648.png", "f_2147483649.png"}, 2147483646, 2147483649, 0},
        {"time stamps in milliseconds",
         {"img_1702800000120.png", "img_1702800000000.png", "img_1702800000080.png", "img_1702800000040.png"},
         "img_1702800000000.png",
         {"img_1702800000000.png", "img_1702800000040.png", "img_1702800000080.png", "img_1702800000120.png"},
         1702800000000, 1702800000120, 0},
        // Only the high bytes differ: the low 32 bits alone would put 2^32 first.
        {"2^32 and up", {"t_4294967297.png", "t_7.png", "t_4294967296.png"}, "t_7.png",
         {"t_7.png", "t_4294967296.png", "t_4294967297.png"}, 7, 4294967297, 0},
        {"past 64 bits held at the largest, tied", {"g_99999999999999999999.png", "g_9223372036854775807.png"},
         "g_9223372036854775807.png", {"g_99999999999999999999.png", "g_9223372036854775807.png"}, INT64_MAX,
         INT64_MAX, 0, true},
        {"not an image", {"clip_0001.mov"}, "clip_0001.mov", {}, 0, 0, 0},
        {"a name whose only full stop comes first", {".png"}, ".png", {}, 0, 0, 0},
        {"no file of the family", {"take_0001.png"}, "shot_0001.png", {}, 0, 0, 0},
    };
    // ScratchFolder names the folder after the test, so each case empties the folder of the case
    // before it and starts from nothing.
    for (const DetectCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = ScratchFolder();
        MakeEntries(folder, c.entries);
        SequenceRecord record = DetectSequence(Wide(folder + "/" + c.chosen));
        // What an export of the whole sequence sees.
        LeaveOutEmptyFrames(record, ExportOptions());
        std::vector<std::wstring> expected;
        for (const std::string& name : c.frames) expected.push_back(Wide(folder + "/" + name));
        // A record is loaded exactly when a frame is expected, which the last three cases rule
        // out.
        EXPECT_EQ(record.loaded, !c.frames.empty());
        EXPECT_EQ(record.folder, Wide(folder));
        EXPECT_EQ(c.tied ? Sorted(record.framePaths) : record.framePaths, c.tied ? Sorted(expected) : expected);
        // frameCount follows the paths that are left after empty files are dropped, not the span
        // from first to last.
        EXPECT_EQ(record.frameCount, static_cast<int32_t>(expected.size()));
        EXPECT_EQ(record.firstNumber, c.first);
        EXPECT_EQ(record.lastNumber, c.last);
        EXPECT_EQ(record.numberWidth, c.width);
        // DetectSequence never sets explicitList in any of these cases, including those with gaps.
        EXPECT_FALSE(record.explicitList);
    }
}

// Detection lists names only; the sizes asked are those of the frames an
// export takes: its range, a range end moved past an empty frame onto the
// next, and the first frame, which gives the picture size.
TEST(LeaveOutEmptyFrames, AsksOnlyTheFramesTheExportTakes) {
    struct Case {
        const char* what;
        int64_t from, to;  // 0 0: the whole sequence
        // These are the numbers expected to remain, in order. An empty file is dropped only if it
        // is asked about, so 5 and 8 survive whenever they lie outside the range.
        std::vector<int> frames;
    };
    // 1 is empty, 2 a 4 px picture, 3 to 9 one byte each with 5 and 8 empty.
    const Case cases[] = {
        {"the whole sequence", 0, 0, {2, 3, 4, 6, 7, 9}},
        {"an empty frame past the range is not asked", 2, 4, {2, 3, 4, 5, 6, 7, 8, 9}},
        {"one inside it is missing", 4, 6, {2, 3, 4, 6, 7, 8, 9}},
        {"a range on an empty frame moves to the next, asked too", 8, 8, {2, 3, 4, 5, 6, 7, 9}},
        {"an empty first frame before the range is still left out", 6, 7, {2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = ScratchFolder();
        // Only e_2 is written as a real TGA, so it is the one frame whose header gives a size.
        // Once the empty e_1 is dropped, e_2 becomes the first frame.
        MakeEntries(folder, {"e_1.tga=", "e_3.tga", "e_4.tga", "e_5.tga=", "e_6.tga", "e_7.tga", "e_8.tga=", "e_9.tga"});
        WriteFlatTga(folder + "/e_2.tga", 4, 3, {9, 9, 9, 255});
        // e_4 is chosen because it is not empty and lies inside or before every range below.
        SequenceRecord record = DetectSequence(Wide(folder + "/e_4.tga"));
        ExportOptions options;
        options.rangeStart = c.from;
        options.rangeEnd = c.to;
        LeaveOutEmptyFrames(record, options);
        std::vector<std::wstring> expected;
        for (int n : c.frames) expected.push_back(Wide(folder + "/e_" + std::to_string(n) + ".tga"));
        EXPECT_TRUE(record.loaded);
        EXPECT_EQ(record.framePaths, expected);
        // frameNumbers runs alongside framePaths, entry for entry, after the empty files are
        // dropped.
        EXPECT_EQ(record.frameNumbers, std::vector<int64_t>(c.frames.begin(), c.frames.end()));
        EXPECT_EQ(record.frameCount, static_cast<int32_t>(expected.size()));
        // Dropping empty files never narrows the range: 1 and 9 hold even though frame 1 is always
        // gone.
        EXPECT_EQ(record.firstNumber, 1);
        EXPECT_EQ(record.lastNumber, 9);
        // Probed again: detection probed the empty first frame.
        EXPECT_EQ(record.imageWidth, 4u);
    }
    // Nothing but empty files is no sequence, as before any range.
    const std::string folder = ScratchFolder();
    MakeEntries(folder, {"n_1.png=", "n_2.png=", "n_3.png="});
    SequenceRecord none = DetectSequence(Wide(folder + "/n_1.png"));
    ExportOptions middle;
    // The range 2..2 lands on an empty file, and moving forward finds only empty files, so nothing
    // is left to load.
    middle.rangeStart = middle.rangeEnd = 2;
    LeaveOutEmptyFrames(none, middle);
    EXPECT_FALSE(none.loaded);
}

// A name without a number is taken alone. poster2.tga is not collected even though its name is the
// chosen name with a digit added.
TEST(DetectSequence, APictureWithoutANumberIsASinglePicture) {
    const std::string folder = ScratchFolder();
    WriteFlatTga(folder + "/poster.tga", 6, 4, {1, 2, 3, 255});
    WriteFlatTga(folder + "/poster2.tga", 6, 4, {1, 2, 3, 255});
    const SequenceRecord record = DetectSequence(Wide(folder + "/poster.tga"));
    EXPECT_TRUE(record.loaded);
    EXPECT_EQ(record.framePaths, std::vector<std::wstring>{Wide(folder + "/poster.tga")});
    EXPECT_EQ(record.frameCount, 1);
    // numberWidth is 0 because the name has no digit run to pad.
    EXPECT_EQ(record.numberWidth, 0);
    // Not probed, as on Windows.
    EXPECT_EQ(record.imageWidth, 0u);
}

TEST(DetectSequence, ProbesTheLowestFrameAndKeepsNamesThatAreNotUtf8) {
    const std::string folder = ScratchFolder();
    // Latin-1 bytes, as a folder copied from an old share may hold.
    const std::string prefix = "caf\xe9_";
    // Frame 7 is written first and chosen, yet frame 3, with its own size, must be the one probed.
    // Probing follows number order, not the chosen file or the writing order.
    WriteFlatTga(folder + "/" + prefix + "7.tga", 30, 20, {9, 9, 9, 255});
    WriteFlatTga(folder + "/" + prefix + "3.tga", 10, 8, {9, 9, 9, 255});
    const SequenceRecord record = DetectSequence(Wide(folder + "/" + prefix + "7.tga"));
    ASSERT_EQ(record.frameCount, 2);
    // The Latin-1 prefix comes back byte for byte, because WideFromNative keeps bytes that are not
    // UTF-8 and NativeFromWide restores them.
    EXPECT_EQ(NativeFromWide(record.framePaths[0]), folder + "/" + prefix + "3.tga");
    // 10 by 8 belongs to frame 3; 30 by 20 would mean frame 7 was probed.
    EXPECT_EQ(record.imageWidth, 10u);
    EXPECT_EQ(record.imageHeight, 8u);
}

// A relative path is resolved against the working directory, and the record's folder and frame
// paths come out absolute.
TEST(DetectSequence, ABareNameIsTakenInTheCurrentFolder) {
    const std::string folder = ScratchFolder();
    MakeEntries(folder, {"f_1.png", "f_2.png"});
    // getcwd fails on a path longer than the buffer, and the assertion then stops the test before
    // it changes directory.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The working directory is shared by the whole process, so it is restored before any check
    // runs and later tests start where they expect.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    const SequenceRecord record = DetectSequence(L"f_2.png");
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(record.folder, Wide(folder));
    EXPECT_EQ(record.framePaths, Wide(std::vector<std::string>{folder + "/f_1.png", folder + "/f_2.png"}));
}

// Large enough that the paths are made on the helper thread, in batches.
TEST(DetectSequence, AFolderOfThousandsIsOrderedByNumber) {
    const std::string folder = ScratchFolder();
    const int count = 9000;
    // Files are written from 9000 down to 1, so any order taken from creation would be backwards.
    for (int n = count; n >= 1; --n) WriteBytes(folder + "/big." + std::to_string(n) + ".png", "x");
    // A name with text after the extension is no frame, so the count must stay exactly 9000.
    WriteBytes(folder + "/big.5.png.tmp", "x");
    const SequenceRecord record = DetectSequence(Wide(folder + "/big.1.png"));
    ASSERT_EQ(record.frameCount, count);
    for (int n = 1; n <= count; ++n) {
        // The ASSERT stops at the first path out of place rather than reporting up to 9000
        // failures.
        ASSERT_EQ(record.framePaths[n - 1], Wide(folder + "/big." + std::to_string(n) + ".png"));
    }
    // Unpadded numbers are compared by value, so "big.10.png" comes after "big.9.png".
    EXPECT_EQ(record.lastNumber, count);
}

// The byte test must decide as ParseFrameName and the A-Z comparison do.
TEST(MatchesFamily, AgreesWithTheFrameNameRules) {
    // Families are held as raw bytes. One prefix holds bytes outside ASCII, and one family has an
    // uppercase extension and a digit in its prefix.
    const NativeFamily families[] = {{"shot_", ".png"}, {"", ".exr"}, {"caf\xc3\xa9.", ".tga"}, {"v2_", ".PNG"}};
    // The names cover case differences, an empty digit run, text after the extension, letters
    // after the digits, a missing extension, numbers past int64, bytes outside ASCII where digits
    // stand, and the empty name.
    const char* const names[] = {
        "shot_0001.png", "SHOT_12.PNG", "shot_.png", "shot_0001.png.bak", "shot_0001a.png", "shot_0001", ".png",
        "shot_0001.", "0001.exr", "12.EXR", ".0001.exr", "x0001.exr", "caf\xc3\xa9.0007.tga", "CAF\xc3\xa9.0007.tga",
        "caf\xc3\x89.0007.tga", "caf\xe9.0007.tga", "v2_99999999999.png", "v2_7.png", "v2_\xd9\xa1.png",
        "v2_1702800000000.png", "v2_9223372036854775807.png", "v2_9223372036854775808.png",
        "shot_00\xef\xbc\x91.png", "",
    };
    for (const NativeFamily& family : families) {
        for (const char* name : names) {
            const FrameName parsed = ParseFrameName(WideFromNative(std::string(name)));
            // ParseFrameName is the reference. A name matches only when it has a number and its
            // prefix and extension equal the family's, with only ASCII letters folded for case.
            const bool expected = parsed.hasNumber && EqualsIgnoringAsciiCase(parsed.prefix, WideFromNative(family.prefix)) &&
                                  EqualsIgnoringAsciiCase(parsed.extension, WideFromNative(family.extension));
            // Seeding the number with -1 makes an output that was never set show up in the
            // comparison.
            int64_t number = -1;
            DigitRun digits;
            EXPECT_EQ(MatchesFamily(family, name, std::string(name).size(), number, digits), expected)
                << family.prefix << "|" << family.extension << " / " << name;
            // The number and digit run are compared only for names that match; for the rest, the
            // outputs are not checked.
            if (expected) {
                EXPECT_EQ(number, parsed.number) << name;
                // DigitRunOf on the parsed digits gives the count and padding that the byte path
                // must report too.
                const DigitRun parsedDigits = DigitRunOf(parsed.digits.c_str(), parsed.digitCount);
                EXPECT_EQ(digits.count, parsedDigits.count) << name;
                EXPECT_EQ(digits.padded, parsedDigits.padded) << name;
            }
        }
    }
}

struct SelectionCase {
    const char* what;
    std::vector<std::string> given;  // relative to the scratch folder
    std::vector<std::string> frames;
    // For the case with a name that has no number, first and last are expected to be 0 and 1 and
    // the width 0.
    int first, last, width;
    bool explicitList;
    // This is the folder the record should report, relative to the scratch folder.
    const char* folder;
};

TEST(BuildSequenceFromFiles, TakesExactlyTheChosenFiles) {
    // Consecutive numbers give a pattern. A gap, equal numbers or a name without a number give an
    // explicit list. Entries that are unsupported, missing or folders are dropped before that
    // choice, so a_0002 alone is a pattern from 2 to 2.
    const SelectionCase cases[] = {
        {"consecutive numbers: a pattern", {"s/a_0001.png", "s/a_0002.png", "s/a_0003.png"},
         {"s/a_0001.png", "s/a_0002.png", "s/a_0003.png"}, 1, 3, 4, false, "s"},
        {"a missing number: a list", {"s/a_0001.png", "s/a_0003.png"}, {"s/a_0001.png", "s/a_0003.png"}, 1, 3, 4, true,
         "s"},
        {"ordered by number; the width of the first file given", {"s/a_0010.png", "s/a_009.png"},
         {"s/a_009.png", "s/a_0010.png"}, 9, 10, 4, false, "s"},
        {"equal numbers from two folders", {"x/a_0001.png", "y/a_0001.png"}, {"x/a_0001.png", "y/a_0001.png"}, 1, 1, 4,
         true, "x"},
        {"one name without a number: ordered by path", {"s/cover.png", "s/a_0002.png"},
         {"s/a_0002.png", "s/cover.png"}, 0, 1, 0, true, "s"},
        {"unsupported, missing and folders are skipped",
         {"s/a_0002.png", "s/clip.mov", "s/gone_0003.png", "s/dir_0004.png"}, {"s/a_0002.png"}, 2, 2, 4, false, "s"},
        {"nothing left", {"s/clip.mov", "s/gone_0001.png"}, {}, 0, 0, 0, false, "s"},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string root = ScratchFolder();
        for (const char* sub : {"s", "x", "y"}) MakeFolder(root + "/" + sub);
        // dir_0004.png is a folder named like a frame, so the selection must reject it by what it
        // is, not by its name.
        MakeFolder(root + "/s/dir_0004.png");
        // gone_0001.png and gone_0003.png are never written, so they stand for files deleted after
        // they were chosen.
        for (const char* name : {"s/a_0001.png", "s/a_0002.png", "s/a_0003.png", "s/a_0010.png", "s/a_009.png",
                                 "x/a_0001.png", "y/a_0001.png", "s/cover.png", "s/clip.mov"}) {
            WriteBytes(root + "/" + name, "x");
        }
        std::vector<std::string> given, frames;
        for (const std::string& name : c.given) given.push_back(root + "/" + name);
        for (const std::string& name : c.frames) frames.push_back(root + "/" + name);
        const SequenceRecord record = BuildSequenceFromFiles(Wide(given));
        EXPECT_EQ(record.loaded, !frames.empty());
        EXPECT_EQ(record.framePaths, Wide(frames));
        EXPECT_EQ(record.firstNumber, c.first);
        EXPECT_EQ(record.lastNumber, c.last);
        EXPECT_EQ(record.numberWidth, c.width);
        EXPECT_EQ(record.explicitList, c.explicitList);
        // The folder follows the first path given, even when that file is dropped or nothing is
        // kept at all.
        EXPECT_EQ(record.folder, Wide(root + "/" + c.folder));
    }
    // An empty list of files gives a record that is not loaded.
    EXPECT_FALSE(BuildSequenceFromFiles({}).loaded);
}

TEST(BuildSequenceFromFiles, ProbesTheFirstFrameInOrder) {
    const std::string folder = ScratchFolder();
    WriteFlatTga(folder + "/b_2.tga", 12, 10, {0, 0, 0, 255});
    WriteFlatTga(folder + "/b_1.tga", 16, 14, {0, 0, 0, 255});
    // b_2 is given first, but 16 by 14 belongs to b_1, so the probe takes the first frame in
    // number order, not in the order given.
    const SequenceRecord record = BuildSequenceFromFiles(Wide({folder + "/b_2.tga", folder + "/b_1.tga"}));
    EXPECT_EQ(record.imageWidth, 16u);
    EXPECT_EQ(record.imageHeight, 14u);
}

TEST(ProbeImageSize, ReadsTheHeaderOrLeavesTheSizeAlone) {
    const std::string folder = ScratchFolder();
    for (const char* name : {"f.png", "f.jpg", "f.bmp", "f.tif", "f.exr"}) {
        // Only the EXR output gets a pixel format spelled out; the other formats take ffmpeg's
        // default for their encoder.
        const std::string format = std::string(name) == "f.exr" ? "-pix_fmt gbrpf32le " : "";
        // std::system returns 0 only when ffmpeg runs and exits with 0, so the test stops early if
        // ffmpeg is not on PATH.
        ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i color=red:s=38x22 -frames:v 1 " + format + "'" +
                               folder + "/" + name + "'").c_str()),
                  0);
    }
    // The TGA size differs from the others, so a size carried over from the previous file cannot
    // pass.
    WriteFlatTga(folder + "/f.tga", 37, 21, {1, 1, 1, 255});
    WriteBytes(folder + "/text.png", "not a picture at all");
    struct {
        const char* name;
        uint32_t width, height;
    } cases[] = {{"f.png", 38, 22}, {"f.jpg", 38, 22}, {"f.bmp", 38, 22}, {"f.tif", 38, 22}, {"f.exr", 38, 22},
                 {"f.tga", 37, 21}, {"text.png", 7, 7}, {"missing.png", 7, 7}};
    for (const auto& c : cases) {
        // Seeding 7 by 7 checks that ProbeImageSize leaves both values alone when the file is not
        // a picture or does not exist.
        uint32_t width = 7, height = 7;  // what the caller had
        ProbeImageSize(Wide(folder + "/" + c.name), width, height);
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
}

}  // namespace
