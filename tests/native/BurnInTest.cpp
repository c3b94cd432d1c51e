// Burnt-in frame numbers: which text each stretch of the video shows, the
// sendcmd script of the changes, and the quoting that carries paths and
// names through FFmpeg's parsers unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fstream>
#include <iterator>

#include "SequenceSamples.h"
#include "export/BurnIn.h"
#include "export/EncoderCommandLine.h"
#include "export/FontAdvances.h"
#include "export/VideoSize.h"

namespace {

// FFmpeg's av_get_token: one token up to an unquoted character of term, '\'
// taking the next character as it is, '...' taking everything up to the
// next quote as it is, blanks trimmed at both ends (not those quoted).
std::wstring GetToken(const std::wstring& text, size_t& at, const std::wstring& term) {
    std::wstring out;
    size_t end = 0;  // out's length up to the last character that may not be trimmed
    while (at < text.size() && (text[at] == L' ' || text[at] == L'\n' || text[at] == L'\t')) ++at;
    // The loop stops on the first unquoted terminator without consuming it, so at points at that
    // terminator; the caller steps over it, as the ++at below does for the '='.
    while (at < text.size() && term.find(text[at]) == std::wstring::npos) {
        const wchar_t c = text[at++];
        // A backslash at the very end has nothing after it to take, so it falls through to the
        // plain branch and is kept as it is.
        if (c == L'\\' && at < text.size()) {
            out += text[at++];
            end = out.size();
        } else if (c == L'\'') {
            while (at < text.size() && text[at] != L'\'') out += text[at++];
            // Only a closing quote moves end, so the quoted blanks are protected; after an
            // unclosed quote, trailing blanks can still be trimmed.
            if (at < text.size()) {
                ++at;
                end = out.size();
            }
        } else {
            out += c;
        }
    }
    while (out.size() > end && (out.back() == L' ' || out.back() == L'\n' || out.back() == L'\t')) out.pop_back();
    return out;
}

// With the default empty term, the token runs to the end of the text.
std::wstring Unquoted(const std::wstring& text, const std::wstring& term = L"") {
    size_t at = 0;
    return GetToken(text, at, term);
}

TEST(BurnIn, QuotingComesBackThroughFfmpegsParsersUnchanged) {
    const std::wstring values[] = {
        L"C:\\Windows\\Fonts\\segoeui.ttf", L"it's", L"a:b,c;[d]=e", L"\u00FCber 'quoted' \\ back\\",
        L"  blanks  ", L"''", L"%{eif:trunc(t*24+0.5)+1:d}",
    };
    for (const std::wstring& value : values) {
        // Option parser (':' ends a value), then the filter graph (',;[]').
        const std::wstring graph = L"drawtext=" + QuotedForFfmpeg(L"text=" + QuotedForFfmpeg(value) + L":x=1");
        size_t at = 0;
        // The filter name ends at its '=', leaving at on that '='.
        const std::wstring name = GetToken(graph, at, L"=,;[");
        ASSERT_EQ(name, L"drawtext");
        ++at;
        // At the graph level the whole option string must be one token; if at stopped short of the
        // end, an unquoted ',', ';' or bracket in a value has escaped its quoting.
        const std::wstring options = GetToken(graph, at, L"[],;");
        EXPECT_EQ(at, graph.size()) << "the graph ended early";
        ASSERT_EQ(options.compare(0, 5, L"text="), 0);
        size_t valueAt = 5;
        // Second level: the option parser reads text's value up to its ':', which must give the
        // original back, with ":x=1" left intact after it.
        EXPECT_EQ(GetToken(options, valueAt, L":"), value);
        EXPECT_EQ(options.substr(valueAt), L":x=1");
    }
}

// The span of default options; the range test below contrasts it with an explicit start and end.
ExportSpan Whole(const SequenceRecord& sequence) {
    ExportOptions options;
    return ExportSpanOf(sequence, options);
}

// Also stores the list in frameNumbers, so the sequence holds these numbers as its own.
SequenceRecord WithOwnNumbers(const std::vector<int64_t>& numbers) {
    SequenceRecord sequence = Numbered(numbers);
    sequence.frameNumbers.assign(numbers.begin(), numbers.end());
    return sequence;
}

struct Run {
    int64_t time;
    std::wstring text;
};
// Inside a test, Run names gtest's own.
using ExpectedRuns = std::vector<Run>;

// Keeps firstFrameTime and text, the two things each comparison checks.
std::vector<Run> RunsOf(const std::vector<BurnInRun>& runs) {
    std::vector<Run> plain;
    for (const BurnInRun& run : runs) plain.push_back({run.firstFrameTime, run.text});
    return plain;
}

// Compares the sizes first, so a count that differs stops the test before expected is indexed past
// its end.
void ExpectRuns(const std::vector<BurnInRun>& runs, const std::vector<Run>& expected) {
    const std::vector<Run> got = RunsOf(runs);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].time, expected[i].time) << "run " << i;
        EXPECT_EQ(got[i].text, expected[i].text) << "run " << i;
    }
}

