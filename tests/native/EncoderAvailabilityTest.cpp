/*
 * Checks how the export reacts to what a probed FFmpeg build offers. EncoderUsed must name the
 * encoder BuildEncoderArguments puts after -c:v. MarkedListLabels appends kMark to rows whose
 * choice needs an encoder the build lacks. MissingEncoderText and MissingDrawTextText return a
 * refusal or an empty string, and FfmpegVersionLine formats the parsed version. Facts whose probe
 * never finished raise no mark and no refusal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "SequenceSamples.h"
#include "export/BurnIn.h"
#include "export/EncoderAvailability.h"
#include "export/EncoderCommandLine.h"

namespace {

const std::wstring kEncoder = L"C:\\Tools\\ffmpeg.exe";
// Suffix MarkedListLabels appends to a row label; the expected rows are built by appending it as
// well.
const wchar_t kMark[] = L" (not in this FFmpeg)";

// A build with the CPU encoders, ProRes and H.264 NVENC only: no HEVC NVENC,
// AMF, QSV or VP9.
FfmpegFacts SmallBuild() {
    FfmpegFacts facts;
    // known marks a completed probe; default facts, where it stays false, raise no marks or
    // refusals below.
    facts.known = true;
    facts.version = ParseFfmpegVersion("ffmpeg version 4.2.2 Copyright\n");
    // Written in sorted order, as the drawtext test also re-sorts its filter list after adding a
    // name.
    facts.encoders = {"h264_nvenc", "libx264", "libx265", "prores_ks"};
    return facts;
}

ExportOptions Choices(int32_t codec, int32_t format, int32_t gpu, int32_t alpha) {
    ExportOptions options;
    options.codecIndex = codec;
    options.formatIndex = format;
    options.gpuIndex = gpu;
    options.alphaIndex = alpha;
    return options;
}

// The word after -c:v in the command line the export runs.
std::wstring CommandLineEncoder(const ExportOptions& options) {
    // A ten-frame numbered sequence of even size, so no pad filter enters the line. The empty list
    // path and backslash separator give the numbered-pattern form.
    SequenceRecord sequence = Numbered(NumbersFromTo(1, 10));
    sequence.imageWidth = 64;
    sequence.imageHeight = 64;
    const std::vector<std::wstring> words = BuildEncoderArguments(sequence, options, L"out", L"ffmpeg", L"", L'\\');
    // Stops one short of the end so words[i + 1] always exists; a line with no -c:v gives an empty
    // string.
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == L"-c:v") return words[i + 1];
    return L"";
}

// Every combination of the four lists is walked, so an encoder rule changed in the command line
// but not in EncoderUsed fails here. Afterwards, indexes below zero or past the last row (-1, 7,
// 99, -3) must resolve to the default rows, which give libx264.
TEST(EncoderUsed, IsTheEncoderOfTheCommandLineForEveryChoice) {
    for (int32_t codec = 0; codec < kCodecCount; ++codec)
        for (int32_t format = 0; format < kFormatCount; ++format)
            for (int32_t gpu = 0; gpu < kGpuCount; ++gpu)
                for (int32_t alpha = 0; alpha < kAlphaCount; ++alpha) {
                    const ExportOptions options = Choices(codec, format, gpu, alpha);
                    EXPECT_EQ(EncoderUsed(options), CommandLineEncoder(options))
                        << "codec " << codec << ", format " << format << ", gpu " << gpu << ", alpha " << alpha;
                }
    // Rows out of range read as the default rows, as the command line reads them.
    EXPECT_EQ(EncoderUsed(Choices(-1, 7, 99, -3)), std::wstring(L"libx264"));
}

// Label i from labels, with kMark appended where the i-th flag is true; labels must hold at least
// as many entries as flags given.
std::vector<std::wstring> Marked(const wchar_t* const* labels, std::initializer_list<bool> missing) {
    std::vector<std::wstring> rows;
    size_t i = 0;
    for (bool m : missing) rows.push_back(std::wstring(labels[i++]) + (m ? kMark : L""));
    return rows;
}

TEST(MarkedListLabels, RowsNeedingAMissingEncoderAreMarked) {
    const FfmpegFacts facts = SmallBuild();
    // Row indexes of each list in list order, starting at 0, named for the case table.
    enum { H264, H265 };
    enum { MP4, MOV, WebM };
    enum { CPU, NVENC, AMF, QSV };
    enum { Ignore, Black, White, Preserve };
    // Each case gives the current choices and, per list, which rows carry the mark under those
    // choices. With H.265 on the CPU, the NVENC row is marked: the build has h264_nvenc but not
    // hevc_nvenc. AMF and QSV are marked because the build has no encoder for either.
    const struct {
        const char* what;
        ExportOptions current;
        std::initializer_list<bool> codec, format, gpu, alpha;
    } cases[] = {
        {"H.264 on the CPU: AMF and QSV lack H.264; WebM lacks VP9; Preserve in MP4 goes to ProRes",
         Choices(H264, MP4, CPU, Ignore), {false, false}, {false, false, true}, {false, false, true, true},
         {false, false, false, false}},
        {"H.265 chosen: NVENC lacks HEVC too", Choices(H265, MOV, CPU, Black), {false, false},
         {false, false, true}, {false, true, true, true}, {false, false, false, false}},
        {"NVENC chosen: its H.265 row is marked", Choices(H264, MP4, NVENC, Ignore), {false, true},
         {false, false, true}, {false, false, true, true}, {false, false, false, false}},
        {"AMF chosen: both codecs are marked", Choices(H265, MP4, AMF, White), {true, true}, {false, false, true},
         {false, true, true, true}, {false, false, false, false}},
        {"WebM: Preserve would need VP9", Choices(H264, WebM, CPU, Preserve), {false, false}, {false, false, true},
         {false, false, true, true}, {false, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EncoderListLabels labels = MarkedListLabels(facts, c.current);
        EXPECT_EQ(labels.codec, Marked(codecLabels, c.codec));
        EXPECT_EQ(labels.format, Marked(formatLabels, c.format));
        EXPECT_EQ(labels.gpu, Marked(gpuLabels, c.gpu));
        EXPECT_EQ(labels.alpha, Marked(alphaLabels, c.alpha));
    }
}

// A build with all ten encoders, and facts from a probe that never finished, both mark nothing on
// every GPU row. This holds even for H.265, WebM and Preserve, which marks rows against
// SmallBuild.
TEST(MarkedListLabels, NothingIsMarkedWhenTheBuildHasAllOrWasNotAsked) {
    FfmpegFacts full;
    full.known = true;
    full.encoders = {"h264_amf", "h264_nvenc", "h264_qsv",  "hevc_amf", "hevc_nvenc",
                     "hevc_qsv", "libvpx-vp9", "libx264",   "libx265",  "prores_ks"};
    FfmpegFacts notAsked;  // failed, timed out, or not back yet
    for (FfmpegFacts* facts : {&full, &notAsked}) {
        for (int32_t gpu = 0; gpu < kGpuCount; ++gpu) {
            const EncoderListLabels labels = MarkedListLabels(*facts, Choices(1, 2, gpu, 3));
            EXPECT_EQ(labels.codec, Marked(codecLabels, {false, false}));
            EXPECT_EQ(labels.format, Marked(formatLabels, {false, false, false}));
            EXPECT_EQ(labels.gpu, Marked(gpuLabels, {false, false, false, false}));
            EXPECT_EQ(labels.alpha, Marked(alphaLabels, {false, false, false, false}));
        }
    }
}

// A null missing means the text must be empty; otherwise it must hold the sentence naming the
// encoder and its use, plus the encoder path. For example, Choices(0, 2, 1, 3) is H.264, WebM,
// NVENC, Preserve. WebM takes VP9 whatever the GPU row, so the missing encoder is libvpx-vp9, not
// h264_nvenc.
TEST(MissingEncoderText, RefusesExactlyTheExportsWhoseEncoderIsMissing) {
    const FfmpegFacts facts = SmallBuild();
    const struct {
        ExportOptions options;
        const wchar_t* missing;  // null: the export may start
        const wchar_t* forWhat;
    } cases[] = {
        {Choices(0, 0, 0, 0), nullptr, nullptr},
        {Choices(0, 1, 1, 2), nullptr, nullptr},
        {Choices(1, 1, 1, 0), L"hevc_nvenc", L"which H.265 (HEVC) with NVIDIA NVENC needs"},
        {Choices(0, 0, 2, 0), L"h264_amf", L"which H.264 with AMD AMF needs"},
        {Choices(1, 1, 3, 1), L"hevc_qsv", L"which H.265 (HEVC) with Intel QSV needs"},
        {Choices(0, 2, 0, 0), L"libvpx-vp9", L"which WebM needs"},
        {Choices(0, 2, 1, 3), L"libvpx-vp9", L"which WebM needs"},
        // ProRes is there: MOV keeps alpha; MP4 with Preserve uses the codec's encoder.
        {Choices(1, 1, 2, 3), nullptr, nullptr},
        {Choices(0, 0, 2, 3), L"h264_amf", L"which H.264 with AMD AMF needs"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        const std::wstring text = MissingEncoderText(facts, c.options, kEncoder);
        if (!c.missing) {
            EXPECT_EQ(text, L"");
            continue;
        }
        EXPECT_NE(text.find(std::wstring(L"This FFmpeg has no ") + c.missing + L" encoder, " + c.forWhat),
                  std::wstring::npos);
        EXPECT_NE(text.find(kEncoder), std::wstring::npos) << "names the FFmpeg in use";
    }

    // The full layout: the missing-encoder sentence, advice naming the lists that could change,
    // and the FFmpeg path, as three paragraphs split by blank lines.
    EXPECT_EQ(MissingEncoderText(facts, Choices(1, 0, 1, 0), kEncoder),
              L"This FFmpeg has no hevc_nvenc encoder, which H.265 (HEVC) with NVIDIA NVENC needs.\n\n"
              L"Choose another GPU Accel or Codec, or use an FFmpeg build that includes hevc_nvenc.\n\n"
              L"FFmpeg in use: C:\\Tools\\ffmpeg.exe");

    FfmpegFacts noProres = SmallBuild();
    noProres.encoders = {"libx264"};
    // H.264, MOV, CPU, Preserve needs prores_ks. The advice then points at the Alpha list and WebM
    // rather than GPU Accel or Codec.
    EXPECT_EQ(MissingEncoderText(noProres, Choices(0, 1, 0, 3), kEncoder),
              L"This FFmpeg has no prores_ks encoder, which a MOV file that keeps the alpha channel "
              L"(Alpha: Preserve) needs.\n\nChoose another Alpha handling, or WebM, or use an FFmpeg build that "
              L"includes prores_ks.\n\nFFmpeg in use: C:\\Tools\\ffmpeg.exe");

    // A build that could not be asked is never held against the user.
    EXPECT_EQ(MissingEncoderText(FfmpegFacts(), Choices(1, 2, 2, 3), kEncoder), L"");
}

TEST(FfmpegVersionLine, TheVersionAsTheBuildPrintsIt) {
    EXPECT_EQ(FfmpegVersionLine(SmallBuild()), L"FFmpeg 4.2.2");
    FfmpegFacts git = SmallBuild();
    // A build from development sources prints a token instead of a number. It is shown as printed,
    // without the trailing \r\n or the rest of the banner.
    git.version = ParseFfmpegVersion("ffmpeg version N-92722-gf22fcd4483 Copyright (c) 2000-2018\r\n");
    EXPECT_EQ(FfmpegVersionLine(git), L"FFmpeg N-92722-gf22fcd4483");
    git.version.text = "5.1\xC3\xA9";  // bytes that are no ASCII are left out
    EXPECT_EQ(FfmpegVersionLine(git), L"FFmpeg 5.1");
    // Default facts carry no version and show a fixed placeholder.
    EXPECT_EQ(FfmpegVersionLine(FfmpegFacts()), L"FFmpeg (version unknown)");
}

}  // namespace

namespace {

TEST(EncoderAvailability, BurningInNumbersNeedsDrawtext) {
    FfmpegFacts withoutFreetype = SmallBuild();
    // A filter list without drawtext, which the message ties to libfreetype.
    withoutFreetype.filters = {"format", "overlay", "pad", "scale", "sendcmd"};
    // None needs no filter and stays unmarked; both burn-in rows are marked.
    EXPECT_EQ(MarkedBurnInLabels(withoutFreetype),
              (std::vector<std::wstring>{L"None", std::wstring(L"Frame number") + kMark,
                                         std::wstring(L"Frame number and file name") + kMark}));
    ExportOptions options;
    // The default burn-in row draws nothing, so a missing drawtext raises no refusal.
    EXPECT_EQ(MissingDrawTextText(withoutFreetype, options, kEncoder), L"") << "nothing burnt in";
    options.burnInIndex = kBurnInFrameAndName;
    EXPECT_EQ(MissingDrawTextText(withoutFreetype, options, kEncoder),
              L"This FFmpeg has no drawtext filter, which burning in frame numbers needs.\n\nChoose \"None\" under "
              L"Frame numbers in Options, or use an FFmpeg build that includes drawtext (built with libfreetype)."
              L"\n\nFFmpeg in use: C:\\Tools\\ffmpeg.exe");

    FfmpegFacts full = withoutFreetype;
    full.filters.push_back("drawtext");
    // Kept sorted after push_back, matching how the other name lists here are written.
    std::sort(full.filters.begin(), full.filters.end());
    EXPECT_EQ(MissingDrawTextText(full, options, kEncoder), L"");
    EXPECT_EQ(MarkedBurnInLabels(full)[kBurnInFrame], L"Frame number");
}

}  // namespace
