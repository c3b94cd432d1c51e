#include "export/EncoderCommandLine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "export/BurnIn.h"
#include "export/ExportFrames.h"
#include "export/ExtendedLengthPath.h"
#include "export/VideoSize.h"
#include "sequence/FrameName.h"
#include "sequence/FrameNumbers.h"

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
const wchar_t kBt709Output[] = L"out_color_matrix=bt709:out_range=tv";
// ... and the stream says so: primaries, matrix, transfer and range.
const wchar_t kBt709Tags[] = L"-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv";
// This FFmpeg's ProRes encoder marks the colour of every frame header unknown
// whatever the tags say; the bitstream filter puts BT.709 there.
const wchar_t kProresBt709Header[] =
    L"-bsf:v prores_metadata=color_primaries=bt709:color_trc=bt709:colorspace=bt709";
// Renderers write OpenEXR in linear light, and FFmpeg reads the values as they
// are: without the sRGB transfer applied, every frame comes out far too dark.
const wchar_t kExrTransfer[] = L"-apply_trc iec61966_2_1";

// One word of the argument vector. Quoted marks the words the Windows command
// line puts in double quotes (paths and filter graphs); argv itself needs none.
struct Word {
    std::wstring text;
    bool quoted;
};
using Words = std::vector<Word>;

// text is one or more bare words separated by single blanks (never a path).
void AppendPlain(Words& words, const std::wstring& text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t blank = text.find(L' ', start);
        if (blank == std::wstring::npos) blank = text.size();
        words.push_back({text.substr(start, blank - start), false});
        start = blank + 1;
    }
}

void AppendPlain(Words& words, int64_t value) {
    words.push_back({std::to_wstring(value), false});
}