TEST(BurnIn, NumbersThatRunOnAreCountedByDrawtextItself) {
    const SequenceRecord shot = Numbered(NumbersFromTo(1, 240));
    // With t in seconds, t*24 is the frame index, and the +0.5 makes trunc round, so a time just
    // under k/24 still gives k. Adding 1 turns index 0 into number 1. A range starting at 101 adds
    // 101, a sequence from 0 adds nothing, and no burn-in gives no runs.
    ExpectRuns(BurnInRuns(shot, Whole(shot), {}, kBurnInFrame, L"24"), {{0, L"%{eif:trunc(t*24+0.5)+1:d}"}});
    ExpectRuns(BurnInRuns(shot, Whole(shot), {}, kBurnInFrameAndName, L"24"),
               {{0, L"%{eif:trunc(t*24+0.5)+1:d}   shot_%{eif:trunc(t*24+0.5)+1:d:4}.png"}});
    ExportOptions range;
    range.rangeStart = 101;
    range.rangeEnd = 200;
    ExpectRuns(BurnInRuns(shot, ExportSpanOf(shot, range), {}, kBurnInFrame, L"24"), {{0, L"%{eif:trunc(t*24+0.5)+101:d}"}});
    const SequenceRecord fromZero = Numbered(NumbersFromTo(0, 9));
    ExpectRuns(BurnInRuns(fromZero, Whole(fromZero), {}, kBurnInFrame, L"24"), {{0, L"%{eif:trunc(t*24+0.5):d}"}});
    EXPECT_TRUE(BurnInRuns(shot, Whole(shot), {}, kBurnInNone, L"24").empty());
}

TEST(BurnIn, HolesSkippedOrHeldChangeTheTextWhereTheNumbersJump) {
    // Each counted run adds the number minus its index; after the gap, 10 sits at index 5, so the
    // second run adds 5.
    const SequenceRecord gapped = WithOwnNumbers({1, 2, 3, 4, 5, 10, 11, 12});
    // Skipped: frame 10 comes sixth (time 5).
    ExpectRuns(BurnInRuns(gapped, Whole(gapped), {}, kBurnInFrame, L"24"), {{0, L"%{eif:trunc(t*24+0.5)+1:d}"}, {5, L"%{eif:trunc(t*24+0.5)+5:d}"}});
    // Held: 5 stands over 6-9, and 10 comes at time 9, in step again.
    ExpectRuns(BurnInRuns(gapped, Whole(gapped), {1, 1, 1, 1, 5, 1, 1, 1}, kBurnInFrame, L"24"),
               {{0, L"%{eif:trunc(t*24+0.5)+1:d}"}, {4, L"5"}, {9, L"%{eif:trunc(t*24+0.5)+1:d}"}});
    // The held run is a fixed literal, so its name is spelled out with its four-digit padding
    // instead of being counted.
    ExpectRuns(BurnInRuns(gapped, Whole(gapped), {1, 1, 1, 1, 5, 1, 1, 1}, kBurnInFrameAndName, L"24"),
               {{0, L"%{eif:trunc(t*24+0.5)+1:d}   shot_%{eif:trunc(t*24+0.5)+1:d:4}.png"}, {4, L"5   shot_0005.png"},
                {9, L"%{eif:trunc(t*24+0.5)+1:d}   shot_%{eif:trunc(t*24+0.5)+1:d:4}.png"}});
}

