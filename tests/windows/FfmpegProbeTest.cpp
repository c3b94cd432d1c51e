// The real ffmpeg.exe asked about itself: what the window learns from it,
// and what its own help says of the NVENC words the command line writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "export/CapturedRun.h"
#include "export/EncoderCommandLine.h"
#include "export/FfmpegProbe.h"
#include "tests/windows/TestFiles.h"

namespace {

// An unset variable leaves the zeroed buffer untouched, so the path comes back empty and the
// FileExists checks in the tests stop there.
std::wstring Encoder() {
    wchar_t path[MAX_PATH] = {};
    GetEnvironmentVariableW(L"KADRIX_TEST_FFMPEG", path, MAX_PATH);
    return path;
}

// Quoting the path keeps a folder with spaces as one argument; EXPECT rather than ASSERT because
// gtest's ASSERT macros only work in functions returning void, so a failed run still returns its
// output.
std::string Help(const std::wstring& encoder) {
    const CapturedRun run =
        RunCapturingOutput(L"\"" + Encoder() + L"\" -hide_banner -h encoder=" + encoder, 30000, 1 << 20);
    EXPECT_EQ(run.exitCode, 0u);
    return run.output;
}

// The first word of every line: the options a help text lists ("-qp").
std::set<std::string> FirstWords(const std::string& text) {
    // A set, so an option named on several lines is counted once.
    std::set<std::string> words;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words_of(line);
        std::string word;
        // The >> skips leading spaces and fails on a blank line, so an indented "  -qp <int>"
        // gives "-qp" and an empty line adds nothing.
        if (words_of >> word) words.insert(word);
    }
    return words;
}

// Every preset name the NVENC words use with names of this kind.
std::set<std::string> PresetsWritten(NvencPresetNames names) {
    // One fixed, loaded ten-frame sequence for every row, so only presetIndex changes between
    // calls.
    SequenceRecord sequence;
    sequence.folder = L"C:\\f";
    sequence.prefix = L"s_";
    sequence.extension = L".png";
    sequence.numberWidth = 4;
    sequence.firstNumber = 1;
    sequence.lastNumber = 10;
    sequence.frameCount = 10;
    sequence.imageWidth = sequence.imageHeight = 64;
    sequence.loaded = true;
    std::set<std::string> presets;
    for (int32_t row = 0; row < kPresetCount; ++row) {
        ExportOptions options;
        options.gpuIndex = 1;
        options.presetIndex = row;
        const std::vector<std::wstring> words = BuildEncoderArguments(sequence, options, L"o.mp4", L"f", L"", L'\\',
                                                                      names);
        // Rows whose words hold no "-preset", or end on it, add nothing.
        const auto preset = std::find(words.begin(), words.end(), L"-preset");
        // Each wide character is narrowed to a char, which keeps only ASCII names intact.
        if (preset != words.end() && preset + 1 != words.end())
            presets.insert(std::string((preset + 1)->begin(), (preset + 1)->end()));
    }
    return presets;
}

TEST(FfmpegProbe, LearnsTheTestBuildsVersionEncodersAndPresetNames) {
    // ASSERT so a missing executable stops the test instead of failing every check after it.
    ASSERT_TRUE(FileExists(Encoder())) << "KADRIX_TEST_FFMPEG must name the Windows ffmpeg.exe";
    const FfmpegFacts facts = ProbeFfmpeg(Encoder(), 300000);
    ASSERT_TRUE(facts.known);
    EXPECT_TRUE(facts.version.known);
    std::printf("test FFmpeg: version %s, %zu encoders\n", facts.version.text.c_str(), facts.encoders.size());
    for (const wchar_t* name : {L"libx264", L"libx265", L"h264_nvenc", L"hevc_nvenc", L"h264_amf", L"hevc_amf",
                                L"h264_qsv", L"hevc_qsv", L"prores_ks", L"libvpx-vp9"})
        EXPECT_TRUE(facts.Has(name)) << "the test FFmpeg has every encoder the window offers";
    // Without this negative check, a Has that always answered true would pass.
    EXPECT_FALSE(facts.Has(L"no_such_encoder"));
    // A git build of the 4.1 days: its version says nothing about presets,
    // its NVENC help does.
    EXPECT_EQ(facts.nvencPresets, NvencPresetNames::Legacy);
}

TEST(FfmpegProbe, TheBuildsNvencHelpListsQpAndEveryPresetNameWritten) {
    ASSERT_TRUE(FileExists(Encoder()));
    // The legacy names must come out as exactly these three, whatever the row count.
    const std::set<std::string> legacy = PresetsWritten(NvencPresetNames::Legacy);
    EXPECT_EQ(legacy, (std::set<std::string>{"fast", "medium", "slow"}));
    for (const wchar_t* encoder : {L"h264_nvenc", L"hevc_nvenc"}) {
        // The encoder name is narrowed to plain characters so failures name which NVENC encoder's
        // help was read.
        SCOPED_TRACE(std::string(encoder, encoder + wcslen(encoder)));
        const std::string help = Help(encoder);
        const std::set<std::string> options = FirstWords(help);
        EXPECT_EQ(options.count("-qp"), 1u) << "constant QP is read from -qp";
        EXPECT_EQ(options.count("-rc"), 1u);
        // Every name this build writes must be among the values its own help lists for preset,
        // otherwise the encoder would reject the command line.
        const std::vector<std::string> presets = ParseOptionValues(help, "preset");
        for (const std::string& name : legacy)
            EXPECT_NE(std::find(presets.begin(), presets.end(), name), presets.end()) << name;
        EXPECT_EQ(std::find(presets.begin(), presets.end(), "p1"), presets.end()) << "p1..p7 came with 4.3";
        const std::vector<std::string> modes = ParseOptionValues(help, "rc");
        // The constant-QP rate control the -qp check relies on must be a listed rc value.
        EXPECT_NE(std::find(modes.begin(), modes.end(), "constqp"), modes.end());
    }
}

TEST(FfmpegProbe, AProgramThatCannotAnswerTeachesNothing) {
    // A path that does not exist and an empty path both come back with known false.
    EXPECT_FALSE(ProbeFfmpeg(L"C:\\no such folder\\ffmpeg.exe", 5000).known);
    EXPECT_FALSE(ProbeFfmpeg(L"", 5000).known);
}

}  // namespace
