#include "export/EncoderCommandLine.h"

#include <cstdint>

#include "export/ExportFrames.h"

namespace {

// libx264 (and yuv420p in general) wants even dimensions; this rounds odd
// ones up by one row or column.
const wchar_t kEvenPad[] = L"pad=ceil(iw/2)*2:ceil(ih/2)*2";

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

void AppendHead(std::wstring& line, const std::wstring& encoderPath) {
    AppendWord(line, Quoted(encoderPath));
    AppendWord(line, L"-y");
    AppendWord(line, L"-hide_banner");
    AppendWord(line, L"-stats");
}

void AppendListInput(std::wstring& line, const ExportOptions& options, const std::wstring& frameListPath) {
    AppendWord(line, L"-f concat -safe 0 -i");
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
    if (sequence.frameCount > 1 || sequence.framePaths.empty()) {
        AppendWord(line, L"-start_number");
        AppendWord(line, span.startNumber);
        AppendWord(line, L"-i");
        AppendWord(line, Quoted(NumberedPattern(sequence)));
    } else {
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
    std::wstring chain;
    if (sequence.imageWidth == 0 || sequence.imageHeight == 0) {
        // Size unknown: the background takes the frames' own size, which may
        // be odd, so the result is padded to even with more white.
        chain = L"color=white:r=" + rate + L"[bg];[bg][0:v]scale2ref[bgs][fg];[bgs][fg]overlay=shortest=1," +
                kEvenPad + L":color=white";
    } else {
        chain = L"color=white:s=" + EvenText(sequence.imageWidth) + L"x" + EvenText(sequence.imageHeight) +
                L":r=" + rate + L"[bg];[bg][0:v]overlay=shortest=1";
    }
    chain += L",format=yuv420p";
    AppendWord(line, L"-filter_complex");
    AppendWord(line, Quoted(chain));
}

void AppendOpaquePicture(std::wstring& line, const SequenceRecord& sequence) {
    if (NeedsEvenPadding(sequence)) {
        AppendWord(line, L"-vf");
        AppendWord(line, Quoted(kEvenPad));
    }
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

void AppendPictureAndEncoder(std::wstring& line, const SequenceRecord& sequence, const ExportOptions& options) {
    const bool preserve = options.alphaIndex == kAlphaPreserve;
    if (preserve && options.formatIndex == kFormatMov) {
        AppendWord(line, L"-c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le -vendor apl0 -q:v");
        AppendWord(line, ProresQuality(options.qualityIndex));
        return;
    }
    if (preserve && options.formatIndex == kFormatWebm) {
        AppendWord(line, L"-pix_fmt yuva420p");
        AppendVp9Words(line, options);
        return;
    }

    if (options.alphaIndex == kAlphaWhite) {
        AppendWhiteBackground(line, sequence, options);
    } else {
        AppendOpaquePicture(line, sequence);
    }

    if (options.formatIndex == kFormatWebm) {
        AppendVp9Words(line, options);
        return;
    }
    AppendH26xWords(line, options);
    if (options.formatIndex == kFormatMov) AppendWord(line, L"-movflags +faststart");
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
        AppendListInput(line, clean, frameListPath);
    }
    AppendPictureAndEncoder(line, sequence, clean);
    AppendWord(line, Quoted(outputPath));
    return line;
}