TEST(BurnIn, NamesThePatternDoesNotSpellAreWrittenOutWithTheirOwnCharacters) {
    SequenceRecord picked = WithOwnNumbers({7, 8});
    picked.explicitList = true;
    picked.framePaths = {L"C:\\r\\it's 100% \u00E9t\u00E9_7.png", L"C:\\r\\back\\slash_8.png"};
    // The file name is taken after the last backslash. A '%' is written as "\\%" so drawtext does
    // not start an expansion there. Frame 8 lies one index after 7, but the name is literal, so
    // each frame has its own run.
    ExpectRuns(BurnInRuns(picked, Whole(picked), {}, kBurnInFrameAndName, L"24"),
               {{0, L"7   it's 100\\% \u00E9t\u00E9_7.png"}, {1, L"8   slash_8.png"}});
    // The number alone still counts on.
    ExpectRuns(BurnInRuns(picked, Whole(picked), {}, kBurnInFrame, L"24"), {{0, L"%{eif:trunc(t*24+0.5)+7:d}"}});
}

TEST(BurnIn, NumbersPastTheIntRangeAreCountedInTheirLastNineDigits) {
    const std::wstring time = L"trunc(t*24+0.5)";
    struct Case {
        std::vector<int64_t> numbers;
        int32_t burnIn;
        ExpectedRuns runs;
    };
    // Only the last nine digits are counted, and the leading digits are written as plain text. The
    // counted part stays under a billion, inside the int that eif converts to. For 2147483646 that
    // is "2" plus 147483646 + index, padded to nine digits. Then 3000000000 at index 1 needs 0, so
    // its run adds -1. Below zero, -3000000001 counts 1 - index, and at index 2, -2999999999 needs
    // 999999999, which is 1000000001 - 2.
    const Case cases[] = {
        {{2147483646, 2147483647, 2147483648, 2147483649}, kBurnInFrame, {{0, L"2%{eif:" + time + L"+147483646:d:9}"}}},
        // The leading digits change: a new text from that frame on.
        {{2999999999, 3000000000},
         kBurnInFrame,
         {{0, L"2%{eif:" + time + L"+999999999:d:9}"}, {1, L"3%{eif:" + time + L"-1:d:9}"}}},
        // Below zero the last digits count down.
        {{-3000000001, -3000000000, -2999999999},
         kBurnInFrame,
         {{0, L"-3%{eif:1-" + time + L":d:9}"}, {2, L"-2%{eif:1000000001-" + time + L":d:9}"}}},
        {{9000000000, 9000000001},
         kBurnInFrameAndName,
         {{0, L"9%{eif:" + time + L":d:9}   shot_9%{eif:" + time + L":d:9}.png"}}},
    };
    for (const Case& c : cases) {
        SequenceRecord sequence = WithOwnNumbers(c.numbers);
        ExpectRuns(BurnInRuns(sequence, Whole(sequence), {}, c.burnIn, L"24"), c.runs);
    }
    // Padded wider than the number: the leading part takes the padding.
    SequenceRecord padded = Numbered({12345678901}, 12);
    // 12345678901 has eleven digits; padded to twelve, the name's leading part becomes "012",
    // while the bare number keeps "12".
    ExpectRuns(BurnInRuns(padded, Whole(padded), {}, kBurnInFrameAndName, L"24"),
               {{0, L"12%{eif:" + time + L"+345678901:d:9}   shot_012%{eif:" + time + L"+345678901:d:9}.png"}});
}