void AppendQuoted(Words& words, const std::wstring& text) {
    words.push_back({text, true});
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

// The Windows form (backslashes) is for ffmpeg.exe, which opens a path over
// 259 characters only in its extended form.
bool HandsOnExtendedPaths(wchar_t separator) { return separator == L'\\'; }

std::wstring HandedPath(const std::wstring& path, wchar_t separator) {
    return HandsOnExtendedPaths(separator) ? ExtendedLengthPath(path) : path;
}

// The longest file name the pattern stands for: its number as wide as the
// padding or the widest of the first and last numbers, whichever is more.
size_t LongestFrameName(const SequenceRecord& sequence) {
    const size_t digits = std::max({static_cast<size_t>(std::max(sequence.numberWidth, 0)),
                                    std::to_wstring(sequence.firstNumber).size(),
                                    std::to_wstring(sequence.lastNumber).size()});
    return sequence.prefix.size() + digits + sequence.extension.size();
}

std::wstring NumberedPattern(const SequenceRecord& sequence, wchar_t separator) {
    const std::wstring counter =
        sequence.numberWidth >= 1 ? L"%0" + std::to_wstring(sequence.numberWidth) + L"d" : L"%d";
    const std::wstring folder = HandsOnExtendedPaths(separator)
                                    ? ExtendedLengthFolder(sequence.folder, LongestFrameName(sequence))
                                    : sequence.folder;
    return WithPercentDoubled(folder) + separator + WithPercentDoubled(sequence.prefix) + counter +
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

// The one scale that converts the frames to BT.709 YUV, resizing them on
// the way when a smaller size is chosen (lanczos keeps fine detail sharp).
std::wstring ScaleAndConversion(const SequenceRecord& sequence, const ExportOptions& options) {
    const std::wstring size = ScaleSizeArguments(sequence.imageWidth, sequence.imageHeight, options);
    if (size.empty()) return kBt709Conversion;
    return L"scale=" + size + L":" + kBt709Output;
}

// FFmpeg's scale keeps the picture's shape by tagging the rounding of its
// sides as non-square pixels (430:429), which players stretch back; a
// resized copy is whole pixels, shown as they are. Last in the chain, after
// anything drawn on the frames.
std::wstring SquarePixels(const SequenceRecord& sequence, const ExportOptions& options) {
    return ResizesSource(sequence.imageWidth, sequence.imageHeight, options) ? L",setsar=1" : L"";
}

// The text drawn on the converted frames, at the size they leave the scale
// with; empty when nothing is burnt in. pixelFormat: pins the scale's output
// (nullptr when a format filter already does), so that no second conversion
// with another matrix slips in before the text.
std::wstring BurnInAfterConversion(const SequenceRecord& sequence, const ExportOptions& options,
                                   const BurnInFiles& burnIn, const wchar_t* pixelFormat) {
    if (options.burnInIndex == kBurnInNone || burnIn.fontPath.empty()) return L"";
    std::wstring filters = L",";
    if (pixelFormat) filters += L"format=" + std::wstring(pixelFormat) + L",";
    const uint32_t height = ResizedFrame(sequence.imageWidth, sequence.imageHeight, options).height;
    return filters + BurnInFilters(burnIn, height);
}

void AppendHead(Words& words, const std::wstring& encoderPath) {
    AppendQuoted(words, encoderPath);
    AppendPlain(words, L"-y");
    AppendPlain(words, L"-hide_banner");
    AppendPlain(words, L"-stats");
}

void AppendListInput(Words& words, const SequenceRecord& sequence, const ExportOptions& options,
                     const std::wstring& frameListPath) {
    AppendPlain(words, L"-f concat -safe 0");
    if (ReadsExrFrames(sequence, true)) AppendPlain(words, kExrTransfer);
    // Every listed picture is one frame time at the export's rate. Left to
    // the list's durations, FFmpeg times the pictures in its still-image
    // steps of 1/25 s, and at 29.97, 50 or 60 fps frames came out doubled or
    // lost; an input rate numbers them one after another instead, and
    // passthrough keeps exactly those frames (the constant-rate default
    // still doubled the first one above 25 fps).
    AppendPlain(words, L"-r");
    AppendPlain(words, FrameRateArgument(options.fpsIndex));
    AppendPlain(words, L"-i");
    AppendQuoted(words, frameListPath);
    AppendPlain(words, L"-r");
    AppendPlain(words, FrameRateArgument(options.fpsIndex));
    AppendPlain(words, L"-vsync passthrough");
}

// The export's own pictures on standard input: their values are already on
// the sRGB curve, so no transfer is asked for, and the pipe holds exactly
// the video's frames in order (holes held or skipped, ranges and lists
// already applied), each one frame time at the export's rate.
void AppendRawInput(Words& words, const ExportOptions& options, const RawPictureInput& raw) {
    AppendPlain(words, L"-f rawvideo -pix_fmt rgba64le -s");
    AppendPlain(words, std::to_wstring(raw.width) + L"x" + std::to_wstring(raw.height));
    AppendPlain(words, L"-framerate");
    AppendPlain(words, FrameRateArgument(options.fpsIndex));
    AppendPlain(words, L"-i -");
}

void AppendPatternInput(Words& words, const SequenceRecord& sequence, const ExportOptions& options,
                        wchar_t separator) {
    AppendPlain(words, L"-framerate");
    AppendPlain(words, FrameRateArgument(options.fpsIndex));

    // A typed range reaching past the sequence is pulled back onto its
    // frames, so FFmpeg is never asked to start at a number that is not there.
    const ExportSpan span = ExportSpanOf(sequence, options);
    const bool exr = ReadsExrFrames(sequence, false);
    if (sequence.frameCount > 1 || sequence.framePaths.empty()) {
        AppendPlain(words, L"-start_number");
        AppendPlain(words, span.startNumber);
        if (exr) AppendPlain(words, kExrTransfer);
        AppendPlain(words, L"-i");
        AppendQuoted(words, NumberedPattern(sequence, separator));
    } else {
        if (exr) AppendPlain(words, kExrTransfer);
        AppendPlain(words, L"-i");
        AppendQuoted(words, HandedPath(sequence.framePaths.front(), separator));
    }
    if (span.frameTotal < sequence.frameCount && sequence.frameCount > 1) {
        AppendPlain(words, L"-vframes");
        AppendPlain(words, span.frameTotal);
    }
}

// Rounded up to even: a background of the odd size itself would be rounded
// down by the colour source (it keeps yuv420p's 2x2 chroma blocks whole) and
// the overlay would then crop the frames by a row and a column.
std::wstring EvenText(uint32_t pixels) {
    return std::to_wstring(static_cast<uint64_t>(pixels) + (pixels % 2));
}

void AppendWhiteBackground(Words& words, const SequenceRecord& sequence, const ExportOptions& options,
                           const BurnInFiles& burnIn) {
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
    chain += ScaleAndConversion(sequence, options);
    chain += L",format=yuv420p";
    chain += BurnInAfterConversion(sequence, options, burnIn, nullptr);
    chain += SquarePixels(sequence, options);
    AppendPlain(words, L"-filter_complex");
    AppendQuoted(words, chain);
}

// pixelFormat: the format the encoder is given, named in the graph before
// the burnt-in text so that the scale converts to it itself.
void AppendConversion(Words& words, const SequenceRecord& sequence, const ExportOptions& options, bool padToEven,
                      const BurnInFiles& burnIn, const wchar_t* pixelFormat) {
    // A resized frame comes out even by itself.
    const bool pad = padToEven && !ResizesSource(sequence.imageWidth, sequence.imageHeight, options);
    AppendPlain(words, L"-vf");
    AppendQuoted(words, (pad ? std::wstring(kEvenPad) + L"," : std::wstring()) + ScaleAndConversion(sequence, options) +
                            BurnInAfterConversion(sequence, options, burnIn, pixelFormat) +
                            SquarePixels(sequence, options));
}

void AppendOpaquePicture(Words& words, const SequenceRecord& sequence, const ExportOptions& options,
                         const BurnInFiles& burnIn) {
    AppendConversion(words, sequence, options, NeedsEvenPadding(sequence), burnIn, L"yuv420p");
    AppendPlain(words, L"-pix_fmt yuv420p");
}

void AppendVp9Words(Words& words, const ExportOptions& options) {
    AppendPlain(words, L"-c:v libvpx-vp9 -b:v 0 -crf");
    AppendPlain(words, Vp9Quality(options.qualityIndex));
    AppendPlain(words, L"-row-mt 1");
}

// Before FFmpeg 4.3 NVENC had no p1..p7; of the names it had, fast, medium
// and slow are the plain quality-for-speed steps, and FFmpeg 4.3 on reads
// them as p1, p4 and p7. Each row takes the one nearest its own level:
// ultrafast, superfast, veryfast (p1, p1, p2) -> fast; faster, fast, medium,
// slow (p3, p4, p5, p5) -> medium; slower, veryslow (p6, p7) -> slow.
std::wstring NvencPreset(int32_t presetIndex, NvencPresetNames names) {
    const int level = NvencPresetLevel(presetIndex);
    if (names == NvencPresetNames::Numbered) return L"p" + std::to_wstring(level);
    if (level <= 2) return L"fast";
    if (level <= 5) return L"medium";
    return L"slow";
}

void AppendH26xWords(Words& words, const ExportOptions& options, NvencPresetNames nvencPresets) {
    const int quality = QualityValue(options.qualityIndex);
    AppendPlain(words, L"-c:v");
    AppendPlain(words, EncoderName(options.gpuIndex, options.codecIndex));
    switch (options.gpuIndex) {
    case 1:
        AppendPlain(words, L"-preset");
        AppendPlain(words, NvencPreset(options.presetIndex, nvencPresets));
        // Constant QP takes its value from -qp; -cq is the target of the VBR
        // mode and would leave every quality row encoding alike.
        AppendPlain(words, L"-rc constqp -qp");
        AppendPlain(words, quality);
        break;
    case 2:
        AppendPlain(words, L"-rc cqp -qp_i");
        AppendPlain(words, quality);
        AppendPlain(words, L"-qp_p");
        AppendPlain(words, quality);
        break;
    case 3:
        AppendPlain(words, L"-global_quality");
        AppendPlain(words, quality);
        break;
    default:
        AppendPlain(words, L"-preset");
        AppendPlain(words, PresetName(options.presetIndex));
        AppendPlain(words, L"-crf");
        AppendPlain(words, quality);
        break;
    }
}

// MP4 and MOV also carry the colours in their sample description ('colr'),
// where QuickTime looks for them; WebM's muxer writes its Colour element
// from the tags by itself.
void AppendPictureAndEncoder(Words& words, const SequenceRecord& sequence, const ExportOptions& options,
                             NvencPresetNames nvencPresets, const BurnInFiles& burnIn) {
    const bool preserve = options.alphaIndex == kAlphaPreserve;
    if (preserve && options.formatIndex == kFormatMov) {
        AppendConversion(words, sequence, options, false, burnIn, L"yuva444p10le");
        AppendPlain(words, L"-c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le -vendor apl0 -q:v");
        AppendPlain(words, ProresQuality(options.qualityIndex));
        AppendPlain(words, kBt709Tags);
        AppendPlain(words, kProresBt709Header);
        AppendPlain(words, L"-movflags +write_colr");
        return;
    }
    if (preserve && options.formatIndex == kFormatWebm) {
        AppendConversion(words, sequence, options, false, burnIn, L"yuva420p");
        AppendPlain(words, L"-pix_fmt yuva420p");
        AppendVp9Words(words, options);
        AppendPlain(words, kBt709Tags);
        return;
    }

    if (options.alphaIndex == kAlphaWhite) {
        AppendWhiteBackground(words, sequence, options, burnIn);
    } else {
        AppendOpaquePicture(words, sequence, options, burnIn);
    }

    if (options.formatIndex == kFormatWebm) {
        AppendVp9Words(words, options);
        AppendPlain(words, kBt709Tags);
        return;
    }
    AppendH26xWords(words, options, nvencPresets);
    AppendPlain(words, kBt709Tags);
    AppendPlain(words, options.formatIndex == kFormatMov ? L"-movflags +faststart+write_colr" : L"-movflags +write_colr");
}

// The number whose time the video's first frame takes: with held holes, a
// missing frame before the span's first one is shown, and so is its sound.
int64_t VideoStartNumber(const SequenceRecord& sequence, const ExportOptions& options) {
    const ExportSpan span = ExportSpanOf(sequence, options);
    return options.sound.holesHeld ? span.fromNumber : span.startNumber;
}

// The sound file is FFmpeg's second input. Its words go right after the
// frames' "-i": the options that follow there (-vframes, -r) are the
// output's, and before another "-i" FFmpeg would take them as that input's.
// When the export's first frame plays the sound from a later time than its
// start, the sound is seeked there.
void InsertSoundInput(Words& words, const SequenceRecord& sequence, const ExportOptions& options) {
    const int64_t start = SoundMicrosecondsAt(VideoStartNumber(sequence, options), sequence.firstNumber, options.sound.offsetFrames,
                                              ParseFrameRate(FrameRateArgument(options.fpsIndex)));
    Words input;
    if (start > 0) {
        AppendPlain(input, L"-ss");
        AppendPlain(input, SecondsText(start));
    }
    AppendPlain(input, L"-i");
    AppendQuoted(input, options.sound.path);
    size_t at = words.size();
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i].text == L"-i" && !words[i].quoted) {
            at = i + 2;
            break;
        }
    }
    words.insert(words.begin() + static_cast<std::ptrdiff_t>(at), input.begin(), input.end());
}

