#include "cli/CliTexts.h"

#include <cmath>

#include "KadrixVersion.h"
#include "app/MissingFrameTexts.h"
#include "app/WindowTexts.h"
#include "cli/CliArguments.h"

namespace {

std::wstring Quoted(const std::wstring& text) { return L"'" + text + L"'"; }

std::wstring Joined(const std::vector<std::wstring>& words, const wchar_t* separator) {
    std::wstring joined;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) joined += separator;
        joined += words[i];
    }
    return joined;
}

// One entry of the option list: the option, then what it does from a
// column of its own, wrapped at blanks to fit 80 columns.
std::wstring OptionLine(const std::wstring& option, const std::wstring& meaning) {
    const size_t column = 24;
    const size_t width = 79;
    std::wstring text = L"  " + option;
    text.append(text.size() < column ? column - text.size() : 1, L' ');
    size_t lineStart = 0;
    size_t wordStart = 0;
    while (wordStart < meaning.size()) {
        size_t wordEnd = meaning.find(L' ', wordStart);
        if (wordEnd == std::wstring::npos) wordEnd = meaning.size();
        const std::wstring word = meaning.substr(wordStart, wordEnd - wordStart);
        const size_t lineLength = text.size() - lineStart;
        if (wordStart > 0 && lineLength + 1 + word.size() > width) {
            text += L"\n" + std::wstring(column, L' ');
            lineStart = text.size() - column;
        } else if (wordStart > 0) {
            text += L' ';
        }
        text += word;
        wordStart = wordEnd + 1;
    }
    return text + L"\n";
}

std::wstring ChoiceLine(const wchar_t* option, const wchar_t* placeholder, const wchar_t* defaultWord) {
    return OptionLine(std::wstring(option) + L" " + placeholder,
                      Joined(ShownChoices(option), L", ") + L" (default " + defaultWord + L")");
}

}  // namespace

std::wstring EncoderFileName(CliSystem system) { return system == CliSystem::Windows ? L"ffmpeg.exe" : L"ffmpeg"; }

std::wstring UsageLine() { return L"usage: kadrix INPUT... -o OUTPUT [options]"; }

std::wstring UsageHint() { return UsageLine() + L"\nTry 'kadrix --help' for the options."; }

std::wstring HelpText(CliSystem system) {
    const bool windows = system == CliSystem::Windows;
    std::wstring text = UsageLine() + L"\n\n";
    text +=
        L"Turns an image sequence into a video with FFmpeg, exactly as the Kadrix v2\n"
        L"window does with the same frames and options.\n\n"
        L"INPUT is one frame (the whole numbered sequence beside it is found), several\n"
        L"frame files (exactly those files, as one sequence), or a folder (its first\n"
        L"image file, and the sequence of that file).\n\n"
        L"Options:\n";
    text += OptionLine(L"-o, --output OUTPUT", L"the video to write, ending in .mp4, .mov or .webm");
    text += ChoiceLine(L"--fps", L"RATE", L"24");
    text += ChoiceLine(L"--quality", L"Q", L"medium");
    text += ChoiceLine(L"--codec", L"C", L"h264");
    text += ChoiceLine(L"--preset", L"P", L"medium");
    text += ChoiceLine(L"--gpu", L"G", L"none");
    text += ChoiceLine(L"--alpha", L"A", L"ignore");
    text += OptionLine(L"--range FIRST-LAST", L"frame numbers as the window shows them (default: all)");
    text += OptionLine(L"--missing M", L"hold, skip or fail: what becomes of frames missing from the range, empty "
                                       L"frame files included; hold shows the frame before each gap for its length, "
                                       L"as the window's Yes does (default skip)");
    text += OptionLine(L"--format F", Joined(ShownChoices(L"--format"), L", ") + L" (default: OUTPUT's extension)");
    text += OptionLine(L"--audio FILE", L"a sound track (WAV, AIFF, FLAC, MP3, AAC/M4A, Ogg/Opus) that starts at "
                                        L"the sequence's first frame; the video's length decides, so the sound is "
                                        L"cut or ends in silence");
    text += OptionLine(L"--audio-offset FRAMES", L"moves the sound by whole frames: positive starts it later, "
                                                 L"negative earlier (default 0)");
    text += OptionLine(L"--size S", Joined(ShownChoices(L"--size"), L", ") +
                                        L" (default full); WxH fits the video within W x H, keeping its aspect, "
                                        L"never enlarging it");
    text += OptionLine(L"--burn-in B", Joined(ShownChoices(L"--burn-in"), L", ") +
                                           L" (default none): each frame's own number (and file name) in a corner");
    text += OptionLine(L"--ffmpeg PATH", std::wstring(L"the FFmpeg to run (default: ") + EncoderFileName(system) +
                                             L" beside kadrix, else on PATH)");
    text += OptionLine(L"--dry-run", L"print the FFmpeg command line and exit");
    text += OptionLine(L"-h, --help", L"print this help and exit");
    text += OptionLine(L"--version", L"print the version and exit");
    text +=
        L"\nMP4 cannot carry alpha: --alpha preserve needs a .mov (ProRes 4444) or .webm\n"
        L"(VP9) output. WebM is always VP9 on the CPU, and ProRes 4444 has no codec,\n"
        L"preset or GPU choice; such a choice is refused, not ignored.\n\n"
        L"Progress: on a terminal, one line that keeps updating; otherwise one line\n"
        L"per whole percent, such as\n"
        L"  progress 45% frame 108/240\n"
        L"and at the end\n"
        L"  wrote 240 frames in 0:12 to OUTPUT\n\n"
        L"Exit codes:\n"
        L"  0    the video was written\n"
        L"  1    the export failed (FFmpeg's reason is printed)\n"
        L"  2    bad usage (what was wrong is printed, with the usage line)\n"
        L"  3    no image sequence found in the input\n"
        L"  4    the video was written, but FFmpeg could not decode some frames (they\n"
        L"       show a neighbouring frame); which and why is printed\n"
        L"  5    frames are missing from the range and --missing fail was given;\n"
        L"       nothing was written (the missing numbers are printed)\n";
    text += windows ? L"  130  cancelled by Ctrl+C, Ctrl+Break or closing the console\n"
                    : L"  130  cancelled by Ctrl+C (SIGINT), SIGTERM or SIGHUP\n";
    text += L"A failed or cancelled export leaves an existing OUTPUT as it was.\n";
    return text;
}

