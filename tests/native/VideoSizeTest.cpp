// The size of a smaller copy: the arithmetic, and the one scale that both
// resizes and converts to BT.709 on the encoder's command line.
#include <gtest/gtest.h>

#include <string>

#include "SequenceSamples.h"
#include "export/EncoderCommandLine.h"
#include "export/VideoSize.h"

namespace {

// Builds options for one size row. The box sides matter for kSizeFitBox rows and stay 0 for the
// others.
ExportOptions Sized(int32_t sizeIndex, int32_t fitWidth = 0, int32_t fitHeight = 0) {
    ExportOptions options;
    options.sizeIndex = sizeIndex;
    options.fitWidth = fitWidth;
    options.fitHeight = fitHeight;
    return options;
}

TEST(VideoSize, KeepsTheAspectNeverEnlargesAndGivesEvenSides) {
    struct Case {
        uint32_t width, height;
        ExportOptions options;
        uint32_t expectedWidth, expectedHeight;
    };
    // Worked box rows: for 4096x2160 in the 1080 box, width decides (1920), and 2160*1920/4096 =
    // 1012.5 gives the even height 1012. For 2048x858 at half, 429 is not even and 430 is the
    // nearer even side.
    const Case cases[] = {
        {1920, 1080, Sized(kSizeFull), 1920, 1080},
        {1920, 1080, Sized(kSizeHalf), 960, 540},
        {1920, 1080, Sized(kSizeQuarter), 480, 270},
        // Odd sources: the nearest even sides.
        {641, 361, Sized(kSizeHalf), 320, 180},
        {641, 361, Sized(kSizeQuarter), 160, 90},
        {642, 362, Sized(kSizeHalf), 322, 182},
        // Of the even sides around a quarter (161 x 90.25), the pair nearest
        // the source's shape, not each side rounded on its own (162 x 90).
        {644, 361, Sized(kSizeQuarter), 160, 90},
        {2048, 858, Sized(kSizeHalf), 1024, 430},
        // A full-size odd source stays as it is (padding makes it even).
        {641, 361, Sized(kSizeFull), 641, 361},
        // Boxes: the side that reaches the box decides; an even frame inside
        // the box keeps its size, an odd one loses its odd row or column.
        {4096, 2160, Sized(kSizeFit1080), 1920, 1012},
        {3840, 2160, Sized(kSizeFit720), 1280, 720},
        {1280, 720, Sized(kSizeFit1080), 1280, 720},
        {1921, 1080, Sized(kSizeFit1080), 1920, 1080},
        {1081, 1921, Sized(kSizeFit1080), 608, 1080},
        {7680, 4320, Sized(kSizeFit2160), 3840, 2160},
        {1280, 720, Sized(kSizeFit2160), 1280, 720},
        {4096, 1716, Sized(kSizeFit1080), 1920, 804},
        {1001, 563, Sized(kSizeFitBox, 1001, 563), 1000, 562},
        {1001, 563, Sized(kSizeFitBox, 2000, 2000), 1000, 562},
        {1001, 563, Sized(kSizeFit1080), 1000, 562},
        {1920, 1081, Sized(kSizeFit1080), 1918, 1080},
        // A box of odd sides is never overstepped.
        {2000, 1000, Sized(kSizeFitBox, 1001, 1001), 1000, 500},
        {800, 600, Sized(kSizeFitBox, 640, 640), 640, 480},
        // Tiny frames: a half that rounds back up to the frame is no resize.
        {2, 2, Sized(kSizeHalf), 2, 2},
        {3, 3, Sized(kSizeHalf), 2, 2},
        {2, 1000, Sized(kSizeQuarter), 2, 250},
    };
    for (const Case& c : cases) {
        // The trace names the source size and the size row, since one failing row would otherwise
        // look like any other.
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " row " +
                     std::to_string(c.options.sizeIndex));
        const FrameSize size = ResizedFrame(c.width, c.height, c.options);
        EXPECT_EQ(size.width, c.expectedWidth);
        EXPECT_EQ(size.height, c.expectedHeight);
        // Resizing is judged from the result alone, so ResizesSource must report false for a
        // full-size odd source even though the command line pads it.
        const bool resized = size.width != c.width || size.height != c.height;
        EXPECT_EQ(ResizesSource(c.width, c.height, c.options), resized);
        // Evenness and the bounds are checked only when resized, because an unchanged odd source
        // legitimately keeps odd sides.
        if (resized) {
            EXPECT_EQ(size.width % 2, 0u);
            EXPECT_EQ(size.height % 2, 0u);
            EXPECT_LE(size.width, c.width);
            EXPECT_LE(size.height, c.height);
            const FrameSize box = FitBoxOf(c.options);
            // The width guard skips rows without a box, which report no box width.
            if (box.width > 0) {
                EXPECT_LE(size.width, box.width);
                EXPECT_LE(size.height, box.height);
            }
        }
    }
}