// The frame times the video will have: one per frame of the span, or one per
// number of it when its holes are held.
int64_t VideoFrameTimes(const SequenceRecord& sequence, const ExportOptions& options) {
    const ExportSpan span = ExportSpanOf(sequence, options);
    if (!options.sound.holesHeld || span.frameTotal <= 0) return span.frameTotal;
    return span.toNumber - span.fromNumber + 1;
}

// Which streams go out, the sound's filter and its encoder. A picture that
// comes out of a filter graph is taken by FFmpeg on its own; otherwise the
// frames' video is named, so that a picture in the sound file (an MP3's
// cover) never takes its place.
void AppendSoundOutput(Words& words, const SequenceRecord& sequence, const ExportOptions& options) {
    bool pictureFromGraph = false;
    for (const Word& word : words) pictureFromGraph = pictureFromGraph || word.text == L"-filter_complex";
    if (!pictureFromGraph) AppendPlain(words, L"-map 0:v:0");
    AppendPlain(words, L"-map 1:a:0");
    const FrameRate rate = ParseFrameRate(FrameRateArgument(options.fpsIndex));
    const int64_t start =
        SoundMicrosecondsAt(VideoStartNumber(sequence, options), sequence.firstNumber, options.sound.offsetFrames, rate);
    AppendPlain(words, L"-af");
    AppendQuoted(words, SoundFilter(start, SoundSamplesFor(VideoFrameTimes(sequence, options), rate)));
    AppendPlain(words, SoundCodecWords(options.formatIndex, options.alphaIndex));
}