std::wstring VersionText() { return L"kadrix " KADRIX_VERSION_WIDE; }

std::wstring UnknownOptionText(const std::wstring& word) { return L"unknown option " + Quoted(word); }

std::wstring MissingValueText(const std::wstring& option) { return option + L" needs a value"; }

std::wstring NoValueTakenText(const std::wstring& option) { return option + L" takes no value"; }

std::wstring GivenTwiceText(const std::wstring& option) { return option + L" is given twice"; }

std::wstring BadValueText(const std::wstring& option, const std::wstring& value,
                          const std::vector<std::wstring>& choices) {
    return option + L": " + Quoted(value) + L" is not one of " + Joined(choices, L", ");
}

std::wstring NoInputText() { return L"no INPUT given: name a frame, several frames or a folder"; }

std::wstring NoOutputText() { return L"no OUTPUT given: add -o OUTPUT"; }

std::wstring UnknownOutputFormatText(const std::wstring& output) {
    return L"cannot tell the format of " + Quoted(output) + L": end it in .mp4, .mov or .webm";
}

std::wstring FormatMismatchText(const std::wstring& output, const std::wstring& format) {
    return Quoted(output) + L" does not end in " + format + L", the extension of --format " + format.substr(1);
}

std::wstring AlphaNeedsFormatText() {
    return L"MP4 cannot carry alpha: --alpha preserve needs a .mov or .webm output";
}

std::wstring LockedChoiceText(const std::wstring& optionAndValue, bool movWithAlpha) {
    return movWithAlpha ? optionAndValue + L" cannot be used with --alpha preserve in MOV: it is always ProRes 4444 "
                                           L"on the CPU"
                        : optionAndValue + L" cannot be used with WebM: it is always VP9 on the CPU";
}

std::wstring RangeSyntaxText(const std::wstring& value) {
    return L"--range: " + Quoted(value) + L" is not FIRST-LAST, two frame numbers such as 101-200";
}

std::wstring RangeOrderText(int64_t first, int64_t last) {
    return L"--range " + std::to_wstring(first) + L"-" + std::to_wstring(last) + L": FIRST comes after LAST";
}

std::wstring RangeOutsideText(int64_t first, int64_t last, int64_t sequenceFirst, int64_t sequenceLast) {
    return L"--range " + std::to_wstring(first) + L"-" + std::to_wstring(last) +
           L" is outside the sequence, whose frames are " + std::to_wstring(sequenceFirst) + L"-" +
           std::to_wstring(sequenceLast);
}

