/*
 * Pins the exact FFmpeg command lines the export builds from a SequenceRecord and ExportOptions.
 * BuildEncoderCommandLine gives one Windows string, and BuildEncoderArguments gives the same
 * command as words. ShellQuotedCommandLine turns such words into a POSIX shell line. Options come
 * from Opts, which applies Change values to a default ExportOptions. Most expectations are built
 * from kHead, the input words and the tag macros, so a change to one shared part of the line shows
 * in every test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <string>
#include <utility>

#include "SequenceSamples.h"
#include "export/EncoderCommandLine.h"
#include "export/TemporaryOutputName.h"

namespace {

using O = ExportOptions;

// The encoder path; every Windows line starts with it in double quotes.
const std::wstring kEncoder = L"C:\\Tools\\ffmpeg.exe";
// The words every line opens with before its input options. OptionCombinations expects each line
// as kHead + middle + quoted output.
const std::wstring kHead = L"\"C:\\Tools\\ffmpeg.exe\" -y -hide_banner -stats ";
const std::wstring kList = L"C:\\Temp\\kadrix_v2_filelist.txt";

// The words that make the video BT.709: the conversion, and the tags after
// the encoder words; then the container, named because the file FFmpeg
// writes does not end in the video's extension.
#define CONVERT L"-vf \"scale=out_color_matrix=bt709:out_range=tv\" "
// The four BT.709 tags; every format's tag macro begins with them.
#define TAGS L"-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv"
#define MP4_TAGS TAGS L" -movflags +write_colr -f mp4"
// MOV adds faststart to write_colr, which the ProRes MOV macro does not.
#define MOV_TAGS TAGS L" -movflags +faststart+write_colr -f mov"
// ProRes also writes the colour tags into the stream itself through a bitstream filter.
#define PRORES_TAGS TAGS L" -bsf:v prores_metadata=color_primaries=bt709:color_trc=bt709:colorspace=bt709 " \
                         L"-movflags +write_colr -f mov"
#define WEBM_TAGS TAGS L" -f webm"

// shot_0001.png .. in C:\Renders\shot, 1920 x 1080.
SequenceRecord ShotSequence(int32_t firstNumber = 1, int32_t frameCount = 240) {
    // Numbers run firstNumber through firstNumber + frameCount - 1. The defaults give 1 to 240;
    // ShotSequence(100, 240) gives 100 to 339.
    SequenceRecord sequence = Numbered(NumbersFromTo(firstNumber, firstNumber + frameCount - 1));
    sequence.imageWidth = 1920;
    sequence.imageHeight = 1080;
    return sequence;
}

// One field set to a value: a table row, or a frame number of the range.
struct Change {
    // Two constructors let one braced list mix int32_t list rows and int64_t range numbers. The
    // member-pointer type picks the constructor, and the other pointer stays null.
    Change(int32_t O::*field, int32_t to) : row(field), value(to) {}
    Change(int64_t O::*field, int64_t to) : number(field), value(to) {}
    int32_t O::*row = nullptr;
    int64_t O::*number = nullptr;
    // Wide enough for either field; a row value is narrowed back to int32_t when applied.
    int64_t value = 0;
};

// Changes apply in order to a default ExportOptions, so a field named twice keeps the last value.
ExportOptions Opts(std::initializer_list<Change> changes) {
    ExportOptions options;
    for (const Change& change : changes) {
        if (change.row) options.*change.row = static_cast<int32_t>(change.value);
        if (change.number) options.*change.number = change.value;
    }
    return options;
}

std::wstring Build(const SequenceRecord& sequence, const ExportOptions& options,
                   const std::wstring& output = L"C:\\Videos\\out.mp4", const std::wstring& list = L"") {
    // An empty list selects the numbered-pattern input; a non-empty one switches to the concat
    // input.
    return BuildEncoderCommandLine(sequence, options, output, kEncoder, list);
}

TEST(BuildEncoderCommandLine, WorkedExamples) {
    const SequenceRecord shot = ShotSequence();

    // FFmpeg writes the temporary file beside the chosen one.
    EXPECT_EQ(Build(shot, ExportOptions{}, TemporaryOutputName(L"C:\\Videos\\shot.mp4", 1)),
              L"\"C:\\Tools\\ffmpeg.exe\" -y -hide_banner -stats -framerate 24 -start_number 1 "
              L"-i \"C:\\Renders\\shot\\shot_%04d.png\" -vf \"scale=out_color_matrix=bt709:out_range=tv\" "
              L"-pix_fmt yuv420p -c:v libx264 -preset medium -crf 23 "
              L"-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv -movflags +write_colr -f mp4 "
              L"\"C:\\Videos\\shot.mp4.kadrix-temp-1\"");

    // The white background runs at the export rate, not the colour source's
    // 25, and is blended in RGB so that only the BT.709 scale converts.
    const ExportOptions second = Opts({{&O::rangeStart, 101}, {&O::rangeEnd, 200}, {&O::fpsIndex, 2},
                                       {&O::qualityIndex, 3}, {&O::codecIndex, 1}, {&O::presetIndex, 6},
                                       {&O::formatIndex, kFormatMov}, {&O::gpuIndex, 1},
                                       {&O::alphaIndex, kAlphaWhite}});
    // Range 101 to 200 gives -start_number 101 and -vframes 100 (200 - 101 + 1). Fps row 2 is
    // 24000/1001. Quality row 3 gives qp 18 and preset row 6 gives p5 for hevc_nvenc. With White
    // BG, format=yuv420p ends the filter graph, so no -pix_fmt word appears.
    EXPECT_EQ(Build(shot, second, TemporaryOutputName(L"C:\\Videos\\shot.mov", 1)),
              L"\"C:\\Tools\\ffmpeg.exe\" -y -hide_banner -stats -framerate 24000/1001 -start_number 101 "
              L"-i \"C:\\Renders\\shot\\shot_%04d.png\" -vframes 100 "
              L"-filter_complex \"color=white:s=1920x1080:r=24000/1001[bg];[bg][0:v]overlay=shortest=1:format=rgb,"
              L"scale=out_color_matrix=bt709:out_range=tv,format=yuv420p\" "
              L"-c:v hevc_nvenc -preset p5 -rc constqp -qp 18 "
              L"-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv "
              L"-movflags +faststart+write_colr -f mov \"C:\\Videos\\shot.mov.kadrix-temp-1\"");

    const ExportOptions third = Opts({{&O::fpsIndex, 4}, {&O::qualityIndex, 4}, {&O::codecIndex, 1},
                                      {&O::presetIndex, 6}, {&O::formatIndex, kFormatMov}, {&O::gpuIndex, 1},
                                      {&O::alphaIndex, kAlphaPreserve}});
    // Preserve in MOV takes prores_ks whatever the codec and GPU rows, with its pixel format after
    // the profile. Fps row 4 is 25, and quality row 4 gives -q:v 4.
    EXPECT_EQ(Build(shot, third, TemporaryOutputName(L"C:\\Videos\\shot.mov", 1)),
              L"\"C:\\Tools\\ffmpeg.exe\" -y -hide_banner -stats -framerate 25 -start_number 1 "
              L"-i \"C:\\Renders\\shot\\shot_%04d.png\" -vf \"scale=out_color_matrix=bt709:out_range=tv\" "
              L"-c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le -vendor apl0 -q:v 4 "
              L"-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv "
              L"-bsf:v prores_metadata=color_primaries=bt709:color_trc=bt709:colorspace=bt709 "
              L"-movflags +write_colr -f mov \"C:\\Videos\\shot.mov.kadrix-temp-1\"");

    // A list job carries the output rate right after its input.
    SequenceRecord picked = ShotSequence(1, 3);
    picked.explicitList = true;
    const ExportOptions fourth = Opts({{&O::qualityIndex, 1}, {&O::formatIndex, kFormatWebm},
                                       {&O::alphaIndex, kAlphaPreserve}});
    // The concat input with -safe 0 lets the list hold absolute paths. Quality row 1 gives VP9
    // -crf 38, and Preserve in WebM gives yuva420p to keep alpha.
    EXPECT_EQ(Build(picked, fourth, TemporaryOutputName(L"C:\\Videos\\picked.webm", 1), kList),
              L"\"C:\\Tools\\ffmpeg.exe\" -y -hide_banner -stats -f concat -safe 0 -r 24 "
              L"-i \"C:\\Temp\\kadrix_v2_filelist.txt\" -r 24 -vsync passthrough -vf \"scale=out_color_matrix=bt709:out_range=tv\" "
              L"-pix_fmt yuva420p -c:v libvpx-vp9 -b:v 0 -crf 38 -row-mt 1 "
              L"-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv -f webm "
              L"\"C:\\Videos\\picked.webm.kadrix-temp-1\"");
}

// One row of the option table; middle is every word between kHead and the quoted output path.
struct LineCase {
    const char* what;
    ExportOptions options;
    const wchar_t* list;    // empty: the numbered pattern
    const wchar_t* middle;  // every word between the head and the output path
};

#define PATTERN L"-framerate 24 -start_number 1 -i \"C:\\Renders\\shot\\shot_%04d.png\" "

// Default quality gives 23 on x264, NVENC and QSV, and 32 on VP9. Quality row 0 gives ProRes -q:v
// 12 and AMF -qp_i and -qp_p 35. The start-past-end row swaps 50 and 10: -start_number 10,
// -vframes 41 (50 - 10 + 1).
const LineCase lineCases[] = {
    {"Black BG is the same as Ignore", Opts({{&O::alphaIndex, kAlphaBlack}}), L"",
     PATTERN CONVERT L"-pix_fmt yuv420p -c:v libx264 -preset medium -crf 23 " MP4_TAGS},
    {"Preserve with MP4 drops alpha, keeps codec, preset and encoder",
     Opts({{&O::alphaIndex, kAlphaPreserve}, {&O::codecIndex, 1}, {&O::gpuIndex, 1}, {&O::presetIndex, 6}}), L"",
     PATTERN CONVERT L"-pix_fmt yuv420p -c:v hevc_nvenc -preset p5 -rc constqp -qp 23 " MP4_TAGS},
    {"Preserve with MOV ignores codec, preset and encoder; no faststart",
     Opts({{&O::alphaIndex, kAlphaPreserve}, {&O::formatIndex, kFormatMov}, {&O::codecIndex, 1},
           {&O::gpuIndex, 2}, {&O::presetIndex, 0}, {&O::qualityIndex, 0}}), L"",
     PATTERN CONVERT L"-c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le -vendor apl0 -q:v 12 " PRORES_TAGS},
    {"MOV otherwise always gets faststart", Opts({{&O::alphaIndex, kAlphaBlack}, {&O::formatIndex, kFormatMov}}),
     L"", PATTERN CONVERT L"-pix_fmt yuv420p -c:v libx264 -preset medium -crf 23 " MOV_TAGS},
    {"WebM ignores codec, preset and encoder",
     Opts({{&O::formatIndex, kFormatWebm}, {&O::codecIndex, 1}, {&O::gpuIndex, 3}, {&O::presetIndex, 0}}), L"",
     PATTERN CONVERT L"-pix_fmt yuv420p -c:v libvpx-vp9 -b:v 0 -crf 32 -row-mt 1 " WEBM_TAGS},
    {"WebM with White BG: the filter, then the VP9 words",
     Opts({{&O::formatIndex, kFormatWebm}, {&O::alphaIndex, kAlphaWhite}, {&O::gpuIndex, 1}}), L"",
     PATTERN L"-filter_complex \"color=white:s=1920x1080:r=24[bg];[bg][0:v]overlay=shortest=1:format=rgb,"
             L"scale=out_color_matrix=bt709:out_range=tv,format=yuv420p\" -c:v libvpx-vp9 -b:v 0 -crf 32 -row-mt 1 " WEBM_TAGS},
    {"WebM with Preserve keeps alpha",
     Opts({{&O::formatIndex, kFormatWebm}, {&O::alphaIndex, kAlphaPreserve}, {&O::codecIndex, 1},
           {&O::qualityIndex, 4}}), L"",
     PATTERN CONVERT L"-pix_fmt yuva420p -c:v libvpx-vp9 -b:v 0 -crf 20 -row-mt 1 " WEBM_TAGS},
    {"AMF has no preset", Opts({{&O::gpuIndex, 2}, {&O::qualityIndex, 0}}), L"",
     PATTERN CONVERT L"-pix_fmt yuv420p -c:v h264_amf -rc cqp -qp_i 35 -qp_p 35 " MP4_TAGS},
    {"QSV has no preset", Opts({{&O::gpuIndex, 3}, {&O::codecIndex, 1}}), L"",
     PATTERN CONVERT L"-pix_fmt yuv420p -c:v hevc_qsv -global_quality 23 " MP4_TAGS},
    {"NVENC ultrafast is p1", Opts({{&O::gpuIndex, 1}, {&O::presetIndex, 0}}), L"",
     PATTERN CONVERT L"-pix_fmt yuv420p -c:v h264_nvenc -preset p1 -rc constqp -qp 23 " MP4_TAGS},
    {"NVENC superfast is p1 too", Opts({{&O::gpuIndex, 1}, {&O::presetIndex, 1}}), L"",
     PATTERN CONVERT L"-pix_fmt yuv420p -c:v h264_nvenc -preset p1 -rc constqp -qp 23 " MP4_TAGS},
    {"NVENC medium is p5", Opts({{&O::gpuIndex, 1}, {&O::presetIndex, 5}}), L"",
     PATTERN CONVERT L"-pix_fmt yuv420p -c:v h264_nvenc -preset p5 -rc constqp -qp 23 " MP4_TAGS},
    {"NVENC veryslow is p7", Opts({{&O::gpuIndex, 1}, {&O::presetIndex, 8}}), L"",
     PATTERN CONVERT L"-pix_fmt yuv420p -c:v h264_nvenc -preset p7 -rc constqp -qp 23 " MP4_TAGS},
    {"range values of 0 or less mean the whole sequence", Opts({{&O::rangeStart, -5}, {&O::rangeEnd, 0}}), L"",
     PATTERN CONVERT L"-pix_fmt yuv420p -c:v libx264 -preset medium -crf 23 " MP4_TAGS},
    {"a range equal to the sequence writes no -vframes", Opts({{&O::rangeStart, 1}, {&O::rangeEnd, 240}}), L"",
     PATTERN CONVERT L"-pix_fmt yuv420p -c:v libx264 -preset medium -crf 23 " MP4_TAGS},
    {"a start past the end swaps with it", Opts({{&O::rangeStart, 50}, {&O::rangeEnd, 10}}), L"",
     L"-framerate 24 -start_number 10 -i \"C:\\Renders\\shot\\shot_%04d.png\" -vframes 41 "
     CONVERT L"-pix_fmt yuv420p -c:v libx264 -preset medium -crf 23 " MP4_TAGS},
    {"a list wins over the range: no -framerate, -start_number or -vframes",
     Opts({{&O::rangeStart, 101}, {&O::rangeEnd, 200}}), L"C:\\Temp\\kadrix_v2_filelist.txt",
     L"-f concat -safe 0 -r 24 -i \"C:\\Temp\\kadrix_v2_filelist.txt\" -r 24 -vsync passthrough "
     CONVERT L"-pix_fmt yuv420p -c:v libx264 -preset medium -crf 23 " MP4_TAGS},
    {"a list at 23.976 gets the rational rate", Opts({{&O::fpsIndex, 2}}), L"C:\\Temp\\kadrix_v2_filelist.txt",
     L"-f concat -safe 0 -r 24000/1001 -i \"C:\\Temp\\kadrix_v2_filelist.txt\" -r 24000/1001 -vsync passthrough "
     CONVERT L"-pix_fmt yuv420p -c:v libx264 -preset medium -crf 23 " MP4_TAGS},
};

#undef PATTERN

TEST(BuildEncoderCommandLine, OptionCombinations) {
    const SequenceRecord shot = ShotSequence();
    for (const LineCase& c : lineCases) {
        // The output takes the extension of the case's format row, so the path at the end matches
        // the chosen format.
        const std::wstring output = std::wstring(L"C:\\Videos\\out") + FormatExtension(c.options.formatIndex);
        // The tag macros end without a space, so the separator before the quoted output is added
        // here.
        EXPECT_EQ(Build(shot, c.options, output, c.list), kHead + c.middle + L" \"" + output + L"\"") << c.what;
    }
}

// Every list index set to -1, INT_MIN, INT_MAX, or one past its row count must give the default
// line; each index falls back to its default row.
TEST(BuildEncoderCommandLine, OutOfRangeIndexesUseTheDefaultRows) {
    const SequenceRecord shot = ShotSequence();
    const std::wstring expected = Build(shot, ExportOptions{});
    const int32_t wrong[] = {-1, INT_MIN, INT_MAX};
    for (int32_t index : wrong) {
        const ExportOptions options = Opts({{&O::fpsIndex, index}, {&O::qualityIndex, index},
                                            {&O::codecIndex, index}, {&O::presetIndex, index},
                                            {&O::formatIndex, index}, {&O::gpuIndex, index},
                                            {&O::alphaIndex, index}});
        EXPECT_EQ(Build(shot, options), expected) << index;
    }
    const ExportOptions onePast = Opts({{&O::fpsIndex, kFpsCount}, {&O::qualityIndex, kQualityCount},
                                        {&O::codecIndex, kCodecCount}, {&O::presetIndex, kPresetCount},
                                        {&O::formatIndex, kFormatCount}, {&O::gpuIndex, kGpuCount},
                                        {&O::alphaIndex, kAlphaCount}});
    EXPECT_EQ(Build(shot, onePast), expected);
}

// The NVENC words of the command line for these options and preset names.
std::wstring NvencWords(const ExportOptions& options, NvencPresetNames names) {
    // Same sequence and output each call; the preset-name set is passed as the last argument.
    const std::wstring line = BuildEncoderCommandLine(ShotSequence(), options, L"C:\\Videos\\out.mp4", kEncoder,
                                                      L"", names);
    const size_t from = line.find(L"-c:v ");
    const size_t to = line.find(L" -colorspace");
    // The words from -c:v up to -colorspace. If either marker is missing, the whole line is
    // returned, so a failure prints it in full.
    return from == std::wstring::npos || to == std::wstring::npos ? line : line.substr(from, to - from);
}

TEST(BuildEncoderCommandLine, NvencTakesItsQualityFromQpWithThePresetNamesOfTheBuild) {
    // Row by row: p1..p7 for FFmpeg 4.3 on; before that the nearest of the
    // three names those builds had (4.3 on reads fast, medium, slow as p1, p4, p7).
    const struct {
        const wchar_t* numbered;
        const wchar_t* legacy;
    } presets[kPresetCount] = {
        {L"p1", L"fast"},   {L"p1", L"fast"},   {L"p2", L"fast"}, {L"p3", L"medium"}, {L"p4", L"medium"},
        {L"p5", L"medium"}, {L"p5", L"medium"}, {L"p6", L"slow"}, {L"p7", L"slow"},
    };
    // qp by quality row, the same for H.264 and H.265 NVENC.
    const int qp[kQualityCount] = {35, 28, 23, 18, 14};
    // For example, preset row 3 with quality row 1 expects -preset p3, or medium in legacy names,
    // then -rc constqp -qp 28.
    for (int32_t preset = 0; preset < kPresetCount; ++preset)
        for (int32_t codec = 0; codec < kCodecCount; ++codec)
            for (int32_t quality = 0; quality < kQualityCount; ++quality) {
                SCOPED_TRACE(testing::Message() << "preset " << preset << ", codec " << codec << ", quality " << quality);
                const ExportOptions options = Opts({{&O::gpuIndex, 1}, {&O::presetIndex, preset},
                                                    {&O::codecIndex, codec}, {&O::qualityIndex, quality}});
                const std::wstring tail = L" -rc constqp -qp " + std::to_wstring(qp[quality]);
                const std::wstring name = codec == 1 ? L"-c:v hevc_nvenc" : L"-c:v h264_nvenc";
                EXPECT_EQ(NvencWords(options, NvencPresetNames::Numbered),
                          name + L" -preset " + presets[preset].numbered + tail);
                EXPECT_EQ(NvencWords(options, NvencPresetNames::Legacy),
                          name + L" -preset " + presets[preset].legacy + tail);
            }

    // The preset names touch NVENC alone.
    for (int32_t gpu : {0, 2, 3}) {
        const ExportOptions options = Opts({{&O::gpuIndex, gpu}, {&O::presetIndex, 8}});
        EXPECT_EQ(NvencWords(options, NvencPresetNames::Legacy), NvencWords(options, NvencPresetNames::Numbered))
            << "gpu " << gpu;
    }
}

// Start and end are clamped onto 100 to 339 separately, and -vframes counts the clamped range. So
// 5 to 120 becomes 100 to 120, 21 frames. End 0 means the sequence end, so 5 to 0 covers
// everything and writes no -vframes. A range wholly below or above the numbers collapses to one
// frame at 100 or 339, INT_MAX included.
TEST(BuildEncoderCommandLine, ARangeOutsideTheNumbersIsPulledOntoTheSequence) {
    // Numbered 100 to 339.
    const SequenceRecord shot = ShotSequence(100, 240);
    struct {
        int32_t start, end;
        const wchar_t* input;
    } cases[] = {
        {5, 120, L"-start_number 100 -i \"C:\\Renders\\shot\\shot_%04d.png\" -vframes 21"},
        {5, 0, L"-start_number 100 -i \"C:\\Renders\\shot\\shot_%04d.png\""},
        {5, 50, L"-start_number 100 -i \"C:\\Renders\\shot\\shot_%04d.png\" -vframes 1"},
        {300, 5000, L"-start_number 300 -i \"C:\\Renders\\shot\\shot_%04d.png\" -vframes 40"},
        {1000, 2000, L"-start_number 339 -i \"C:\\Renders\\shot\\shot_%04d.png\" -vframes 1"},
        {INT_MAX, INT_MAX, L"-start_number 339 -i \"C:\\Renders\\shot\\shot_%04d.png\" -vframes 1"},
        // Inside the sequence nothing changes.
        {150, 160, L"-start_number 150 -i \"C:\\Renders\\shot\\shot_%04d.png\" -vframes 11"},
        {160, 150, L"-start_number 150 -i \"C:\\Renders\\shot\\shot_%04d.png\" -vframes 11"},  // swapped
    };
    for (const auto& c : cases) {
        const std::wstring line = Build(shot, Opts({{&O::rangeStart, c.start}, {&O::rangeEnd, c.end}}));
        EXPECT_EQ(line, kHead + L"-framerate 24 " + c.input + L" " CONVERT
                            L"-pix_fmt yuv420p -c:v libx264 -preset medium -crf 23 " MP4_TAGS L" \"C:\\Videos\\out.mp4\"")
            << c.start << ".." << c.end;
    }
}

// An odd side, or an unknown 0 x 0 size, gets a pad rounding each side up to even before the
// BT.709 scale. Only 320 x 240 goes straight to the scale.
TEST(BuildEncoderCommandLine, OddOrUnknownSizesArePaddedToEven) {
    const wchar_t* const tail = L" -c:v libx264 -preset medium -crf 23 " MP4_TAGS L" \"C:\\Videos\\out.mp4\"";
    const std::wstring input = L"-framerate 24 -start_number 1 -i \"C:\\Renders\\shot\\shot_%04d.png\" ";
    // Padded first, in RGB, then converted.
    const std::wstring pad = L"-vf \"pad=ceil(iw/2)*2:ceil(ih/2)*2,scale=out_color_matrix=bt709:out_range=tv\" ";
    struct {
        uint32_t width, height;
        bool padded;
    } sizes[] = {{321, 241, true}, {320, 241, true}, {321, 240, true}, {0, 0, true}, {320, 240, false}};
    for (const auto& size : sizes) {
        SequenceRecord shot = ShotSequence();
        shot.imageWidth = size.width;
        shot.imageHeight = size.height;
        EXPECT_EQ(Build(shot, ExportOptions{}),
                  kHead + input + (size.padded ? pad : CONVERT) + L"-pix_fmt yuv420p" + tail)
            << size.width << "x" << size.height;
    }

    // White BG: a background of the odd size would come out rounded down and
    // crop the frames, so the background itself is made one larger.
    struct {
        uint32_t width, height;
        const wchar_t* background;
    } whites[] = {{321, 241, L"322x242"}, {1920, 1081, L"1920x1082"}, {4294967295u, 2, L"4294967296x2"}};
    for (const auto& white : whites) {
        SequenceRecord shot = ShotSequence();
        shot.imageWidth = white.width;
        shot.imageHeight = white.height;
        EXPECT_EQ(Build(shot, Opts({{&O::alphaIndex, kAlphaWhite}})),
                  kHead + input + L"-filter_complex \"color=white:s=" + white.background +
                      L":r=24[bg];[bg][0:v]overlay=shortest=1:format=rgb,"
                      L"scale=out_color_matrix=bt709:out_range=tv,format=yuv420p\"" + tail)
            << white.width << "x" << white.height;
    }

    SequenceRecord odd = ShotSequence();
    odd.imageWidth = 321;
    odd.imageHeight = 241;

    // Formats with alpha take odd sizes as they are.
    EXPECT_EQ(Build(odd, Opts({{&O::alphaIndex, kAlphaPreserve}, {&O::formatIndex, kFormatWebm}})),
              kHead + input + CONVERT L"-pix_fmt yuva420p -c:v libvpx-vp9 -b:v 0 -crf 32 -row-mt 1 " WEBM_TAGS
                                      L" \"C:\\Videos\\out.mp4\"");
    EXPECT_EQ(Build(odd, Opts({{&O::alphaIndex, kAlphaPreserve}, {&O::formatIndex, kFormatMov}})),
              kHead + input +
                  CONVERT L"-c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le -vendor apl0 -q:v 8 " PRORES_TAGS
                  L" \"C:\\Videos\\out.mp4\"");
}

// If either side is zero, the colour source gets no s= size. scale2ref sizes it to the frame, and
// the pad after the overlay fills with white. Fps row 9 gives 60000/1001 for both the input and
// the background.
TEST(BuildEncoderCommandLine, WhiteBackgroundOfUnknownSizeTakesTheFramesSize) {
    const uint32_t sizes[][2] = {{0, 0}, {1920, 0}, {0, 1080}};
    for (const auto& size : sizes) {
        SequenceRecord shot = ShotSequence();
        shot.imageWidth = size[0];
        shot.imageHeight = size[1];
        EXPECT_EQ(Build(shot, Opts({{&O::alphaIndex, kAlphaWhite}, {&O::fpsIndex, 9}})),
                  kHead +
                      L"-framerate 60000/1001 -start_number 1 -i \"C:\\Renders\\shot\\shot_%04d.png\" "
                      L"-filter_complex \"color=white:r=60000/1001[bg];[bg][0:v]scale2ref[bgs][fg];"
                      L"[bgs][fg]overlay=shortest=1:format=rgb,pad=ceil(iw/2)*2:ceil(ih/2)*2:color=white,"
                      L"scale=out_color_matrix=bt709:out_range=tv,format=yuv420p\" "
                      L"-c:v libx264 -preset medium -crf 23 " MP4_TAGS L" \"C:\\Videos\\out.mp4\"")
            << size[0] << "x" << size[1];
    }
}

TEST(BuildEncoderCommandLine, PercentSignsAreDoubledOnlyInThePattern) {
    SequenceRecord sequence = ShotSequence(1, 3);
    sequence.folder = L"C:\\100%\\renders";
    sequence.prefix = L"a%d_";
    sequence.extension = L".p%ng";
    // Width 0 gives %d rather than a zero-padded %0Nd.
    sequence.numberWidth = 0;
    // Each % in folder, prefix and extension is doubled, since FFmpeg reads % in an input pattern
    // as a number marker. The output path is no pattern and keeps its single %.
    EXPECT_EQ(Build(sequence, ExportOptions{}, L"C:\\Videos\\50%.mp4"),
              kHead + L"-framerate 24 -start_number 1 -i \"C:\\100%%\\renders\\a%%d_%d.p%%ng\" "
                      CONVERT L"-pix_fmt yuv420p -c:v libx264 -preset medium -crf 23 " MP4_TAGS
                      L" \"C:\\Videos\\50%.mp4\"");

    // A list input is a plain file name, so its % stays single.
    EXPECT_EQ(Build(sequence, ExportOptions{}, L"C:\\Videos\\out.mp4", L"C:\\T%mp\\kadrix_v2_filelist.txt"),
              kHead + L"-f concat -safe 0 -r 24 -i \"C:\\T%mp\\kadrix_v2_filelist.txt\" -r 24 -vsync passthrough "
                      CONVERT L"-pix_fmt yuv420p -c:v libx264 -preset medium -crf 23 " MP4_TAGS
                      L" \"C:\\Videos\\out.mp4\"");
}

TEST(BuildEncoderCommandLine, ExrFramesAreReadWithTheSrgbTransfer) {
    const std::wstring tail =
        CONVERT L"-pix_fmt yuv420p -c:v libx264 -preset medium -crf 23 " MP4_TAGS L" \"C:\\Videos\\out.mp4\"";
    const std::wstring pad =
        L"-vf \"pad=ceil(iw/2)*2:ceil(ih/2)*2,scale=out_color_matrix=bt709:out_range=tv\" -pix_fmt yuv420p "
        L"-c:v libx264 -preset medium -crf 23 " MP4_TAGS L" \"C:\\Videos\\out.mp4\"";

    // A numbered EXR sequence, whatever the case of its extension; the size
    // is unknown because the image decoder cannot open EXR.
    for (const wchar_t* extension : {L".exr", L".EXR"}) {
        SequenceRecord exr = ShotSequence(1, 10);
        exr.extension = extension;
        exr.imageWidth = 0;
        exr.imageHeight = 0;
        // -apply_trc iec61966_2_1 goes before -i, so it applies to that input; with the size
        // unknown the pad filter is used.
        EXPECT_EQ(Build(exr, ExportOptions{}),
                  kHead + L"-framerate 24 -start_number 1 -apply_trc iec61966_2_1 -i \"C:\\Renders\\shot\\shot_%04d" +
                      extension + L"\" " + pad);
    }

    // A list of EXR files, and a single EXR picture.
    SequenceRecord picked = ShotSequence(1, 3);
    picked.explicitList = true;
    picked.extension = L".exr";
    // Replaces the last four characters of each listed path, .png, with .exr.
    for (std::wstring& path : picked.framePaths) path.replace(path.size() - 4, 4, L".exr");
    // On a list, the transfer option follows the concat words and comes before -r and -i.
    EXPECT_EQ(Build(picked, ExportOptions{}, L"C:\\Videos\\out.mp4", kList),
              kHead + L"-f concat -safe 0 -apply_trc iec61966_2_1 -r 24 -i \"C:\\Temp\\kadrix_v2_filelist.txt\" -r 24 -vsync passthrough " +
                  tail);
    SequenceRecord still;
    still.frameCount = 1;
    still.imageWidth = 800;
    still.imageHeight = 600;
    still.framePaths = {L"C:\\Pictures\\beauty.Exr"};
    // A single picture is recognised as EXR from its .Exr path as well.
    EXPECT_EQ(Build(still, ExportOptions{}),
              kHead + L"-framerate 24 -apply_trc iec61966_2_1 -i \"C:\\Pictures\\beauty.Exr\" " + tail);

    // Other formats, and names that merely contain "exr", are read as they are.
    SequenceRecord png = ShotSequence(1, 3);
    png.prefix = L"exr_";
    png.extension = L".exr.png";
    // The extension .exr.png ends in .png, and the exr_ prefix does not count.
    EXPECT_EQ(Build(png, ExportOptions{}),
              kHead + L"-framerate 24 -start_number 1 -i \"C:\\Renders\\shot\\exr_%04d.exr.png\" " + tail);
}

TEST(BuildEncoderCommandLine, ASinglePictureIsOpenedByName) {
    SequenceRecord still;
    still.folder = L"C:\\Pictures\\100%";
    still.prefix = L"poster";
    still.extension = L".png";
    still.frameCount = 1;
    still.imageWidth = 800;
    still.imageHeight = 600;
    // One frame with one path makes that path the input; it is no pattern, so its % reaches the
    // line undoubled.
    still.framePaths = {L"C:\\Pictures\\100%\\poster.png"};
    // A range cannot narrow one picture: no -start_number, no -vframes.
    EXPECT_EQ(Build(still, Opts({{&O::rangeStart, 5}, {&O::rangeEnd, 9}})),
              kHead + L"-framerate 24 -i \"C:\\Pictures\\100%\\poster.png\" "
                      CONVERT L"-pix_fmt yuv420p -c:v libx264 -preset medium -crf 23 " MP4_TAGS
                      L" \"C:\\Videos\\out.mp4\"");
}

#undef CONVERT
#undef TAGS
#undef WEBM_TAGS
#undef MP4_TAGS
#undef MOV_TAGS
#undef PRORES_TAGS

}  // namespace

namespace {

// /srv/it's 100%/shot_0001.png .. shot_0003.png, 64 x 48, as a Linux farm node names them.
SequenceRecord LinuxSequence() {
    // Folder and prefix hold an apostrophe, a percent sign, spaces and double quotes for the
    // argument and shell tests to pass on.
    SequenceRecord sequence;
    sequence.folder = L"/srv/it's 100%";
    sequence.prefix = L"shot \"a\"_";
    sequence.extension = L".png";
    sequence.numberWidth = 4;
    sequence.firstNumber = 1;
    sequence.lastNumber = 3;
    sequence.frameCount = 3;
    sequence.imageWidth = 64;
    sequence.imageHeight = 48;
    // Frame paths that match the numbered names, 0001 to 0003.
    for (int n = 1; n <= 3; ++n) {
        sequence.framePaths.push_back(sequence.folder + L"/shot \"a\"_000" + std::to_wstring(n) + L".png");
    }
    sequence.loaded = true;
    return sequence;
}

// The words after the input for default options on an even 64 x 48 sequence: no pad, then libx264
// and the MP4 tags.
const std::vector<std::wstring> kLinuxPicture = {
    L"-vf", L"scale=out_color_matrix=bt709:out_range=tv", L"-pix_fmt", L"yuv420p", L"-c:v", L"libx264",
    L"-preset", L"medium", L"-crf", L"23", L"-colorspace", L"bt709", L"-color_primaries", L"bt709",
    L"-color_trc", L"bt709", L"-color_range", L"tv", L"-movflags", L"+write_colr", L"-f", L"mp4"};

// head is taken by value and returned extended, so calls can nest.
std::vector<std::wstring> Joined(std::vector<std::wstring> head, const std::vector<std::wstring>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

}  // namespace

TEST(BuildEncoderArguments, OneElementPerWordWithPathsAsTheyAre) {
    const SequenceRecord sequence = LinuxSequence();
    const std::wstring output = L"/out/\"final\" 50%.mp4";
    const std::vector<std::wstring> head = {L"/usr/bin/ffmpeg", L"-y", L"-hide_banner", L"-stats"};

    // The pattern is joined with the separator given; only its '%' are
    // doubled, the quote stays a plain character of the word.
    EXPECT_EQ(BuildEncoderArguments(sequence, ExportOptions{}, output, L"/usr/bin/ffmpeg", L"", L'/'),
              Joined(Joined(head, {L"-framerate", L"24", L"-start_number", L"1", L"-i",
                                   L"/srv/it's 100%%/shot \"a\"_%04d.png"}),
                     Joined(kLinuxPicture, {output})));

    // Fps row 2 puts 24000/1001 on both sides of the list input; the % in the list name stays
    // single.
    EXPECT_EQ(BuildEncoderArguments(sequence, Opts({{&O::fpsIndex, 2}}), output, L"/usr/bin/ffmpeg",
                                    L"/tmp/kadrix_v2_filelist.Ab%3x.txt", L'/'),
              Joined(Joined(head, {L"-f", L"concat", L"-safe", L"0", L"-r", L"24000/1001", L"-i",
                                   L"/tmp/kadrix_v2_filelist.Ab%3x.txt", L"-r", L"24000/1001", L"-vsync",
                                   L"passthrough"}),
                     Joined(kLinuxPicture, {output})));

    // The Windows line is these words with its own quoting and separator.
    const SequenceRecord shot = ShotSequence();
    const ExportOptions white = Opts({{&O::alphaIndex, kAlphaWhite}, {&O::formatIndex, kFormatMov}});
    std::wstring joined;
    for (const std::wstring& word : BuildEncoderArguments(shot, white, L"C:\\V\\a b.mov", kEncoder, L"", L'\\')) {
        // A word is quoted when it holds a backslash, space or semicolon. Joined that way, the
        // words must equal BuildEncoderCommandLine's line for the same options.
        const bool quoted = word.find_first_of(L"\\ ;") != std::wstring::npos;
        joined += (joined.empty() ? L"" : L" ") + (quoted ? L"\"" + word + L"\"" : word);
    }
    EXPECT_EQ(joined, Build(shot, white, L"C:\\V\\a b.mov"));
}

// Words of only shell-neutral characters go bare. Any other word, the empty one included, goes in
// single quotes, with an inner apostrophe written as '\''. Non-ASCII is quoted, and the command
// name is quoted when it holds =, while a later x=y stays bare. No words give an empty line.
TEST(ShellQuotedCommandLine, QuotesOnlyWhatAShellWouldRead) {
    struct {
        std::vector<std::wstring> words;
        const wchar_t* line;
    } cases[] = {
        {{L"/usr/bin/ffmpeg", L"-y", L"-i", L"/r/shot_%04d.png", L"+faststart+write_colr", L"a=b:c,d@e"},
         L"/usr/bin/ffmpeg -y -i /r/shot_%04d.png +faststart+write_colr a=b:c,d@e"},
        {{L"/opt/my ffmpeg/ffmpeg", L"/srv/it's/x.png"}, L"'/opt/my ffmpeg/ffmpeg' '/srv/it'\\''s/x.png'"},
        {{L"ffmpeg", L"", L"a\"b", L"$HOME", L"`x`", L"*.png", L"~/a", L"#c", L"a;b", L"a\\b", L"a\nb"},
         L"ffmpeg '' 'a\"b' '$HOME' '`x`' '*.png' '~/a' '#c' 'a;b' 'a\\b' 'a\nb'"},
        // Non-ASCII is quoted; as the command name, NAME=value would be an assignment.
        {{L"A=b/ffmpeg", L"caf\u00e9.png", L"x=y"}, L"'A=b/ffmpeg' 'caf\u00e9.png' x=y"},
        {{}, L""},
    };
    for (const auto& c : cases) EXPECT_EQ(ShellQuotedCommandLine(c.words), c.line) << c.line;
}

namespace {

// Whether line holds word as one double-quoted word.
bool HasQuotedWord(const std::wstring& line, const std::wstring& word) {
    // The leading space means the word must follow another, so the first word, the encoder, never
    // matches.
    return line.find(L" \"" + word + L"\"") != std::wstring::npos;
}

}  // namespace

TEST(BuildEncoderCommandLine, PathsOverTwoHundredFiftyNineCharactersReachFfmpegInTheirExtendedForm) {
    // shot_0001.png .. shot_0240.png: the longest name is 13 characters, so
    // a folder of 245 makes the longest path 259 and one of 246 makes it 260.
    for (const size_t folderLength : {245u, 246u}) {
        SequenceRecord sequence = ShotSequence();
        // "C:\" is three characters, so the whole folder is folderLength long.
        sequence.folder = L"C:\\" + std::wstring(folderLength - 3, L'r');
        const bool extended = folderLength + 1 + 13 > 259;
        const std::wstring folder = extended ? L"\\\\?\\" + sequence.folder : sequence.folder;
        const std::wstring line = Build(sequence, ExportOptions{});
        EXPECT_TRUE(HasQuotedWord(line, folder + L"\\shot_%04d.png")) << folderLength << ": " << testing::PrintToString(line);
    }

    // A numbered pattern whose numbers outgrow their padding counts the widest number.
    SequenceRecord wide = ShotSequence(99995, 10);  // shot_99995 .. shot_100004
    wide.folder = L"C:\\" + std::wstring(242, L'r');  // 245 + 1 + 14 = 260 for shot_100004.png
    EXPECT_TRUE(HasQuotedWord(Build(wide, ExportOptions{}), L"\\\\?\\" + wide.folder + L"\\shot_%04d.png"));

    // Output, list and a single picture, each on its own length; "." and
    // slashes cleaned, a share in its UNC form.
    const std::wstring deep = std::wstring(130, L'a') + L"\\" + std::wstring(130, L'b');
    const std::wstring output = L"\\\\farm\\out\\" + deep + L"\\clip.mp4";
    const std::wstring list = L"C:\\Temp\\.\\" + deep + L"\\kadrix_v2_filelist.txt";
    const std::wstring listLine = Build(ShotSequence(), ExportOptions{}, output, list);
    EXPECT_TRUE(HasQuotedWord(listLine, L"\\\\?\\UNC\\farm\\out\\" + deep + L"\\clip.mp4")) << testing::PrintToString(listLine);
    EXPECT_TRUE(HasQuotedWord(listLine, L"\\\\?\\C:\\Temp\\" + deep + L"\\kadrix_v2_filelist.txt"));
    // The line still opens with the encoder path as given, quoted, with no prefix.
    EXPECT_EQ(listLine.rfind(L"\"" + kEncoder + L"\" ", 0), 0u) << "the encoder is started by its own name";

    SequenceRecord still;
    still.folder = L"C:/" + deep;
    still.prefix = L"poster";
    still.extension = L".png";
    still.frameCount = 1;
    still.framePaths = {still.folder + L"/poster.png"};
    // The still's forward slashes come out as backslashes in the extended form.
    EXPECT_TRUE(HasQuotedWord(Build(still, ExportOptions{}), L"\\\\?\\C:\\" + deep + L"\\poster.png"));
    EXPECT_TRUE(HasQuotedWord(Build(still, ExportOptions{}, L"C:\\Videos\\out.mp4"), L"C:\\Videos\\out.mp4"))
        << "a path that fits is handed on as it is";

    // A POSIX FFmpeg opens long paths as they are.
    SequenceRecord posixSequence = LinuxSequence();
    posixSequence.folder = L"/srv/" + std::wstring(300, L'r');
    const std::vector<std::wstring> words =
        BuildEncoderArguments(posixSequence, ExportOptions{}, L"/out/clip.mp4", L"/usr/bin/ffmpeg", L"", L'/');
    EXPECT_NE(std::find(words.begin(), words.end(), posixSequence.folder + L"/shot \"a\"_%04d.png"), words.end());
}