TEST(BurnIn, NamesAreDrawnAsTextThatCannotTurnIntoAnExpression) {
    struct Case {
        std::wstring name, drawn;
    };
    std::vector<Case> cases = {
        {L"caf\u00E9_0001.png", L"caf\u00E9_0001.png"},
        {L"\u955C\u5934_0001.png", L"\u955C\u5934_0001.png"},
        {L"tab\there\nnewline.png", L"tab\uFFFDhere\uFFFDnewline.png"},
    };
    // These cases run only where wchar_t is 4 bytes. A byte that is not valid UTF-8 is held as
    // U+DC00 plus the byte. 0xDCE9 is drawn as the Latin-1 é, 0xDC85 comes out as U+FFFD, and a
    // lone high surrogate also becomes U+FFFD.
    if (sizeof(wchar_t) == 4) {
        // A Linux name's bytes that are not UTF-8, as the program holds them.
        cases.push_back({L"caf\xDCE9_0001.png", L"caf\u00E9_0001.png"});
        cases.push_back({L"\xDC85\xDCFF.png", L"\uFFFD\u00FF.png"});
        cases.push_back({std::wstring(1, static_cast<wchar_t>(0xD800)) + L".png", L"\uFFFD.png"});
    }
    // Tab and newline are replaced with U+FFFD instead of being passed to drawtext.
    for (const Case& c : cases) EXPECT_EQ(DrawableName(c.name), c.drawn);

    if (sizeof(wchar_t) != 4) return;
    // A whole sequence of Latin-1 names is still counted, its prefix drawn as text.
    SequenceRecord latin = Numbered(NumbersFromTo(1, 3), 4, L"caf\xDCE9_");
    // The prefix is converted in the same way, and the frame numbers stay counted.
    ExpectRuns(BurnInRuns(latin, Whole(latin), {}, kBurnInFrameAndName, L"24"),
               {{0, L"%{eif:trunc(t*24+0.5)+1:d}   caf\u00E9_%{eif:trunc(t*24+0.5)+1:d:4}.png"}});
    SequenceRecord picked = WithOwnNumbers({4, 9});
    picked.framePaths = {L"/r/caf\xDCE9 100%_4.png", L"/r/b_9.png"};
    picked.folder = L"/r";
    ExpectRuns(BurnInRuns(picked, Whole(picked), {}, kBurnInFrameAndName, L"24"),
               {{0, L"4   caf\u00E9 100\\%_4.png"}, {1, L"9   b_9.png"}});
}

