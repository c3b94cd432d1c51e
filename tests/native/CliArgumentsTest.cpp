/*
 * Drives ParseCliArguments with word lists and checks either the request it builds or the single
 * error text it returns. It then checks RangeError and LayerError, which judge an already parsed
 * request against the sequence found on disk. Each test is a table of cases run in a loop, and
 * Shown labels any failure with the words that caused it. Expected option values are row indices
 * in the order the help text lists each choice, so fps row 3 is 24 and preset row 5 is medium.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CliArguments.h"
#include "export/ExportOptions.h"

namespace {

using Words = std::vector<std::wstring>;

// Puts a space after each word and converts every wide character to char one by one; the result
// only labels failing expectations.
std::string Shown(const Words& words) {
    std::string text;
    for (const std::wstring& word : words) text += std::string(word.begin(), word.end()) + " ";
    return text;
}

// The table rows a command line picked, in one comparable value.
std::vector<int64_t> Rows(const ExportOptions& o) {
    // The order must match the rows column of each Case; range start and end are frame numbers,
    // not rows, which is why the vector holds int64_t.
    return {o.fpsIndex, o.qualityIndex, o.codecIndex, o.presetIndex, o.formatIndex,
            o.gpuIndex, o.alphaIndex,   o.rangeStart, o.rangeEnd};
}

TEST(CliArguments, GoodCommandLinesPickTheWindowsRows) {
    struct Case {
        Words words;
        Words inputs;
        std::wstring output;
        // fps, quality, codec, preset, format, gpu, alpha, range start, range end
        std::vector<int64_t> rows;
    };
    // 24000/1001 lands on the same fps row 2 as 23.976, and High, Fast and BLACK pick rows 3, 4
    // and 1 whatever their case; --range 0-7 sets start 0 and end 7 while every other row keeps
    // its default.
    const Case cases[] = {
        {{L"shot_0001.png", L"-o", L"out.mp4"}, {L"shot_0001.png"}, L"out.mp4", {3, 2, 0, 5, 0, 0, 0, 0, 0}},
        {{L"a.png", L"b.png", L"-o", L"OUT.MOV", L"--fps", L"23.976", L"--quality", L"highest", L"--codec", L"h265",
          L"--preset", L"veryslow", L"--gpu", L"nvenc"},
         {L"a.png", L"b.png"},
         L"OUT.MOV",
         {2, 4, 1, 8, 1, 1, 0, 0, 0}},
        // --name=value, options before the input, the output given long.
        {{L"--fps=29.97", L"--output=clip.webm", L"--alpha", L"white", L"--quality=low", L"in.png"},
         {L"in.png"},
         L"clip.webm",
         {5, 1, 0, 5, 2, 0, 2, 0, 0}},
        // Spellings people type from habit, in any case.
        {{L"in.png", L"-o", L"x.mp4", L"--fps", L"24000/1001", L"--codec", L"HEVC", L"--gpu", L"cpu", L"--preset",
          L"Fast", L"--quality", L"High", L"--alpha", L"BLACK"},
         {L"in.png"},
         L"x.mp4",
         {2, 3, 1, 4, 0, 0, 1, 0, 0}},
        // "None" is the GPU choice the interlock itself makes; the range as typed.
        {{L"in.png", L"-o", L"x.mov", L"--alpha", L"preserve", L"--gpu", L"none", L"--range", L"101-200"},
         {L"in.png"},
         L"x.mov",
         {3, 2, 0, 5, 1, 0, 3, 101, 200}},
        // After "--" every word is an input, dashes and all.
        {{L"-o", L"x.webm", L"--format", L"webm", L"--", L"-dash.png", L"--fps"},
         {L"-dash.png", L"--fps"},
         L"x.webm",
         {3, 2, 0, 5, 2, 0, 0, 0, 0}},
        {{L"in.png", L"-o", L"x.mp4", L"--range", L"0-7"}, {L"in.png"}, L"x.mp4", {3, 2, 0, 5, 0, 0, 0, 0, 7}},
        // A dot in a folder name says nothing; the file's own extension does.
        {{L"in.png", L"-o", L"v1.2/take.mov"}, {L"in.png"}, L"v1.2/take.mov", {3, 2, 0, 5, 1, 0, 0, 0, 0}},
    };
    // Each case must parse with no error and the Export action before its inputs, output and rows
    // are compared; EXPECT rather than ASSERT lets one bad case report every field that differs.
    for (const Case& c : cases) {
        const CliParse parse = ParseCliArguments(c.words);
        EXPECT_EQ(parse.error, L"") << Shown(c.words);
        EXPECT_EQ(parse.request.action, CliAction::Export) << Shown(c.words);
        EXPECT_EQ(parse.request.inputs, c.inputs) << Shown(c.words);
        EXPECT_EQ(parse.request.output, c.output) << Shown(c.words);
        EXPECT_EQ(Rows(parse.request.options), c.rows) << Shown(c.words);
    }
}

// --dry-run and --ffmpeg are kept outside the ExportOptions rows, and the encoder path is kept
// whole, space included, because it arrived as one word.
TEST(CliArguments, DryRunFfmpegAndRangeAreKept) {
    const CliParse parse = ParseCliArguments(
        {L"in.png", L"-o", L"x.mp4", L"--dry-run", L"--ffmpeg", L"/opt/ff mpeg/ffmpeg", L"--range", L"5-5"});
    ASSERT_EQ(parse.error, L"");
    EXPECT_TRUE(parse.request.dryRun);
    EXPECT_EQ(parse.request.encoderPath, L"/opt/ff mpeg/ffmpeg");
    EXPECT_TRUE(parse.request.rangeGiven);

    // rangeGiven is what tells an explicit --range from none at all: without it, range start and
    // end are 0, and 0-0 is itself a valid range.
    const CliParse plain = ParseCliArguments({L"in.png", L"-o", L"x.mp4"});
    EXPECT_FALSE(plain.request.dryRun);
    EXPECT_EQ(plain.request.encoderPath, L"");
    EXPECT_FALSE(plain.request.rangeGiven);
}

// Help wins over any other word before "--", even an unknown option or an fps outside the list,
// and over --version in either order. --version in turn wins over an option left without its value
// and over a missing output. After "--", --help is just an input, so the export goes ahead.
TEST(CliArguments, HelpAndVersionWinOverEverythingBeforeTheEndOfOptions) {
    struct Case {
        Words words;
        CliAction action;
    };
    const Case cases[] = {
        {{L"--help"}, CliAction::Help},
        {{L"-h"}, CliAction::Help},
        {{L"--fps", L"99", L"--bogus", L"--help"}, CliAction::Help},
        {{L"--version", L"--help"}, CliAction::Help},
        {{L"--version"}, CliAction::Version},
        {{L"in.png", L"--version", L"--fps"}, CliAction::Version},
        {{L"in.png", L"-o", L"x.mp4", L"--", L"--help"}, CliAction::Export},
    };
    // No case expects an error: once help or version is chosen, the mistakes around it are not
    // reported.
    for (const Case& c : cases) {
        const CliParse parse = ParseCliArguments(c.words);
        EXPECT_EQ(parse.request.action, c.action) << Shown(c.words);
        EXPECT_EQ(parse.error, L"") << Shown(c.words);
    }
}

// Bad option values are reported even when no input was given, as with --gpu cuda alone, so they
// are caught during the scan; the missing INPUT and OUTPUT checks come after it, input first. The
// format comes from the extension of the output's last path part, so v1.mov/out has none, and
// --format must agree with it. A following option word is never taken as a value, --fps= with
// nothing after the sign counts as no value, and repeats are refused in either spelling, flags
// included.
TEST(CliArguments, MistakesAreNamedExactly) {
    struct Case {
        Words words;
        const wchar_t* error;
    };
    const Case cases[] = {
        {{}, L"no INPUT given: name a frame, several frames or a folder"},
        {{L"-o", L"x.mp4"}, L"no INPUT given: name a frame, several frames or a folder"},
        {{L"in.png"}, L"no OUTPUT given: add -o OUTPUT"},
        {{L"in.png", L"-o", L"out.mkv"}, L"cannot tell the format of 'out.mkv': end it in .mp4, .mov or .webm"},
        {{L"in.png", L"-o", L"out"}, L"cannot tell the format of 'out': end it in .mp4, .mov or .webm"},
        {{L"in.png", L"-o", L"v1.mov/out"}, L"cannot tell the format of 'v1.mov/out': end it in .mp4, .mov or .webm"},
        {{L"in.png", L"-o", L"out.mp4", L"--format", L"mov"}, L"'out.mp4' does not end in .mov, the extension of --format mov"},
        {{L"in.png", L"-o", L"out.mkv", L"--format", L"webm"},
         L"'out.mkv' does not end in .webm, the extension of --format webm"},
        {{L"--fps", L"23", L"in.png", L"-o", L"x.mp4"},
         L"--fps: '23' is not one of 12, 15, 23.976, 24, 25, 29.97, 30, 48, 50, 59.94, 60, 120"},
        {{L"--gpu", L"cuda"}, L"--gpu: 'cuda' is not one of none, nvenc, amf, qsv"},
        {{L"--alpha=keep"}, L"--alpha: 'keep' is not one of ignore, black, white, preserve"},
        {{L"in.png", L"--fps"}, L"--fps needs a value"},
        {{L"in.png", L"--fps", L"--quality", L"high"}, L"--fps needs a value"},
        {{L"in.png", L"--fps="}, L"--fps needs a value"},
        {{L"in.png", L"-o"}, L"-o needs a value"},
        {{L"in.png", L"--dry-run=yes"}, L"--dry-run takes no value"},
        {{L"in.png", L"--fps", L"24", L"--fps=25"}, L"--fps is given twice"},
        {{L"in.png", L"-o", L"a.mp4", L"-o", L"b.mp4"}, L"-o is given twice"},
        {{L"in.png", L"--dry-run", L"--dry-run"}, L"--dry-run is given twice"},
        {{L"in.exr", L"-o", L"x.mp4", L"--layer"}, L"--layer needs a value"},
        {{L"in.exr", L"-o", L"x.mp4", L"--layer=a", L"--layer", L"b"}, L"--layer is given twice"},
        {{L"in.png", L"--bogus", L"-o", L"x.mp4"}, L"unknown option '--bogus'"},
        {{L"in.png", L"-x"}, L"unknown option '-x'"},
        {{L"in.png", L"--bogus=1"}, L"unknown option '--bogus=1'"},
        // The first mistake is the one reported.
        {{L"--bogus", L"--fps", L"7"}, L"unknown option '--bogus'"},
    };
    // Only the error text is compared; what the request holds after a failure is not checked.
    for (const Case& c : cases) {
        EXPECT_EQ(ParseCliArguments(c.words).error, c.error) << Shown(c.words);
    }
}

// Only two plain decimal numbers joined by one dash pass the format check. Spaces, a leading
// minus, a missing side, or a value past 9223372036854775807 (the largest int64_t) all fail it
// with the same text. The order check is separate, has its own text, and lets FIRST equal LAST, as
// 0-0 shows.
TEST(CliArguments, RangeMustBeTwoFrameNumbersInOrder) {
    struct Case {
        const wchar_t* range;
        const wchar_t* error;
    };
    const Case cases[] = {
        {L"5", L"--range: '5' is not FIRST-LAST, two frame numbers such as 101-200"},
        {L"a-b", L"--range: 'a-b' is not FIRST-LAST, two frame numbers such as 101-200"},
        {L"-5-10", L"--range: '-5-10' is not FIRST-LAST, two frame numbers such as 101-200"},
        {L"5-", L"--range: '5-' is not FIRST-LAST, two frame numbers such as 101-200"},
        {L"1 - 5", L"--range: '1 - 5' is not FIRST-LAST, two frame numbers such as 101-200"},
        // Past 64 bits: no frame number is that large.
        {L"1-9223372036854775808", L"--range: '1-9223372036854775808' is not FIRST-LAST, two frame numbers such as 101-200"},
        {L"1-99999999999999999999", L"--range: '1-99999999999999999999' is not FIRST-LAST, two frame numbers such as 101-200"},
        {L"200-100", L"--range 200-100: FIRST comes after LAST"},
        {L"0-0", L""},  // frame 0 alone, in a sequence that starts there
        {L"1-2147483647", L""},
        // Time stamps in milliseconds and numbers past 2^31 name frames too.
        {L"2147483648-2147483649", L""},
        {L"1702800000000-1702800000080", L""},
        {L"1-9223372036854775807", L""},
        {L"1702800000080-1702800000000", L"--range 1702800000080-1702800000000: FIRST comes after LAST"},
    };
    for (const Case& c : cases) {
        // Each range is added to an otherwise valid command, so the only error that can appear
        // comes from --range.
        EXPECT_EQ(ParseCliArguments({L"in.png", L"-o", L"x.mp4", L"--range", c.range}).error, c.error) << c.range;
    }
}

// The window moves MP4 to MOV when Preserve is picked and locks GPU, codec
// and preset for WebM and for ProRes 4444; here such choices are refused.
TEST(CliArguments, FormatAlphaInterlockIsReportedNotApplied) {
    // MP4 with --alpha preserve is refused whether the format comes from the extension or from
    // --format mp4. With WebM, naming a codec or preset is refused even for h264, the default,
    // while --gpu none passes. MOV with preserve refuses a GPU and a codec the same way. MOV with
    // any other alpha, and MP4 with black, leave GPU, codec and preset free.
    struct Case {
        Words words;
        const wchar_t* error;
    };
    const Case cases[] = {
        {{L"--alpha", L"preserve", L"-o", L"x.mp4"}, L"MP4 cannot carry alpha: --alpha preserve needs a .mov or .webm output"},
        {{L"--alpha", L"preserve", L"-o", L"x.mp4", L"--format", L"mp4"},
         L"MP4 cannot carry alpha: --alpha preserve needs a .mov or .webm output"},
        {{L"-o", L"x.webm", L"--gpu", L"nvenc"}, L"--gpu nvenc cannot be used with WebM: it is always VP9 on the CPU"},
        {{L"-o", L"x.webm", L"--codec", L"h264"}, L"--codec h264 cannot be used with WebM: it is always VP9 on the CPU"},
        {{L"-o", L"x.webm", L"--alpha", L"white", L"--preset=slow"},
         L"--preset slow cannot be used with WebM: it is always VP9 on the CPU"},
        {{L"-o", L"x.mov", L"--alpha", L"preserve", L"--gpu", L"qsv"},
         L"--gpu qsv cannot be used with --alpha preserve in MOV: it is always ProRes 4444 on the CPU"},
        {{L"-o", L"x.mov", L"--alpha", L"preserve", L"--codec", L"h265"},
         L"--codec h265 cannot be used with --alpha preserve in MOV: it is always ProRes 4444 on the CPU"},
        // Choices the window leaves open stay open.
        {{L"-o", L"x.mov", L"--alpha", L"white", L"--gpu", L"amf", L"--codec", L"h265", L"--preset", L"slow"}, L""},
        {{L"-o", L"x.webm", L"--alpha", L"preserve", L"--gpu", L"none"}, L""},
        {{L"-o", L"x.mp4", L"--alpha", L"black", L"--gpu", L"qsv"}, L""},
    };
    for (const Case& c : cases) {
        // Each case gets the same input in front, so the table lists only the options under test.
        Words words = c.words;
        words.insert(words.begin(), L"in.png");
        EXPECT_EQ(ParseCliArguments(words).error, c.error) << Shown(words);
    }
}

// --missing defaults to skip and takes hold, skip or fail in any case. It gives the same value,
// duplicate and missing-value errors as the other options.
TEST(CliArguments, MissingSaysWhatBecomesOfHoles) {
    struct Case {
        Words words;  // after "in.png -o x.mp4"
        MissingChoice missing;
        const wchar_t* error;
    };
    const Case cases[] = {
        {{}, MissingChoice::Skip, L""},
        {{L"--missing", L"hold"}, MissingChoice::Hold, L""},
        {{L"--missing", L"SKIP"}, MissingChoice::Skip, L""},
        {{L"--missing=fail"}, MissingChoice::Fail, L""},
        {{L"--missing", L"keep"}, MissingChoice::Skip, L"--missing: 'keep' is not one of hold, skip, fail"},
        {{L"--missing", L"hold", L"--missing", L"fail"}, MissingChoice::Hold, L"--missing is given twice"},
        {{L"--missing"}, MissingChoice::Skip, L"--missing needs a value"},
    };
    for (const Case& c : cases) {
        Words words = {L"in.png", L"-o", L"x.mp4"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const CliParse parse = ParseCliArguments(words);
        EXPECT_EQ(parse.error, c.error) << Shown(words);
        // The missing column of a failing case is not compared; only a clean parse's choice is
        // checked.
        if (parse.error.empty()) {
            EXPECT_EQ(parse.request.missing, c.missing) << Shown(words);
        }
    }
}

// RangeError runs after parsing, on the first and last frame numbers of the sequence found, and
// both bounds are inclusive: 240-240 fits 1-240 but 1-241 does not. Without --range there is
// nothing to check. The last cases use numbers past 2^31, such as 2147483649 and millisecond time
// stamps, so both sides are compared as 64-bit values.
TEST(CliArguments, RangeMustLieWithinTheFramesTheWindowShows) {
    struct Case {
        const wchar_t* range;  // nullptr: no --range
        int64_t firstNumber;
        int64_t lastNumber;
        const wchar_t* error;
    };
    const Case cases[] = {
        {nullptr, 1, 240, L""},
        {L"1-240", 1, 240, L""},
        {L"240-240", 1, 240, L""},
        {L"0-10", 1, 240, L"--range 0-10 is outside the sequence, whose frames are 1-240"},
        {L"1-241", 1, 240, L"--range 1-241 is outside the sequence, whose frames are 1-240"},
        {L"1-500", 101, 340, L"--range 1-500 is outside the sequence, whose frames are 101-340"},
        // A sequence counted from 0, such as files chosen without numbers.
        {L"0-4", 0, 4, L""},
        {L"0-5", 0, 4, L"--range 0-5 is outside the sequence, whose frames are 0-4"},
        // The last shown number of a sequence near the top of the range.
        {L"2147483640-2147483647", 2147483640, 2147483647, L""},
        {L"2147483647-2147483649", 2147483646, 2147483649, L""},
        {L"1702800000000-1702800000200", 1702800000000, 1702800000120,
         L"--range 1702800000000-1702800000200 is outside the sequence, whose frames are 1702800000000-1702800000120"},
    };
    for (const Case& c : cases) {
        Words words = {L"in.png", L"-o", L"x.mp4"};
        // A null range leaves the option out of the command entirely.
        if (c.range) words.insert(words.end(), {L"--range", c.range});
        const CliParse parse = ParseCliArguments(words);
        // ASSERT stops a case whose command fails to parse, so RangeError is only called on a
        // request the parser accepted.
        ASSERT_EQ(parse.error, L"") << Shown(words);
        EXPECT_EQ(RangeError(parse.request, c.firstNumber, c.lastNumber), c.error) << Shown(words);
    }
}

// --layer is checked against the first frame once the sequence is found:
// its kind, then the layers it offers.
TEST(CliArguments, LayerMustBeOneTheFirstFrameOffers) {
    // ParseCliArguments accepts any --layer value and keeps it as typed; LayerError then judges it
    // against the first frame's name, extension and layer list. No --layer means no error for any
    // file kind. The extension is matched regardless of case, so .EXR passes like .exr, but layer
    // names must match exactly: Depth and viewlayer.depth fail, and the message lists every layer
    // the frame has. An EXR with no layers, a non-EXR file and a file with no extension each get
    // their own text.
    const std::vector<std::wstring> twoLayers = {L"ViewLayer.Combined", L"ViewLayer.Depth"};
    struct Case {
        const wchar_t* layer;  // nullptr: no --layer
        const wchar_t* extension;
        std::vector<std::wstring> layers;
        const wchar_t* error;
    };
    const Case cases[] = {
        {nullptr, L".exr", twoLayers, L""},
        {nullptr, L".png", {}, L""},
        {L"ViewLayer.Depth", L".exr", twoLayers, L""},
        {L"ViewLayer.Depth", L".EXR", twoLayers, L""},
        // Names are compared whole and exactly, as the file spells them.
        {L"Depth", L".exr", twoLayers,
         L"--layer 'Depth': the first frame, 'f_0001.exr', has no such layer; its layers are 'ViewLayer.Combined', "
         L"'ViewLayer.Depth'"},
        {L"viewlayer.depth", L".exr", twoLayers,
         L"--layer 'viewlayer.depth': the first frame, 'f_0001.exr', has no such layer; its layers are "
         L"'ViewLayer.Combined', 'ViewLayer.Depth'"},
        {L"ViewLayer.Depth", L".exr", {},
         L"--layer 'ViewLayer.Depth': the first frame, 'f_0001.exr', has a single picture and no layers to choose "
         L"from"},
        {L"ViewLayer.Depth", L".png", {},
         L"--layer 'ViewLayer.Depth': these frames are png files; only EXR frames have layers"},
        {L"beauty", L"", {}, L"--layer 'beauty': these frames have no extension; only EXR frames have layers"},
    };
    for (const Case& c : cases) {
        Words words = {L"f_0001.exr", L"-o", L"x.mp4"};
        if (c.layer) words.insert(words.end(), {L"--layer", c.layer});
        const CliParse parse = ParseCliArguments(words);
        ASSERT_EQ(parse.error, L"") << Shown(words);
        // The expected layer is the empty string when the option was not given.
        EXPECT_EQ(parse.request.layer, c.layer ? c.layer : L"") << Shown(words);
        EXPECT_EQ(LayerError(parse.request, L"f_0001.exr", c.extension, c.layers), c.error) << Shown(words);
    }
}

}  // namespace