std::wstring FolderAmongFilesText(const std::wstring& folder) {
    return Quoted(folder) + L" is a folder: a folder can only be the one INPUT";
}

std::wstring AudioOffsetSyntaxText(const std::wstring& value) {
    return L"--audio-offset: " + Quoted(value) + L" is not a whole number of frames (such as 12 or -12)";
}

std::wstring AudioOffsetWithoutAudioText() { return L"--audio-offset moves a sound: give --audio FILE too"; }

std::wstring MissingInputText(const std::wstring& input) { return Quoted(input) + L" does not exist"; }

std::wstring InputTooLongText(const std::wstring& input) {
    return Quoted(input) + L" cannot be opened: its path is too long for Windows (" + std::to_wstring(input.size()) +
           L" characters; a single name may have at most 255)";
}

std::wstring NoImageInFolderText(const std::wstring& folder) {
    return L"no image file (png, jpg, jpeg, bmp, tif, tiff, exr, tga) in the folder " + Quoted(folder);
}

std::wstring NoSequenceFromFileText(const std::wstring& file) {
    return L"no image sequence found from " + Quoted(file);
}

std::wstring NoSequenceFromFilesText(size_t fileCount) {
    return L"none of the " + std::to_wstring(fileCount) + L" files given is an image file that exists";
}

std::wstring SkippedFileText(const std::wstring& file) {
    return L"left out " + Quoted(file) + L": it is missing, a folder or not an image file";
}

std::wstring MissingFramesText(const std::vector<FrameHole>& holes, MissingChoice choice) {
    const int64_t count = MissingCount(holes);
    std::wstring text = std::to_wstring(count) + (count == 1 ? L" frame missing (" : L" frames missing (") +
                        MissingRangesText(holes) + L"); ";
    switch (choice) {
    case MissingChoice::Skip: return text + L"skipped";
    case MissingChoice::Hold: return text + L"held";
    case MissingChoice::Fail: break;
    }
    return text + L"nothing was exported (--missing fail)";
}

std::wstring EncoderNotFoundText(CliSystem system) {
    const std::wstring name = EncoderFileName(system);
    return L"FFmpeg not found: put " + name + L" beside kadrix or on PATH, or give --ffmpeg PATH";
}

std::wstring DryRunWithoutEncoderText(CliSystem system) {
    return L"FFmpeg not found; the command names it " + EncoderFileName(system) + L", as PATH would find it";
}

std::wstring DryRunFrameListText() {
    return L"these frames reach FFmpeg as a frame list, which only the export itself writes";
}

std::wstring ExportFailedText(const std::wstring& reason) { return L"export failed: " + reason; }

std::wstring SoundFileRefusedText(const std::wstring& soundPath, const std::wstring& reason) {
    return L"cannot use the sound file " + Quoted(soundPath) + L": " + reason + L"; nothing was exported";
}

std::wstring ExportWarnedText(const std::wstring& reason) { return L"warning: " + reason; }

std::wstring CancelledText(const std::wstring& output) {
    return L"export cancelled; " + Quoted(output) + L" is as it was before";
}

std::wstring TerminalProgressLine(int32_t done, int32_t total, double framesPerSecond, double secondsLeft) {
    const int32_t percent = ProgressPercent(done, total);
    std::wstring percentText = percent < 0 ? L"--" : std::to_wstring(percent);
    percentText.insert(0, percentText.size() < 3 ? 3 - percentText.size() : 0, L' ');
    std::wstring line = percentText + L"%  frame " + std::to_wstring(done) + L"/" + std::to_wstring(total);
    if (framesPerSecond > 0 && std::isfinite(framesPerSecond)) {
        line += L"  " + FramesPerSecondText(framesPerSecond) + L" fps  " + ClockText(secondsLeft) + L" left";
    }
    return line;
}

std::wstring PlainProgressLine(int32_t done, int32_t total) {
    return L"progress " + std::to_wstring(ProgressPercent(done, total)) + L"% frame " + std::to_wstring(done) + L"/" +
           std::to_wstring(total);
}

std::wstring FinishedLine(int32_t frames, double seconds, const std::wstring& output) {
    return L"wrote " + std::to_wstring(frames) + (frames == 1 ? L" frame" : L" frames") + L" in " +
           ClockText(seconds) + L" to " + output;
}