TEST(BurnIn, LongLabelsGetSmallerTextThenNamesShortenedInTheMiddle) {
    // The limit includes the ellipsis, and an odd remainder goes to the tail. Five gives two
    // characters, the ellipsis and two; six gives two, the ellipsis and three. A text that already
    // fits is unchanged, and a limit of zero still leaves the ellipsis.
    EXPECT_EQ(MiddleShortened(L"abcdefghij", 5), L"ab\u2026ij");
    EXPECT_EQ(MiddleShortened(L"abcdefghij", 6), L"ab\u2026hij");
    EXPECT_EQ(MiddleShortened(L"abc", 3), L"abc");
    EXPECT_EQ(MiddleShortened(L"abc", 0), L"\u2026");

    // Every character 0.6 em wide.
    FontAdvances font;
    font.unitsPerEm = 1000;
    // Only printable ASCII gets widths, which covers every character these labels use.
    for (wchar_t c = L' '; c < 0x7F; ++c) font.widths[static_cast<uint32_t>(c)] = 600;
    struct Case {
        const wchar_t* prefix;
        int sizeIndex;
        int fontSize;
        std::wstring firstText;
    };
    const std::wstring counted = L"%{eif:trunc(t*24+0.5)+1:d}   ";
    const std::wstring padded = L"%{eif:trunc(t*24+0.5)+1:d:4}.png";
    // The quarter size first lowers the font from 10 to 8 pixels and only then shortens the name.
    // The 19-character prefix keeps seven characters on each side of the ellipsis. The short
    // prefix fits at 10 pixels, so the usual size stays.
    const Case cases[] = {
        // 640 x 360: room enough at the usual 10 pixels.
        {L"a_rather_long_name_", kSizeFull, 10, counted + L"a_rather_long_name_" + padded},
        // 160 x 90: 8 pixels leave 148 for "1   " and the name, 5.3 a character.
        {L"a_rather_long_name_", kSizeQuarter, 8, counted + L"a_rathe\u2026g_name_" + padded},
        {L"shot_", kSizeQuarter, 10, counted + L"shot_" + padded},
    };
    for (const Case& c : cases) {
        SequenceRecord sequence = Numbered(NumbersFromTo(1, 3), 4, c.prefix);
        sequence.imageWidth = 640;
        sequence.imageHeight = 360;
        ExportOptions options;
        options.burnInIndex = kBurnInFrameAndName;
        options.sizeIndex = c.sizeIndex;
        // The plan measures the label against the output picture, which is 160 x 90 at the quarter
        // size.
        const BurnInPlan plan = PlanBurnIn(sequence, Whole(sequence), {}, options, font);
        EXPECT_EQ(plan.fontSize, c.fontSize) << c.prefix;
        EXPECT_EQ(plan.firstText, c.firstText);
    }

    // Names of their own lose their middle too.
    SequenceRecord picked = WithOwnNumbers({4, 9});
    picked.framePaths = {L"C:\\r\\a_rather_long_name_take_4.png", L"C:\\r\\b_9.png"};
    picked.imageWidth = 640;
    picked.imageHeight = 360;
    ExportOptions options;
    options.burnInIndex = kBurnInFrameAndName;
    options.sizeIndex = kSizeQuarter;
    const BurnInPlan plan = PlanBurnIn(picked, Whole(picked), {}, options, font);
    // The literal name is shortened around its middle and keeps "_take_4.png" at the end. The
    // short second name reaches the script whole.
    EXPECT_EQ(plan.firstText, L"4   a_rather_lo\u2026_take_4.png");
    EXPECT_NE(plan.script.find(L"9   b_9.png"), std::wstring::npos);
}