Words EncoderWords(const SequenceRecord& sequence, const ExportOptions& options, const std::wstring& outputPath,
                   const std::wstring& encoderPath, const std::wstring& frameListPath, wchar_t separator,
                   NvencPresetNames nvencPresets, const BurnInFiles& burnIn, const RawPictureInput& raw) {
    const ExportOptions clean = SanitizedOptions(options);
    Words words;
    AppendHead(words, encoderPath);
    if (raw.Piped()) {
        AppendRawInput(words, clean, raw);
    } else if (frameListPath.empty()) {
        AppendPatternInput(words, sequence, clean, separator);
    } else {
        AppendListInput(words, sequence, clean, HandedPath(frameListPath, separator));
    }
    if (clean.sound.Attached()) InsertSoundInput(words, sequence, clean);
    AppendPictureAndEncoder(words, sequence, clean, nvencPresets, burnIn);
    if (clean.sound.Attached()) AppendSoundOutput(words, sequence, clean);
    // The file FFmpeg writes does not end in the video's extension (a watch
    // folder must not take it half-written), so the container is named here.
    AppendPlain(words, L"-f");
    AppendPlain(words, FormatExtension(clean.formatIndex) + 1);
    AppendQuoted(words, HandedPath(outputPath, separator));
    return words;
}

