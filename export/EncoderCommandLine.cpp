#include "export/EncoderCommandLine.h"

#include <cstdint>

#include "export/ExportFrames.h"
#include "sequence/FrameName.h"

namespace {

// libx264 (and yuv420p in general) wants even dimensions; this rounds odd
// ones up by one row or column.
const wchar_t kEvenPad[] = L"pad=ceil(iw/2)*2:ceil(ih/2)*2";

// The frames are RGB; players take HD video, and untagged video generally, as
// BT.709, so the conversion to YUV has to use that matrix. FFmpeg's automatic
// conversion always uses BT.601, and the -colorspace words below only tag the
// stream, so the matrix is chosen here, in a scale filter that does the
// conversion itself (the format that follows it leaves nothing to convert).
const wchar_t kBt709Conversion[] = L"scale=out_color_matrix=bt709:out_range=tv";
// ... and the stream says so: primaries, matrix, transfer and range.
const wchar_t kBt709Tags[] = L"-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv";
// This FFmpeg's ProRes encoder writes "unspecified" into every frame header
// whatever the tags say; the bitstream filter puts BT.709 there.
const wchar_t kProresBt709Header[] =
    L"-bsf:v prores_metadata=color_primaries=bt709:color_trc=bt709:colorspace=bt709";
// Renderers write OpenEXR in linear light, and FFmpeg reads the values as they
// are: without the sRGB transfer applied, every frame comes out far too dark.
const wchar_t kExrTransfer[] = L"-apply_trc iec61966_2_1";

void AppendWord(std::wstring& line, const std::wstring& word) {
    if (!line.empty()) line += L' ';
    line += word;
}

void AppendWord(std::wstring& line, int value) {
    AppendWord(line, std::to_wstring(value));
}

// Paths cannot hold a double quote on Windows, so plain quoting is enough.
std::wstring Quoted(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

// FFmpeg's pattern reader takes every '%' as the start of a directive.
std::wstring WithPercentDoubled(const std::wstring& text) {
    std::wstring doubled;
    doubled.reserve(text.size());
    for (wchar_t c : text) {
        doubled += c;
        if (c == L'%') doubled += L'%';
    }
    return doubled;
}

std::wstring NumberedPattern(const SequenceRecord& sequence) {
    const std::wstring counter =
        sequence.numberWidth >= 1 ? L"%0" + std::to_wstring(sequence.numberWidth) + L"d" : L"%d";
    return WithPercentDoubled(sequence.folder) + L"\\" + WithPercentDoubled(sequence.prefix) + counter +
           WithPercentDoubled(sequence.extension);
}

// An unknown size (the first frame could not be decoded) may be odd too.
bool NeedsEvenPadding(const SequenceRecord& sequence) {
    return sequence.imageWidth == 0 || sequence.imageHeight == 0 || sequence.imageWidth % 2 != 0 ||
           sequence.imageHeight % 2 != 0;
}

bool IsExrPath(const std::wstring& path) {
    return path.size() >= 4 && EqualsIgnoringAsciiCase(path.substr(path.size() - 4), L".exr");
}

// A pattern reads frames of the sequence's extension; a list or a single
// picture reads the files named, so those are asked (a list of mixed formats
// cannot be decoded as one stream anyway; the option only matters to EXR).
bool ReadsExrFrames(const SequenceRecord& sequence, bool fromList) {
    const bool pattern = !fromList && (sequence.frameCount > 1 || sequence.framePaths.empty());
    if (pattern) return IsExrPath(sequence.extension);
    for (const std::wstring& path : sequence.framePaths) {
        if (IsExrPath(path)) return true;
    }
    return false;
}

void AppendHead(std::wstring& line, const std::wstring& encoderPath) {
    AppendWord(line, Quoted(encoderPath));
    AppendWord(line, L"-y");
    AppendWord(line, L"-hide_banner");
    AppendWord(line, L"-stats");
}

void AppendListInput(std::wstring& line, const SequenceRecord& sequence, const ExportOptions& options,
                     const std::wstring& frameListPath) {
    AppendWord(line, L"-f concat -safe 0");
    if (ReadsExrFrames(sequence, true)) AppendWord(line, kExrTransfer);
    AppendWord(line, L"-i");
    AppendWord(line, Quoted(frameListPath));
    // The list's durations time the frames, but without an output rate FFmpeg
    // writes the concat input at 25 fps and repeats frames to fill it.
    AppendWord(line, L"-r");
    AppendWord(line, FrameRateArgument(options.fpsIndex));
}

void AppendPatternInput(std::wstring& line, const SequenceRecord& sequence, const ExportOptions& options) {
    AppendWord(line, L"-framerate");
    AppendWord(line, FrameRateArgument(options.fpsIndex));

    // A typed range reaching past the sequence is pulled back onto its
    // frames, so FFmpeg is never asked to start at a number that is not there.
    const ExportSpan span = ExportSpanOf(sequence, options);
    const bool exr = ReadsExrFrames(sequence, false);
    if (sequence.frameCount > 1 || sequence.framePaths.empty()) {
        AppendWord(line, L"-start_number");
        AppendWord(line, span.startNumber);
        if (exr) AppendWord(line, kExrTransfer);
        AppendWord(line, L"-i");
        AppendWord(line, Quoted(NumberedPattern(sequence)));
    } else {
        if (exr) AppendWord(line, kExrTransfer);
        AppendWord(line, L"-i");
        AppendWord(line, Quoted(sequence.framePaths.front()));
    }
    if (span.frameTotal < sequence.frameCount && sequence.frameCount > 1) {
        AppendWord(line, L"-vframes");
        AppendWord(line, span.frameTotal);
    }
}

// Rounded up to even: a background of the odd size itself would be rounded
// down by the colour source (it keeps yuv420p's 2x2 chroma blocks whole) and
// the overlay would then crop the frames by a row and a column.
std::wstring EvenText(uint32_t pixels) {
    return std::to_wstring(static_cast<uint64_t>(pixels) + (pixels % 2));
}

void AppendWhiteBackground(std::wstring& line, const SequenceRecord& sequence, const ExportOptions& options) {
    // The colour source runs at 25 fps unless told otherwise, and as the
    // overlay's main input it sets the output rate.
    const std::wstring rate = FrameRateArgument(options.fpsIndex);
    // The overlay blends in RGB: left to itself it would blend in YUV and
    // convert the frames with the BT.601 matrix on the way in.
    std::wstring chain;
    if (sequence.imageWidth == 0 || sequence.imageHeight == 0) {
        // Size unknown: the background takes the frames' own size, which may
        // be odd, so the result is padded to even with more white.
        chain = L"color=white:r=" + rate +
                L"[bg];[bg][0:v]scale2ref[bgs][fg];[bgs][fg]overlay=shortest=1:format=rgb," + kEvenPad +
                L":color=white";
    } else {
        chain = L"color=white:s=" + EvenText(sequence.imageWidth) + L"x" + EvenText(sequence.imageHeight) +
                L":r=" + rate + L"[bg];[bg][0:v]overlay=shortest=1:format=rgb";
    }
    chain += L",";
    chain += kBt709Conversion;
    chain += L",format=yuv420p";
    AppendWord(line, L"-filter_complex");
    AppendWord(line, Quoted(chain));
}

void AppendConversion(std::wstring& line, bool padToEven) {
    AppendWord(line, L"-vf");
    AppendWord(line, Quoted(padToEven ? std::wstring(kEvenPad) + L"," + kBt709Conversion : kBt709Conversion));
}

void AppendOpaquePicture(std::wstring& line, const SequenceRecord& sequence) {
    AppendConversion(line, NeedsEvenPadding(sequence));
    AppendWord(line, L"-pix_fmt yuv420p");
}

void AppendVp9Words(std::wstring& line, const ExportOptions& options) {
    AppendWord(line, L"-c:v libvpx-vp9 -b:v 0 -crf");
    AppendWord(line, Vp9Quality(options.qualityIndex));
    AppendWord(line, L"-row-mt 1");
}

void AppendH26xWords(std::wstring& line, const ExportOptions& options) {
    const int quality = QualityValue(options.qualityIndex);
    AppendWord(line, L"-c:v");
    AppendWord(line, EncoderName(options.gpuIndex, options.codecIndex));
    switch (options.gpuIndex) {
    case 1:  // NVENC names its presets p1 (fastest) to p7
        AppendWord(line, L"-preset");
        AppendWord(line, L"p" + std::to_wstring(NvencPresetLevel(options.presetIndex)));
        AppendWord(line, L"-rc constqp -cq");
        AppendWord(line, quality);
        break;
    case 2:
        AppendWord(line, L"-rc cqp -qp_i");
        AppendWord(line, quality);
        AppendWord(line, L"-qp_p");
        AppendWord(line, quality);
        break;
    case 3:
        AppendWord(line, L"-global_quality");
        AppendWord(line, quality);
        break;
    default:
        AppendWord(line, L"-preset");
        AppendWord(line, PresetName(options.presetIndex));
        AppendWord(line, L"-crf");
        AppendWord(line, quality);
        break;
    }
}

// MP4 and MOV also carry the colours in their sample description ('colr'),
// where QuickTime looks for them; WebM's muxer writes its Colour element
// from the tags by itself.
void AppendPictureAndEncoder(std::wstring& line, const SequenceRecord& sequence, const ExportOptions& options) {
    const bool preserve = options.alphaIndex == kAlphaPreserve;
    if (preserve && options.formatIndex == kFormatMov) {
        AppendConversion(line, false);
        AppendWord(line, L"-c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le -vendor apl0 -q:v");
        AppendWord(line, ProresQuality(options.qualityIndex));
        AppendWord(line, kBt709Tags);
        AppendWord(line, kProresBt709Header);
        AppendWord(line, L"-movflags +write_colr");
        return;
    }
    if (preserve && options.formatIndex == kFormatWebm) {
        AppendConversion(line, false);
        AppendWord(line, L"-pix_fmt yuva420p");
        AppendVp9Words(line, options);
        AppendWord(line, kBt709Tags);
        return;
    }

    if (options.alphaIndex == kAlphaWhite) {
        AppendWhiteBackground(line, sequence, options);
    } else {
        AppendOpaquePicture(line, sequence);
    }

    if (options.formatIndex == kFormatWebm) {
        AppendVp9Words(line, options);
        AppendWord(line, kBt709Tags);
        return;
    }
    AppendH26xWords(line, options);
    AppendWord(line, kBt709Tags);
    AppendWord(line, options.formatIndex == kFormatMov ? L"-movflags +faststart+write_colr" : L"-movflags +write_colr");
}

}  // namespace

std::wstring BuildEncoderCommandLine(const SequenceRecord& sequence,
                                     const ExportOptions& options,
                                     const std::wstring& outputPath,
                                     const std::wstring& encoderPath,
                                     const std::wstring& frameListPath) {
    const ExportOptions clean = SanitizedOptions(options);
    std::wstring line;
    AppendHead(line, encoderPath);
    if (frameListPath.empty()) {
        AppendPatternInput(line, sequence, clean);
    } else {
        AppendListInput(line, sequence, clean, frameListPath);
    }
    AppendPictureAndEncoder(line, sequence, clean);
    AppendWord(line, Quoted(outputPath));
    return line;
}