std::string FileBytes(const char* path) {
    // A file that does not open gives an empty string, which the assertions below catch.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// DejaVu Sans (fonts-dejavu-core) and WenQuanYi Micro Hei (a collection,
// fonts-wqy-microhei), as tools/install-deps puts them on the machine.
TEST(BurnIn, FontFilesSayWhichCharactersTheyDrawAndHowWide) {
    const std::string dejavu = FileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const std::string wqy = FileBytes("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    ASSERT_FALSE(dejavu.empty());
    ASSERT_FALSE(wqy.empty());
    const std::wstring chinese = L"\u955C\u5934";
    const FontAdvances latin = ReadFontAdvances(dejavu, L"0W\u00E9\u2026" + chinese);
    // DejaVu Sans uses 2048 units per em. A font that lacks a character fails HasEveryCharacter.
    EXPECT_EQ(latin.unitsPerEm, 2048u);
    EXPECT_EQ(latin.widths.at('0'), 1303u);
    EXPECT_EQ(latin.widths.at('W'), 2025u);
    EXPECT_TRUE(HasEveryCharacter(latin, L"0W\u00E9\u2026"));
    EXPECT_FALSE(HasEveryCharacter(latin, L"0" + chinese));
    const FontAdvances cjk = ReadFontAdvances(wqy, L"0" + chinese);
    EXPECT_GT(cjk.unitsPerEm, 0u);
    EXPECT_TRUE(HasEveryCharacter(cjk, L"0" + chinese));
    EXPECT_EQ(cjk.widths.at(0x955C), cjk.unitsPerEm) << "a full-width character";
    // Cut short or not a font at all: no widths, and never a read past the end.
    for (size_t length : {size_t(0), size_t(12), size_t(300), dejavu.size() / 2})
        EXPECT_FALSE(HasEveryCharacter(ReadFontAdvances(dejavu.substr(0, length), L"0"), L"0")) << length;
    // A buffer of 0xFF bytes is not a font and gives zero units per em; each truncated copy above
    // gives no width for '0'.
    EXPECT_EQ(ReadFontAdvances(std::string(4096, '\xFF'), L"0").unitsPerEm, 0u);
}

TEST(BurnIn, TextDrawtextCouldNotDrawFailsTheExport) {
    const std::vector<std::string> quiet = {
        "Input #0, image2, from 'shot_%04d.png':", "[libx264 @ 0x55d0c8a3e2c0] using cpu capabilities: MMX2 SSE2Fast",
        "frame=   24 fps=0.0 q=-1.0 Lsize=      12kB time=00:00:00.95 bitrate= 101.9kbits/s speed=3.2x"};
    // Ordinary FFmpeg output, including a bracketed libx264 tag, gives an empty message.
    EXPECT_EQ(BurnInNotDrawnText(quiet), L"");
    std::vector<std::string> failed = quiet;
    failed.insert(failed.begin() + 2,
                  "[Parsed_drawtext_2 @ 0000000000cd4a00] Conversion of floating-point result to int failed. "
                  "Control register: 0x00000001. Conversion result: -2147483648");
    // The drawtext line's tag loses its address in the message, which ends by saying that nothing
    // was exported.
    EXPECT_EQ(BurnInNotDrawnText(failed),
              L"FFmpeg did not draw the frame numbers: [Parsed_drawtext_2] Conversion of floating-point result to "
              L"int failed. Control register: 0x00000001. Conversion result: -2147483648 Nothing was exported.");
}

TEST(BurnIn, TheScriptSetsEachTextHalfAFrameBeforeItsFrame) {
    const std::vector<BurnInRun> runs = {{0, L"%{eif:trunc(t*24+0.5)+1:d}"}, {4, L"5"}, {9, L"it's"}};
    // The second argument is the frame duration. Each change starts half a frame early: frame 4 at
    // 0.25 s gives 4 * 0.25 - 0.125 = 0.875. The first run starts at 0, and the last one runs to
    // 2147483647. Each argument is quoted twice, so the single quote in "it's" ends up escaped at
    // both levels.
    EXPECT_EQ(BurnInScriptText(runs, 0.25),
              L"0.000000-0.875000 [enter] drawtext reinit 'text='\\''%{eif:trunc(t*24+0.5)+1:d}'\\''';\n"
              L"0.875000-2.125000 [enter] drawtext reinit 'text='\\''5'\\''';\n"
              L"2.125000-2147483647 [enter] drawtext reinit 'text='\\''it'\\''\\'\\'''\\''s'\\''';\n");
    // What drawtext's reinit receives: sendcmd takes one level off the
    // argument, the option parser the next.
    const std::wstring line = L"'text='\\''it'\\''\\'\\'''\\''s'\\'''";
    // The sendcmd level ends an argument at a blank, ',' or ';'.
    const std::wstring argument = Unquoted(line, L" ,;");
    ASSERT_EQ(argument.compare(0, 5, L"text="), 0);
    EXPECT_EQ(Unquoted(argument.substr(5), L":"), L"it's");

    ExportOptions options;
    options.burnInIndex = kBurnInFrame;
    const SequenceRecord shot = Numbered(NumbersFromTo(1, 10));
    EXPECT_EQ(PlanBurnIn(shot, Whole(shot), {}, options).script, L"") << "one run needs no script";
    const SequenceRecord gapped = WithOwnNumbers({1, 2, 5});
    const BurnInPlan plan = PlanBurnIn(gapped, Whole(gapped), {}, options);
    EXPECT_EQ(plan.firstText, L"%{eif:trunc(t*24+0.5)+1:d}");
    // At 24 fps, the frame at index 2 gives 2/24 - 1/48 = 0.0625.
    EXPECT_NE(plan.script.find(L"\n0.062500-2147483647 "), std::wstring::npos) << "the change at frame time 2 at 24 fps";
}

TEST(BurnIn, TheTextFollowsTheConversionInTheFormatTheEncoderTakes) {
    SequenceRecord shot = Numbered(NumbersFromTo(1, 24));
    shot.imageWidth = 1920;
    shot.imageHeight = 1080;
    BurnInFiles files;
    files.fontPath = L"C:\\Windows\\Fonts\\segoeui.ttf";
    files.firstText = L"%{eif:trunc(t*24+0.5)+1:d}";
    ExportOptions options;
    options.burnInIndex = kBurnInFrame;
    options.sizeIndex = kSizeHalf;
    const std::wstring drawtext =
        L"drawtext='fontfile='\\''C:\\Windows\\Fonts\\segoeui.ttf'\\'':text='\\''%{eif:trunc(t*24+0.5)+1:d}'\\'':fontsize=14:"
        L"fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=3:x=10:y=10'";
    // At half size the picture is scaled to 960 x 540, with the format filter, then drawtext, then
    // setsar. The font size of 14 comes from the 540 output lines. With no scriptPath there is no
    // sendcmd, and the first text is set directly.
    EXPECT_NE(BuildEncoderCommandLine(shot, options, L"o.mp4", L"ffmpeg.exe", L"", NvencPresetNames::Numbered, files)
                  .find(L"-vf \"scale=w=960:h=540:flags=lanczos:out_color_matrix=bt709:out_range=tv,format=yuv420p," +
                        drawtext + L",setsar=1\" -pix_fmt yuv420p "),
              std::wstring::npos);

    options.sizeIndex = kSizeFull;
    options.formatIndex = kFormatMov;
    options.alphaIndex = kAlphaPreserve;
    files.scriptPath = L"C:\\Temp\\kadrix_v2_burnin.txt";
    const std::wstring prores =
        BuildEncoderCommandLine(shot, options, L"o.mov", L"ffmpeg.exe", L"", NvencPresetNames::Numbered, files);
    // With a script, sendcmd comes right before drawtext, after the 10-bit 4:4:4 format that keeps
    // alpha.
    EXPECT_NE(prores.find(L"-vf \"scale=out_color_matrix=bt709:out_range=tv,format=yuva444p10le,"
                          L"sendcmd='f='\\''C:\\Temp\\kadrix_v2_burnin.txt'\\''',drawtext='fontfile="),
              std::wstring::npos)
        << std::string(prores.begin(), prores.end());
    EXPECT_NE(prores.find(L":fontsize=27:"), std::wstring::npos) << "sized to the full 1080 lines";

    options.alphaIndex = kAlphaWhite;
    options.formatIndex = kFormatMp4;
    EXPECT_NE(BuildEncoderCommandLine(shot, options, L"o.mp4", L"ffmpeg.exe", L"", NvencPresetNames::Numbered, files)
                  .find(L"scale=out_color_matrix=bt709:out_range=tv,format=yuv420p,sendcmd="),
              std::wstring::npos)
        << "the white background's own format filter is the one before the text";

    // Nothing chosen: the command line is the one without burn-in words.
    options.burnInIndex = kBurnInNone;
    // The five-argument call must give exactly the same line as passing files with burn-in off.
    EXPECT_EQ(BuildEncoderCommandLine(shot, options, L"o.mp4", L"ffmpeg.exe", L"", NvencPresetNames::Numbered, files),
              BuildEncoderCommandLine(shot, options, L"o.mp4", L"ffmpeg.exe", L""));
}

TEST(BurnIn, TheTextIsASmallShareOfThePictureAtEverySize) {
    // The three known heights match height / 40, with 540 giving 13.5 and coming out as 14. Small
    // heights are held at 10, and a height of 0 gets 16.
    EXPECT_EQ(BurnInFontSize(1080), 27);
    EXPECT_EQ(BurnInFontSize(2160), 54);
    EXPECT_EQ(BurnInFontSize(540), 14);
    EXPECT_EQ(BurnInFontSize(72), 10) << "never too small to read";
    EXPECT_EQ(BurnInFontSize(0), 16) << "an unknown size";
}

}  // namespace
