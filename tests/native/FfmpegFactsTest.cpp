/*
 * Tests the readers of FFmpeg's text answers (the version line, the encoder and filter tables and
 * an encoder's option values) and the FfmpegFacts queries built on them. Each parser gets small
 * made-up texts and also real answers saved from two builds in an ffmpeg-texts folder beside this
 * file. The version read picks which NVENC preset names apply. FfmpegFacts answers "yes" to every
 * encoder or filter until it is marked known and holds a non-empty list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/FfmpegFacts.h"

namespace {

// Real answers of two builds, kept beside this file: the Windows build the
// tests run (npm's @ffmpeg-installer 4.1.0, a git build of that time) and
// Debian 12's 5.1.
std::string RealText(const char* name) {
    // Keeps everything up to and including the last slash or backslash, so the texts are found
    // beside the source whatever the working folder is. Without a separator, npos + 1 wraps to 0
    // and the folder is empty.
    std::string folder = __FILE__;
    folder = folder.substr(0, folder.find_last_of("/\\") + 1);
    // Binary mode keeps the CR LF line ends a Windows build wrote, which the parsers must handle.
    // A file that does not open yields an empty string.
    std::ifstream file(folder + "ffmpeg-texts/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Every name here must be in the Windows table. The Debian check expects all of them except the
// two _amf ones.
const char* const kEncodersWeRun[] = {"libx264",  "libx265",  "h264_nvenc", "hevc_nvenc", "h264_amf",
                                      "hevc_amf", "h264_qsv", "hevc_qsv",   "prores_ks",  "libvpx-vp9"};

// One first line and what ParseFfmpegVersion should make of it. major, minor and patch are checked
// only when release is true. presets is what NvencPresetNamesOf should answer for that version.
struct VersionCase {
    const char* firstLine;
    bool release;
    int major, minor, patch;
    const char* text;
    NvencPresetNames presets;
};

// A missing patch reads as 0 ("4.1" gives 4, 1, 0). A leading "n" and anything after the patch
// number, such as "-0+deb12u1", are allowed. The legacy preset names end between 4.2.7 and 4.3.
// "4" or "4.1.x" is still a known version, just not a release.
const VersionCase versionCases[] = {
    {"ffmpeg version 4.1 Copyright (c) 2000-2018 the FFmpeg developers", true, 4, 1, 0, "4.1",
     NvencPresetNames::Legacy},
    {"ffmpeg version n6.1.1 Copyright (c) 2000-2023 the FFmpeg developers", true, 6, 1, 1, "n6.1.1",
     NvencPresetNames::Numbered},
    {"ffmpeg version 5.1.2-essentials_build-www.gyan.dev Copyright (c) 2000-2022", true, 5, 1, 2,
     "5.1.2-essentials_build-www.gyan.dev", NvencPresetNames::Numbered},
    {"ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers", true, 5, 1, 9,
     "5.1.9-0+deb12u1", NvencPresetNames::Numbered},
    {"ffmpeg version 4.2.7-0ubuntu0.1 Copyright (c) 2000-2022", true, 4, 2, 7, "4.2.7-0ubuntu0.1",
     NvencPresetNames::Legacy},
    {"ffmpeg version 4.3 Copyright (c) 2000-2020", true, 4, 3, 0, "4.3", NvencPresetNames::Numbered},
    {"ffmpeg version 3.4.11 Copyright (c) 2000-2022", true, 3, 4, 11, "3.4.11", NvencPresetNames::Legacy},
    {"ffmpeg version 10.0 Copyright", true, 10, 0, 0, "10.0", NvencPresetNames::Numbered},
    // Git builds carry no release number and are taken as new.
    {"ffmpeg version N-112345-gabcdef Copyright (c) 2000-2023", false, 0, 0, 0, "N-112345-gabcdef",
     NvencPresetNames::Numbered},
    {"ffmpeg version 2023-03-05-git-abc-full_build-www.gyan.dev Copyright (c) 2000-2023", false, 0, 0, 0,
     "2023-03-05-git-abc-full_build-www.gyan.dev", NvencPresetNames::Numbered},
    {"ffmpeg version git-2020-08-31-4a11a6f Copyright (c) 2000-2020", false, 0, 0, 0, "git-2020-08-31-4a11a6f",
     NvencPresetNames::Numbered},
    {"ffmpeg version 4 Copyright", false, 0, 0, 0, "4", NvencPresetNames::Numbered},
    {"ffmpeg version 4.1.x Copyright", false, 0, 0, 0, "4.1.x", NvencPresetNames::Numbered},
};

TEST(ParseFfmpegVersion, FirstLines) {
    for (const VersionCase& c : versionCases) {
        SCOPED_TRACE(c.firstLine);
        // The second line is there so that the parser has to stop at the first CR LF.
        const FfmpegVersion version = ParseFfmpegVersion(std::string(c.firstLine) + "\r\nbuilt with gcc 8.2.1\r\n");
        EXPECT_TRUE(version.known);
        EXPECT_EQ(version.release, c.release);
        EXPECT_EQ(version.text, c.text);
        if (c.release) {
            EXPECT_EQ(version.major, c.major);
            EXPECT_EQ(version.minor, c.minor);
            EXPECT_EQ(version.patch, c.patch);
        }
        EXPECT_EQ(NvencPresetNamesOf(version), c.presets);
    }
}

TEST(ParseFfmpegVersion, TextsThatNameNoVersion) {
    // Empty text, a bare line end, the word without a number, ffprobe's line and a shell error all
    // leave the version unknown.
    for (const char* text : {"", "\r\n", "ffmpeg version\n", "ffprobe version 4.1 Copyright\n",
                             "Usage: something else\n", "'ffmpeg' is not recognized as a command\n"}) {
        SCOPED_TRACE(text);
        const FfmpegVersion version = ParseFfmpegVersion(text);
        EXPECT_FALSE(version.known);
        EXPECT_FALSE(version.release);
        // Unknown means the names of today's builds.
        EXPECT_EQ(NvencPresetNamesOf(version), NvencPresetNames::Numbered);
    }
}

TEST(ParseFfmpegVersion, RealAnswers) {
    const FfmpegVersion windows = ParseFfmpegVersion(RealText("win64-4.1-version.txt"));
    EXPECT_TRUE(windows.known);
    EXPECT_FALSE(windows.release) << "the npm 4.1.0 package holds a git build";
    EXPECT_EQ(windows.text, "N-92722-gf22fcd4483");

    const FfmpegVersion debian = ParseFfmpegVersion(RealText("debian-5.1-version.txt"));
    EXPECT_TRUE(debian.release);
    EXPECT_EQ(debian.text, "5.1.9-0+deb12u1");
    // One number checks both parts: 5 * 100 + 1 = 501.
    EXPECT_EQ(debian.major * 100 + debian.minor, 501);
}

TEST(ParseEncoderNames, RealTables) {
    const std::vector<std::string> windows = ParseEncoderNames(RealText("win64-4.1-encoders.txt"));
    const std::vector<std::string> debian = ParseEncoderNames(RealText("debian-5.1-encoders.txt"));
    for (const char* name : kEncodersWeRun) EXPECT_TRUE(Contains(windows, name)) << name;
    // Debian builds no AMD AMF; everything else the window offers is there.
    for (const char* name : kEncodersWeRun) {
        // Only AMD's AMF encoders carry "_amf" in their names.
        const bool amf = std::string(name).find("_amf") != std::string::npos;
        EXPECT_EQ(Contains(debian, name), !amf) << name;
    }
    // Both lists are expected sorted, so a lookup never depends on the build's row order.
    for (const std::vector<std::string>* names : {&windows, &debian}) {
        EXPECT_TRUE(std::is_sorted(names->begin(), names->end()));
        EXPECT_TRUE(Contains(*names, "a64multi")) << "the table's first row";
        EXPECT_TRUE(Contains(*names, "ssa")) << "a subtitle row near its end";
        // The legend above the line is not a table row.
        for (const char* legend : {"=", "Video", "Encoders:", "V.....", "------"})
            EXPECT_FALSE(Contains(*names, legend)) << legend;
    }
}

// Rows count only after the dashed line. Repeats are dropped and the names are sorted, so "zlib,
// aac, zlib" gives "aac, zlib". Blank lines and lines such as "Exiting" are skipped, and a
// trailing CR never stays on a name.
TEST(ParseEncoderNames, OnlyRowsAfterTheLine) {
    const struct {
        const char* what;
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"no table", "Encoders:\n V..... = Video\n", {}},
        {"legend rows before the line are not names", " V..... = Video\n ------\n V..... libx264  H.264\n", {"libx264"}},
        {"repeats and order", " ------\n V..... zlib  ZLib\n A..... aac  AAC\n V..... zlib  ZLib\n", {"aac", "zlib"}},
        {"lines that are no rows", " ------\n\n V....D libx265 libx265 H.265\nExiting\n VFS... prores_ks ProRes\n",
         {"libx265", "prores_ks"}},
        {"CR LF", " ------\r\n V..... libvpx-vp9           libvpx VP9 (codec vp9)\r\n", {"libvpx-vp9"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseEncoderNames(c.text), c.names) << c.what;
}

TEST(ParseOptionValues, NvencPresetsOfRealBuilds) {
    // Unlike the tables, the values keep the order of the help text and are not sorted.
    const std::vector<std::string> old = ParseOptionValues(RealText("win64-4.1-h264_nvenc.txt"), "preset");
    EXPECT_EQ(old, (std::vector<std::string>{"default", "slow", "medium", "fast", "hp", "hq", "bd", "ll", "llhq",
                                             "llhp", "lossless", "losslesshp"}));
    // NvencPresetNamesOf also takes the list of preset values itself, not only a version.
    EXPECT_EQ(NvencPresetNamesOf(old), NvencPresetNames::Legacy);

    const std::vector<std::string> current = ParseOptionValues(RealText("debian-5.1-hevc_nvenc.txt"), "preset");
    for (const char* name : {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "fast", "medium", "slow"})
        EXPECT_TRUE(Contains(current, name)) << name;
    EXPECT_FALSE(Contains(current, "-tune")) << "the next option ends the list";
    EXPECT_EQ(NvencPresetNamesOf(current), NvencPresetNames::Numbered);

    // The constant-QP mode the NVENC words choose is among -rc's values.
    EXPECT_TRUE(Contains(ParseOptionValues(RealText("win64-4.1-h264_nvenc.txt"), "rc"), "constqp"));
    // An option the help text does not have gives an empty list, not an error.
    EXPECT_TRUE(ParseOptionValues(RealText("win64-4.1-h264_nvenc.txt"), "no-such-option").empty());
}

TEST(FfmpegFacts, HasOnlyWhatTheBuildListsOnceKnown) {
    // A default FfmpegFacts is not known, so Has accepts any encoder.
    FfmpegFacts facts;
    EXPECT_TRUE(facts.Has(L"h264_amf")) << "a build not asked is taken to have everything";
    facts.known = true;
    facts.encoders = {"h264_nvenc", "libx264", "prores_ks"};
    EXPECT_TRUE(facts.Has(L"libx264"));
    EXPECT_TRUE(facts.Has(L"prores_ks"));
    EXPECT_FALSE(facts.Has(L"h264_amf"));
    // Once known, only a whole exact name matches: a prefix or the empty name does not.
    EXPECT_FALSE(facts.Has(L"libx26"));
    EXPECT_FALSE(facts.Has(L""));
}

}  // namespace

namespace {

// The filter table has no version of its own: the Debian 5.1 answer must list more than 300
// filters.
TEST(FfmpegFacts, FiltersAreReadFromTheFilterTable) {
    const std::vector<std::string> debian = ParseFilterNames(RealText("debian-5.1-filters.txt"));
    EXPECT_GT(debian.size(), 300u);
    for (const char* name : {"drawtext", "sendcmd", "scale", "overlay", "pad", "format", "color", "abench"})
        EXPECT_TRUE(Contains(debian, name)) << name;
    // The legend above the table names no filter.
    EXPECT_FALSE(Contains(debian, "=")) << "a legend line was read as a filter";
    EXPECT_TRUE(std::is_sorted(debian.begin(), debian.end()));
    // The Windows build the tests run has both filters the burnt-in numbers use.
    const std::vector<std::string> windows = ParseFilterNames(RealText("win64-4.1-filters.txt"));
    EXPECT_TRUE(Contains(windows, "drawtext"));
    EXPECT_TRUE(Contains(windows, "sendcmd"));

    FfmpegFacts facts;
    facts.known = true;
    // A single row with its "..." flag column is enough for ParseFilterNames; this text has no
    // dashed line at all.
    facts.filters = ParseFilterNames(" ... scale             V->V       Scale the input video size.\n");
    EXPECT_TRUE(facts.HasFilter("scale"));
    EXPECT_FALSE(facts.HasFilter("drawtext")) << "a build without libfreetype";
    facts.filters.clear();
    // HasFilter answers false only when the facts are known and the list is non-empty but lacks
    // the name.
    EXPECT_TRUE(facts.HasFilter("drawtext")) << "filters that could not be read hold nothing against the build";
    facts.known = false;
    facts.filters = {"scale"};
    EXPECT_TRUE(facts.HasFilter("drawtext")) << "an FFmpeg that was not asked";
}

}  // namespace