// A box too small to use (1x500), a box with zero sides and a row index out of range all fall back
// to full size.
TEST(VideoSize, ABoxTooSmallOrARowNotThereIsFullSize) {
    for (const ExportOptions& options : {Sized(kSizeFitBox, 1, 500), Sized(kSizeFitBox), Sized(-1), Sized(99)}) {
        ExportOptions clean = options;
        SanitizeReviewChoices(clean);
        EXPECT_EQ(clean.sizeIndex, kSizeFull);
    }
    // A usable box keeps its row and its sides unchanged.
    ExportOptions box = Sized(kSizeFitBox, 1000, 500);
    SanitizeReviewChoices(box);
    EXPECT_EQ(box.sizeIndex, kSizeFitBox);
    EXPECT_EQ(box.fitWidth, 1000);
}

// 24 numbered frames (1 to 24) of the given size. A 0x0 size is the unknown-size case below.
SequenceRecord Shot(uint32_t width, uint32_t height) {
    SequenceRecord sequence = Numbered(NumbersFromTo(1, 24));
    sequence.imageWidth = width;
    sequence.imageHeight = height;
    return sequence;
}

// The empty last argument means no frame list, which AFrameListChangesOnlyTheInput compares
// against.
std::wstring Build(const SequenceRecord& sequence, const ExportOptions& options) {
    return BuildEncoderCommandLine(sequence, options, L"C:\\V\\out.mp4", L"ffmpeg.exe", L"");
}

// The picture words between the input and the encoder.
std::wstring PictureWords(const std::wstring& line) {
    // Prefers -vf and falls back to -filter_complex, which the blended white background uses.
    const size_t start = line.find(L" -vf ") != std::wstring::npos ? line.find(L" -vf ") : line.find(L" -filter_complex ");
    const size_t end = line.find(L" -c:v ");
    // start + 1 drops the leading space, and end - start - 1 stops before the space ahead of -c:v.
    // If either marker is missing, the whole line is returned so a mismatch shows the full
    // command.
    return start == std::wstring::npos || end == std::wstring::npos ? line : line.substr(start + 1, end - start - 1);
}