// Characters that mean nothing to a POSIX shell in any position of a word
// (ASCII only: what a locale makes of other bytes is not certain).
bool IsShellSafe(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' ||
           c == L'-' || c == L'.' || c == L'/' || c == L':' || c == L'@' || c == L'%' || c == L'+' || c == L',' ||
           c == L'=';
}

std::wstring ShellWord(const std::wstring& word, bool commandName) {
    bool bare = !word.empty();
    for (wchar_t c : word) bare = bare && IsShellSafe(c);
    // As the command name, NAME=value would be read as an assignment.
    if (commandName && word.find(L'=') != std::wstring::npos) bare = false;
    if (bare) return word;
    std::wstring quoted = L"'";
    for (wchar_t c : word) {
        if (c == L'\'') {
            quoted += L"'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + L"'";
}

}  // namespace

std::vector<std::wstring> BuildEncoderArguments(const SequenceRecord& sequence,
                                                const ExportOptions& options,
                                                const std::wstring& outputPath,
                                                const std::wstring& encoderPath,
                                                const std::wstring& frameListPath,
                                                wchar_t pathSeparator,
                                                NvencPresetNames nvencPresets,
                                                const BurnInFiles& burnIn,
                                                const RawPictureInput& raw) {
    Words words = EncoderWords(sequence, options, outputPath, encoderPath, frameListPath, pathSeparator, nvencPresets,
                               burnIn, raw);
    std::vector<std::wstring> arguments;
    arguments.reserve(words.size());
    for (Word& word : words) arguments.push_back(std::move(word.text));
    return arguments;
}

std::wstring BuildEncoderCommandLine(const SequenceRecord& sequence,
                                     const ExportOptions& options,
                                     const std::wstring& outputPath,
                                     const std::wstring& encoderPath,
                                     const std::wstring& frameListPath,
                                     NvencPresetNames nvencPresets,
                                     const BurnInFiles& burnIn,
                                     const RawPictureInput& raw) {
    std::wstring line;
    for (const Word& word :
         EncoderWords(sequence, options, outputPath, encoderPath, frameListPath, L'\\', nvencPresets, burnIn, raw)) {
        if (!line.empty()) line += L' ';
        // A Windows path cannot hold a double quote, so plain quoting is enough.
        line += word.quoted ? L"\"" + word.text + L"\"" : word.text;
    }
    return line;
}

std::wstring ShellQuotedCommandLine(const std::vector<std::wstring>& words) {
    std::wstring line;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) line += L' ';
        line += ShellWord(words[i], i == 0);
    }
    return line;
}

std::vector<std::wstring> FrameInputOptions(const std::wstring& framePath) {
    Words words;
    if (IsExrPath(framePath)) AppendPlain(words, kExrTransfer);
    std::vector<std::wstring> options;
    for (const Word& word : words) options.push_back(word.text);
    return options;
}
