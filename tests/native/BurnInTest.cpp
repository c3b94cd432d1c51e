// Burnt-in frame numbers: which text each stretch of the video shows, the
// sendcmd script of the changes, and the quoting that carries paths and
// names through FFmpeg's parsers unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SequenceSamples.h"
#include "export/BurnIn.h"
#include "export/EncoderCommandLine.h"
#include "export/VideoSize.h"

namespace {

// FFmpeg's av_get_token: one token up to an unquoted character of term, '\'
// taking the next character as it is, '...' taking everything up to the
// next quote as it is, blanks trimmed at both ends (not those quoted).
std::wstring GetToken(const std::wstring& text, size_t& at, const std::wstring& term) {
    std::wstring out;
    size_t end = 0;  // out's length up to the last character that may not be trimmed
    while (at < text.size() && (text[at] == L' ' || text[at] == L'\n' || text[at] == L'\t')) ++at;
    while (at < text.size() && term.find(text[at]) == std::wstring::npos) {
        const wchar_t c = text[at++];
        if (c == L'\\' && at < text.size()) {
            out += text[at++];
            end = out.size();
        } else if (c == L'\'') {
            while (at < text.size() && text[at] != L'\'') out += text[at++];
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

std::wstring Unquoted(const std::wstring& text, const std::wstring& term = L"") {
    size_t at = 0;
    return GetToken(text, at, term);
}

TEST(BurnIn, QuotingComesBackThroughFfmpegsParsersUnchanged) {
    const std::wstring values[] = {
        L"C:\\Windows\\Fonts\\segoeui.ttf", L"it's", L"a:b,c;[d]=e", L"\u00FCber 'quoted' \\ back\\",
        L"  blanks  ", L"''", L"%{eif:n+1:d}",
    };
    for (const std::wstring& value : values) {
        // Option parser (':' ends a value), then the filter graph (',;[]').
        const std::wstring graph = L"drawtext=" + QuotedForFfmpeg(L"text=" + QuotedForFfmpeg(value) + L":x=1");
        size_t at = 0;
        const std::wstring name = GetToken(graph, at, L"=,;[");
        ASSERT_EQ(name, L"drawtext");
        ++at;
        const std::wstring options = GetToken(graph, at, L"[],;");
        EXPECT_EQ(at, graph.size()) << "the graph ended early";
        ASSERT_EQ(options.compare(0, 5, L"text="), 0);
        size_t valueAt = 5;
        EXPECT_EQ(GetToken(options, valueAt, L":"), value);
        EXPECT_EQ(options.substr(valueAt), L":x=1");
    }
}

ExportSpan Whole(const SequenceRecord& sequence) {
    ExportOptions options;
    return ExportSpanOf(sequence, options);
}

SequenceRecord WithOwnNumbers(const std::vector<int64_t>& numbers) {
    SequenceRecord sequence = Numbered(numbers);
    sequence.frameNumbers.assign(numbers.begin(), numbers.end());
    return sequence;
}

struct Run {
    int64_t time;
    std::wstring text;
};

std::vector<Run> RunsOf(const std::vector<BurnInRun>& runs) {
    std::vector<Run> plain;
    for (const BurnInRun& run : runs) plain.push_back({run.firstFrameTime, run.text});
    return plain;
}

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
    ExpectRuns(BurnInRuns(shot, Whole(shot), {}, kBurnInFrame), {{0, L"%{eif:n+1:d}"}});
    ExpectRuns(BurnInRuns(shot, Whole(shot), {}, kBurnInFrameAndName),
               {{0, L"%{eif:n+1:d}   shot_%{eif:n+1:d:4}.png"}});
    ExportOptions range;
    range.rangeStart = 101;
    range.rangeEnd = 200;
    ExpectRuns(BurnInRuns(shot, ExportSpanOf(shot, range), {}, kBurnInFrame), {{0, L"%{eif:n+101:d}"}});
    const SequenceRecord fromZero = Numbered(NumbersFromTo(0, 9));
    ExpectRuns(BurnInRuns(fromZero, Whole(fromZero), {}, kBurnInFrame), {{0, L"%{eif:n:d}"}});
    EXPECT_TRUE(BurnInRuns(shot, Whole(shot), {}, kBurnInNone).empty());
}

TEST(BurnIn, HolesSkippedOrHeldChangeTheTextWhereTheNumbersJump) {
    const SequenceRecord gapped = WithOwnNumbers({1, 2, 3, 4, 5, 10, 11, 12});
    // Skipped: frame 10 comes sixth (time 5).
    ExpectRuns(BurnInRuns(gapped, Whole(gapped), {}, kBurnInFrame), {{0, L"%{eif:n+1:d}"}, {5, L"%{eif:n+5:d}"}});
    // Held: 5 stands over 6-9, and 10 comes at time 9, in step again.
    ExpectRuns(BurnInRuns(gapped, Whole(gapped), {1, 1, 1, 1, 5, 1, 1, 1}, kBurnInFrame),
               {{0, L"%{eif:n+1:d}"}, {4, L"5"}, {9, L"%{eif:n+1:d}"}});
    ExpectRuns(BurnInRuns(gapped, Whole(gapped), {1, 1, 1, 1, 5, 1, 1, 1}, kBurnInFrameAndName),
               {{0, L"%{eif:n+1:d}   shot_%{eif:n+1:d:4}.png"}, {4, L"5   shot_0005.png"},
                {9, L"%{eif:n+1:d}   shot_%{eif:n+1:d:4}.png"}});
}

TEST(BurnIn, NamesThePatternDoesNotSpellAreWrittenOutWithTheirOwnCharacters) {
    SequenceRecord picked = WithOwnNumbers({7, 8});
    picked.explicitList = true;
    picked.framePaths = {L"C:\\r\\it's 100% \u00E9t\u00E9_7.png", L"C:\\r\\back\\slash_8.png"};
    ExpectRuns(BurnInRuns(picked, Whole(picked), {}, kBurnInFrameAndName),
               {{0, L"7   it's 100\\% \u00E9t\u00E9_7.png"}, {1, L"8   slash_8.png"}});
    // The number alone still counts on.
    ExpectRuns(BurnInRuns(picked, Whole(picked), {}, kBurnInFrame), {{0, L"%{eif:n+7:d}"}});
}

TEST(BurnIn, TheScriptSetsEachTextHalfAFrameBeforeItsFrame) {
    const std::vector<BurnInRun> runs = {{0, L"%{eif:n+1:d}"}, {4, L"5"}, {9, L"it's"}};
    EXPECT_EQ(BurnInScriptText(runs, 0.25),
              L"0.000000-0.875000 [enter] drawtext reinit 'text='\\''%{eif:n+1:d}'\\''';\n"
              L"0.875000-2.125000 [enter] drawtext reinit 'text='\\''5'\\''';\n"
              L"2.125000-2147483647 [enter] drawtext reinit 'text='\\''it'\\''\\'\\'''\\''s'\\''';\n");
    // What drawtext's reinit receives: sendcmd takes one level off the
    // argument, the option parser the next.
    const std::wstring line = L"'text='\\''it'\\''\\'\\'''\\''s'\\'''";
    const std::wstring argument = Unquoted(line, L" ,;");
    ASSERT_EQ(argument.compare(0, 5, L"text="), 0);
    EXPECT_EQ(Unquoted(argument.substr(5), L":"), L"it's");

    ExportOptions options;
    options.burnInIndex = kBurnInFrame;
    const SequenceRecord shot = Numbered(NumbersFromTo(1, 10));
    EXPECT_EQ(PlanBurnIn(shot, Whole(shot), {}, options).script, L"") << "one run needs no script";
    const SequenceRecord gapped = WithOwnNumbers({1, 2, 5});
    const BurnInPlan plan = PlanBurnIn(gapped, Whole(gapped), {}, options);
    EXPECT_EQ(plan.firstText, L"%{eif:n+1:d}");
    EXPECT_NE(plan.script.find(L"\n0.062500-2147483647 "), std::wstring::npos) << "the change at frame time 2 at 24 fps";
}

TEST(BurnIn, TheTextFollowsTheConversionInTheFormatTheEncoderTakes) {
    SequenceRecord shot = Numbered(NumbersFromTo(1, 24));
    shot.imageWidth = 1920;
    shot.imageHeight = 1080;
    BurnInFiles files;
    files.fontPath = L"C:\\Windows\\Fonts\\segoeui.ttf";
    files.firstText = L"%{eif:n+1:d}";
    ExportOptions options;
    options.burnInIndex = kBurnInFrame;
    options.sizeIndex = kSizeHalf;
    const std::wstring drawtext =
        L"drawtext='fontfile='\\''C:\\Windows\\Fonts\\segoeui.ttf'\\'':text='\\''%{eif:n+1:d}'\\'':fontsize=14:"
        L"fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=3:x=10:y=10'";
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
    EXPECT_EQ(BuildEncoderCommandLine(shot, options, L"o.mp4", L"ffmpeg.exe", L"", NvencPresetNames::Numbered, files),
              BuildEncoderCommandLine(shot, options, L"o.mp4", L"ffmpeg.exe", L""));
}

TEST(BurnIn, TheTextIsASmallShareOfThePictureAtEverySize) {
    EXPECT_EQ(BurnInFontSize(1080), 27);
    EXPECT_EQ(BurnInFontSize(2160), 54);
    EXPECT_EQ(BurnInFontSize(540), 14);
    EXPECT_EQ(BurnInFontSize(72), 10) << "never too small to read";
    EXPECT_EQ(BurnInFontSize(0), 16) << "an unknown size";
}

}  // namespace