// Every resized row uses a single lanczos scale that also sets the BT.709 matrix and TV range,
// then setsar=1. The pixel format follows the container: yuv420p for MP4, yuva420p for WebM
// keeping alpha, and none for MOV.
TEST(VideoSize, OneScaleResizesAndConvertsWithEveryAlphaHandling) {
    struct Case {
        const char* what;
        uint32_t width, height;
        int32_t alpha, format, size;
        std::wstring words;
    };
    // With the size unknown, FFmpeg does the rounding: for the half row and iw = 641, trunc(641/4
    // + 0.5)*2 = trunc(160.75)*2 = 320, the same as the fixed-size row. max(2, ...) keeps a side
    // from vanishing.
    const Case cases[] = {
        {"opaque", 1920, 1080, kAlphaIgnore, kFormatMp4, kSizeHalf,
         L"-vf \"scale=w=960:h=540:flags=lanczos:out_color_matrix=bt709:out_range=tv,setsar=1\" -pix_fmt yuv420p"},
        {"odd source: no padding once resized", 641, 361, kAlphaBlack, kFormatMp4, kSizeHalf,
         L"-vf \"scale=w=320:h=180:flags=lanczos:out_color_matrix=bt709:out_range=tv,setsar=1\" -pix_fmt yuv420p"},
        {"odd source inside the box: rounded down, not padded", 1001, 563, kAlphaIgnore, kFormatMp4, kSizeFit1080,
         L"-vf \"scale=w=1000:h=562:flags=lanczos:out_color_matrix=bt709:out_range=tv,setsar=1\" -pix_fmt yuv420p"},
        {"odd source at full size: padded as before", 641, 361, kAlphaIgnore, kFormatMp4, kSizeFull,
         L"-vf \"pad=ceil(iw/2)*2:ceil(ih/2)*2,scale=out_color_matrix=bt709:out_range=tv\" -pix_fmt yuv420p"},
        {"a source inside the box", 1280, 720, kAlphaIgnore, kFormatMp4, kSizeFit1080,
         L"-vf \"scale=out_color_matrix=bt709:out_range=tv\" -pix_fmt yuv420p"},
        {"white background: blended at full size, then scaled once", 1920, 1080, kAlphaWhite, kFormatMp4, kSizeQuarter,
         L"-filter_complex \"color=white:s=1920x1080:r=24[bg];[bg][0:v]overlay=shortest=1:format=rgb,"
         L"scale=w=480:h=270:flags=lanczos:out_color_matrix=bt709:out_range=tv,format=yuv420p,setsar=1\""},
        {"ProRes keeps alpha", 4096, 2160, kAlphaPreserve, kFormatMov, kSizeFit1080,
         L"-vf \"scale=w=1920:h=1012:flags=lanczos:out_color_matrix=bt709:out_range=tv,setsar=1\""},
        {"VP9 keeps alpha", 1920, 1080, kAlphaPreserve, kFormatWebm, kSizeHalf,
         L"-vf \"scale=w=960:h=540:flags=lanczos:out_color_matrix=bt709:out_range=tv,setsar=1\" -pix_fmt yuva420p"},
        {"unknown size: FFmpeg's own arithmetic", 0, 0, kAlphaIgnore, kFormatMp4, kSizeHalf,
         L"-vf \"scale=w='max(2,trunc(iw/4+0.5)*2)':h='max(2,trunc(ih/4+0.5)*2)':flags=lanczos:"
         L"out_color_matrix=bt709:out_range=tv,setsar=1\" -pix_fmt yuv420p"},
        {"unknown size in a box", 0, 0, kAlphaIgnore, kFormatMp4, kSizeFit720,
         L"-vf \"scale=w='max(2,trunc(iw*min(1,min(1280/iw,720/ih))/2)*2)':"
         L"h='max(2,trunc(ih*min(1,min(1280/iw,720/ih))/2)*2)':flags=lanczos:"
         L"out_color_matrix=bt709:out_range=tv,setsar=1\" -pix_fmt yuv420p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only size, alpha and format vary per row. The rest are ExportOptions defaults.
        ExportOptions options = Sized(c.size);
        options.alphaIndex = c.alpha;
        options.formatIndex = c.format;
        EXPECT_EQ(PictureWords(Build(Shot(c.width, c.height), options)), c.words);
    }
}

// The frame list and the held holes go in through the input; the picture
// words are the same.
TEST(VideoSize, AFrameListChangesOnlyTheInput) {
    ExportOptions options = Sized(kSizeHalf);
    const SequenceRecord shot = Shot(1920, 1080);
    // A non-empty list path switches the input to the concat demuxer.
    const std::wstring line = BuildEncoderCommandLine(shot, options, L"C:\\V\\out.mp4", L"ffmpeg.exe", L"C:\\T\\list.txt");
    EXPECT_NE(line.find(L"-f concat"), std::wstring::npos);
    // The picture words must be identical with and without the list.
    EXPECT_EQ(PictureWords(line), PictureWords(Build(shot, options)));
}

}  // namespace
