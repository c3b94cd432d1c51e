/*
 * Builds every text the command-line tool prints from plain data: the help, the roff manual page,
 * usage and input errors, missing-frame reports, progress lines and the shell-comment lines of a
 * dry run. HelpText and ManPageText both walk the same OptionHelps and ExitCodeHelps lists.
 * HelpText wraps each entry to 80 columns through LabelledLines, while ManPageText escapes each
 * one through Roff, so an entry is written once and shows up in both. The CliSystem argument picks
 * the words that differ between Windows and POSIX: the FFmpeg file name, the notes on --ocio and
 * --part, the meaning of the cancel code, and whether the join exit code and join help appear. No
 * function keeps state, so they may be called in any order.
 */
#include "cli/CliTexts.h"

#include <cmath>

#include "KadrixVersion.h"
#include "app/MissingFrameTexts.h"
#include "app/WindowTexts.h"
#include "cli/CliArguments.h"
#include "cli/PartTexts.h"

namespace {

// Wraps the text in single quotes for messages, for example 'shot_0001.png'; the text itself is
// not changed.
std::wstring Quoted(const std::wstring& text) { return L"'" + text + L"'"; }

// The separator goes only between words, so an empty list gives an empty string and a single word
// comes back as it is.
std::wstring Joined(const std::vector<std::wstring>& words, const wchar_t* separator) {
    std::wstring joined;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) joined += separator;
        joined += words[i];
    }
    return joined;
}

// Text that starts in a column of its own after a label, wrapped at blanks
// to fit 80 columns.
std::wstring LabelledLines(const std::wstring& label, const std::wstring& meaning, size_t column) {
    // Each printed line is kept to at most 79 characters so that, with its line end, it fits an
    // 80-column terminal.
    const size_t width = 79;
    std::wstring text = L"  " + label;
    // Pads the label out to the meaning's column, or adds a single blank when the label already
    // reaches it. For example, "  --fps RATE" is 12 characters, so with column 24 it gets 12
    // blanks.
    text.append(text.size() < column ? column - text.size() : 1, L' ');
    // lineStart is where the current output line begins in text. After a wrap it is set so that
    // the indentation counts toward that line's length.
    size_t lineStart = 0;
    size_t wordStart = 0;
    while (wordStart < meaning.size()) {
        size_t wordEnd = meaning.find(L' ', wordStart);
        if (wordEnd == std::wstring::npos) wordEnd = meaning.size();
        const std::wstring word = meaning.substr(wordStart, wordEnd - wordStart);
        const size_t lineLength = text.size() - lineStart;
        // The first word never wraps and never gets a blank before it, so it always follows the
        // label, even when it is long. Later words wrap when the blank plus the word would pass
        // 79. For example, a line at 75 characters plus a 5-letter word gives 75 + 1 + 5 = 81, so
        // the word starts a new line indented by column blanks.
        if (wordStart > 0 && lineLength + 1 + word.size() > width) {
            text += L"\n" + std::wstring(column, L' ');
            lineStart = text.size() - column;
        } else if (wordStart > 0) {
            text += L' ';
        }
        text += word;
        // Skips the blank after the word. After the last word, wordEnd is the meaning's size, so
        // wordStart passes the end and the loop stops.
        wordStart = wordEnd + 1;
    }
    return text + L"\n";
}

// The meaning is built from ShownChoices for the option, so the help lists the same words the
// argument parser offers, followed by " (default 24)" or the like.
CliOptionHelp Choice(const wchar_t* option, const wchar_t* placeholder, const wchar_t* defaultWord) {
    return {option, placeholder, Joined(ShownChoices(option), L", ") + L" (default " + defaultWord + L")"};
}

// roff: a backslash is \e, a minus sign \- (a plain - may become a hyphen),
// and a line may not start with a control character.
std::wstring Roff(const std::wstring& text) {
    // Each input character is looked at once, so the backslash added for a minus sign is not
    // escaped again as a backslash.
    std::wstring escaped;
    for (wchar_t c : text) {
        if (c == L'\\') {
            escaped += L"\\e";
        } else if (c == L'-') {
            escaped += L"\\-";
        } else {
            escaped += c;
        }
    }
    // roff treats a line that starts with "." or "'" as a request. The zero-width \& in front
    // makes it print as text. Only the text's first character is checked.
    if (!escaped.empty() && (escaped[0] == L'.' || escaped[0] == L'\'')) escaped.insert(0, L"\\&");
    return escaped;
}

}  // namespace

// This is the name searched for on PATH and beside kadrix, and the name shown in the --ffmpeg help
// and the not-found messages.
std::wstring EncoderFileName(CliSystem system) { return system == CliSystem::Windows ? L"ffmpeg.exe" : L"ffmpeg"; }

std::wstring UsageLine() { return L"usage: kadrix INPUT... -o OUTPUT [options]"; }

// Printed after a usage error: the usage line, then a second line pointing to --help.
std::wstring UsageHint() { return UsageLine() + L"\nTry 'kadrix --help' for the options."; }

// The order here is the order of the help and the man page. Options without a value have an empty
// placeholder, which both printers use to leave the placeholder out. For Windows, notes are
// appended to the --ocio and --part meanings.
std::vector<CliOptionHelp> OptionHelps(CliSystem system) {
    return {
        {L"-o, --output", L"OUTPUT", L"the video to write, ending in .mp4, .mov or .webm"},
        Choice(L"--fps", L"RATE", L"24"),
        Choice(L"--quality", L"Q", L"medium"),
        Choice(L"--codec", L"C", L"h264"),
        Choice(L"--preset", L"P", L"medium"),
        Choice(L"--gpu", L"G", L"none"),
        Choice(L"--alpha", L"A", L"ignore"),
        {L"--range", L"FIRST-LAST", L"frame numbers as the window shows them (default: all)"},
        {L"--missing", L"M",
         L"hold, skip or fail: what becomes of frames missing from the range, empty frame files included; hold "
         L"shows the frame before each gap for its length, as the window's Yes does (default skip)"},
        {L"--format", L"F", Joined(ShownChoices(L"--format"), L", ") + L" (default: OUTPUT's extension)"},
        {L"--audio", L"FILE",
         L"a sound track (WAV, AIFF, FLAC, MP3, AAC/M4A, Ogg/Opus) that starts at the sequence's first frame; the "
         L"video's length decides, so the sound is cut or ends in silence"},
        {L"--audio-offset", L"FRAMES",
         L"moves the sound by whole frames: positive starts it later, negative earlier (default 0)"},
        {L"--size", L"S",
         Joined(ShownChoices(L"--size"), L", ") +
             L" (default full); WxH fits the video within W x H, keeping its aspect, never enlarging it"},
        {L"--burn-in", L"B",
         Joined(ShownChoices(L"--burn-in"), L", ") +
             L" (default none): each frame's own number (and file name) in a corner"},
        {L"--layer", L"NAME",
         L"the layer of multilayer EXR frames the video shows, by its full name (such as ViewLayer.Depth); "
         L"--dry-run lists the first frame's layers (default: the layer the window shows first)"},
        {L"--ocio", L"FILE",
         L"the OpenColorIO config the EXR pictures are shown through (default: the one the OCIO environment "
         L"variable names; none: linear values with sRGB/Rec.709 primaries on the sRGB curve, as ever)" +
             std::wstring(system == CliSystem::Windows ? L" (the Linux kadrix only, so far)" : L"")},
        {L"--input-space", L"NAME",
         L"the frames' colour space in the config (default: the config's file rules for the frame names, else "
         L"its scene_linear role for EXR)"},
        {L"--display", L"NAME", L"the config's display the video is made for (default: the config's first)"},
        {L"--view", L"NAME", L"the display's view, such as ACES 1.0 - SDR Video (default: the display's first)"},
        {L"--lut", L"FILE",
         L"a .cube file (1D or 3D) applied as a show LUT to the display's values: after the view with a config, "
         L"after the sRGB curve without one. A transform makes H.265 10-bit; --dry-run shows the settings"},
        {L"--part", L"K/N",
         L"write part K of N of the export (its frames from floor((K-1)*n/N) to floor(K*n/N)-1 of the range's n, "
         L"held gaps counted), to be put together with kadrix join; no sound" +
             std::wstring(system == CliSystem::Windows ? L" (the Linux kadrix only, which farms run)" : L"")},
        {L"--ffmpeg", L"PATH",
         std::wstring(L"the FFmpeg to run (default: ") + EncoderFileName(system) + L" beside kadrix, else on PATH)"},
        {L"--log", L"FILE",
         L"write the export's log (FFmpeg's command line, its output, its exit code and the ending) to FILE, "
         L"replacing it; without --log no log is written"},
        {L"--dry-run", L"",
         L"print the FFmpeg command line (after an EXR sequence's layers and colour settings) and exit"},
        {L"-h, --help", L"", L"print this help and exit"},
        {L"--version", L"", L"print the version and exit"},
    };
}

// Both the help and the man page list exit codes in this order. Only the Windows list loses the
// join entry, since that build has no join.
std::vector<CliExitCodeHelp> ExitCodeHelps(CliSystem system) {
    std::vector<CliExitCodeHelp> codes = {
        {kExitDone, L"the video was written"},
        {kExitFailed, L"the export failed (FFmpeg's reason is printed)"},
        {kExitUsage, L"bad usage (what was wrong is printed, with the usage line)"},
        {kExitNoSequence, L"no image sequence found in the input"},
        {kExitWarned, L"the video was written, but some frames could not be decoded (they show a neighbouring "
                      L"frame); which and why is printed"},
        {kExitMissing, L"frames are missing from the range and --missing fail was given; nothing was written (the "
                       L"missing numbers are printed)"},
        {kExitPartsMismatch, L"kadrix join: the parts are not all the parts of one export, or one of them does not "
                             L"hold its frames; nothing was written (what is wrong is printed)"},
        {kExitCancelled, system == CliSystem::Windows
                             ? L"cancelled by Ctrl+C, Ctrl+Break or closing the console"
                             : L"cancelled by Ctrl+C (SIGINT), SIGTERM or SIGHUP"},
    };
    // kadrix.exe has no join.
    if (system == CliSystem::Windows) {
        for (size_t i = 0; i < codes.size(); ++i) {
            // The cast is needed because iterator arithmetic takes the signed difference type
            // rather than size_t. The other entries keep their order.
            if (codes[i].code == kExitPartsMismatch) codes.erase(codes.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return codes;
}

// Options are laid out with their meanings at column 24. Exit codes use column 7, so "  130" gets
// two blanks before its meaning.
std::wstring HelpText(CliSystem system) {
    std::wstring text = UsageLine() + L"\n\n";
    text +=
        L"Turns an image sequence into a video with FFmpeg, exactly as the Kadrix v2\n"
        L"window does with the same frames and options.\n\n"
        L"INPUT is one frame (the whole numbered sequence beside it is found), several\n"
        L"frame files (exactly those files, as one sequence), or a folder (its first\n"
        L"image file, and the sequence of that file).\n\n"
        L"Options:\n";
    for (const CliOptionHelp& option : OptionHelps(system)) {
        // A value-taking option shows as "--fps RATE". A bare option such as "--dry-run" shows its
        // names alone.
        const std::wstring label = option.placeholder.empty() ? option.names : option.names + L" " + option.placeholder;
        text += LabelledLines(label, option.meaning, 24);
    }
    text +=
        L"\nMP4 cannot carry alpha: --alpha preserve needs a .mov (ProRes 4444) or .webm\n"
        L"(VP9) output. WebM is always VP9 on the CPU, and ProRes 4444 has no codec,\n"
        L"preset or GPU choice; such a choice is refused, not ignored.\n\n"
        L"Progress: on a terminal, one line that keeps updating; otherwise one line\n"
        L"per whole percent, such as\n"
        L"  progress 45% frame 108/240\n"
        L"and at the end\n"
        L"  wrote 240 frames in 0:12 to OUTPUT\n\n"
        L"Exit codes:\n";
    for (const CliExitCodeHelp& code : ExitCodeHelps(system)) {
        text += LabelledLines(std::to_wstring(code.code), code.meaning, 7);
    }
    text += L"A failed or cancelled export leaves an existing OUTPUT as it was.\n";
    // The join usage and help come last, and only for POSIX, matching the join exit code that
    // ExitCodeHelps keeps only there.
    if (system == CliSystem::Posix) text += L"\n" + JoinUsageLine() + L"\n" + JoinHelpText();
    return text;
}

// Always uses the POSIX lists, so the man page includes the join exit code and leaves out the
// Windows-only notes. The fixed roff below has its dashes and backslashes escaped by hand. Only
// the text taken from the lists goes through Roff.
std::wstring ManPageText() {
    const CliSystem system = CliSystem::Posix;
    std::wstring text =
        L".TH KADRIX 1 \"\" \"kadrix @VERSION@\" \"User Commands\"\n"
        L".SH NAME\n"
        L"kadrix \\- turn a numbered image sequence into one video with FFmpeg\n"
        L".SH SYNOPSIS\n"
        L".B kadrix\n"
        L".I INPUT...\n"
        L".B \\-o\n"
        L".I OUTPUT\n"
        L".RI [ options ]\n"
        L".br\n"
        L".B kadrix join \\-o\n"
        L".I OUTPUT\n"
        L".RB [ \\-\\-audio\n"
        L".I FILE\n"
        L".RB [ \\-\\-audio\\-offset\n"
        L".IR FRAMES ]]\n"
        L".I PART...\n"
        L".br\n"
        L".B kadrix\n"
        L".BR \\-\\-help \" | \" \\-\\-version\n"
        L".SH DESCRIPTION\n"
        L".B kadrix\n"
        L"makes the same video the Kadrix v2 window makes, from a shell, a script or a\n"
        L"render-farm job. It finds the numbered sequence (PNG, JPEG, BMP, TIFF, EXR or\n"
        L"TGA frames such as shot_0001.png ... shot_0240.png), builds the FFmpeg command\n"
        L"line from the options and runs\n"
        L".BR ffmpeg (1),\n"
        L"reporting its progress.\n"
        L".PP\n"
        L".I INPUT\n"
        L"is one frame (the whole numbered sequence beside it is found), several frame\n"
        L"files (exactly those files, as one sequence), or a folder (the sequence of its\n"
        L"first image file; a folder must be the only\n"
        L".IR INPUT ).\n"
        L".PP\n"
        L"The video is first written to a temporary file beside\n"
        L".I OUTPUT\n"
        L"and moved over it only when FFmpeg finishes cleanly, so a failed or cancelled\n"
        L"export leaves an existing\n"
        L".I OUTPUT\n"
        L"as it was. An\n"
        L".I OUTPUT\n"
        L"that is a symbolic link stays one: the file it names is replaced, and keeps\n"
        L"its permissions.\n"
        L".SH OPTIONS\n"
        L"Values are case-insensitive;\n"
        L".B \\-\\-name=value\n"
        L"works too, and\n"
        L".B \\-\\-\n"
        L"ends the options. Every option may be given once.\n";
    for (const CliOptionHelp& option : OptionHelps(system)) {
        text += L".TP\n";
        // A bare option is set in bold. A value-taking one uses .BI, which alternates bold names
        // with an italic placeholder. The blank inside the first quoted argument keeps the two
        // apart.
        text += option.placeholder.empty() ? L".B \"" + Roff(option.names) + L"\"\n"
                                           : L".BI \"" + Roff(option.names) + L" \" \"" + Roff(option.placeholder) +
                                                 L"\"\n";
        text += Roff(option.meaning) + L"\n";
    }
    // The same join text the POSIX help ends with, escaped for roff.
    text += L".SH JOINING PARTS\n" + Roff(JoinHelpText()) + L"\n";
    text +=
        L".SH OUTPUT\n"
        L"On a terminal, one line that keeps updating with the percentage, the frame,\n"
        L"the speed and the time left. Otherwise one line\n"
        L".B \"progress 45% frame 108/240\"\n"
        L"each time the whole percent rises. At the end, on standard output:\n"
        L".BR \"wrote 240 frames in 0:12 to OUTPUT\" .\n"
        L"Errors and warnings go to standard error, prefixed with\n"
        L".BR \"kadrix: \" .\n"
        L".SH EXIT STATUS\n";
    for (const CliExitCodeHelp& code : ExitCodeHelps(system)) {
        // Each code becomes a tagged paragraph, with the number in bold as the tag and its meaning
        // beneath.
        text += L".TP\n.B " + std::to_wstring(code.code) + L"\n" + Roff(code.meaning) + L"\n";
    }
    text +=
        L".SH EXAMPLE\n"
        L".nf\n"
        L"kadrix /renders/shot_010/beauty.0101.exr \\-o /deliveries/shot_010.mov \\e\n"
        L"       \\-\\-fps 23.976 \\-\\-quality high \\-\\-alpha preserve \\-\\-range 101\\-220\n"
        L".fi\n"
        L".SH SEE ALSO\n"
        L".BR ffmpeg (1),\n"
        L".BR kadrix\\-slurm (1)\n";
    return text;
}

// This joins two adjacent literals at compile time, so KADRIX_VERSION_WIDE must expand to a wide
// string literal.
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

std::wstring EmptyInputText() { return L"an INPUT is empty: name a frame, several frames or a folder"; }

std::wstring NoOutputText() { return L"no OUTPUT given: add -o OUTPUT"; }

std::wstring UnknownOutputFormatText(const std::wstring& output) {
    return L"cannot tell the format of " + Quoted(output) + L": end it in .mp4, .mov or .webm";
}

std::wstring FormatMismatchText(const std::wstring& output, const std::wstring& format) {
    // format carries its leading dot. substr(1) turns ".mov" into "mov", giving "... the extension
    // of --format mov".
    return Quoted(output) + L" does not end in " + format + L", the extension of --format " + format.substr(1);
}

std::wstring AlphaNeedsFormatText() {
    return L"MP4 cannot carry alpha: --alpha preserve needs a .mov or .webm output";
}

std::wstring LockedChoiceText(const std::wstring& optionAndValue, bool movWithAlpha) {
    // movWithAlpha picks the ProRes 4444 wording. Any other case is worded for WebM, which is
    // always VP9.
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

std::wstring LogIsOutputText(const std::wstring& output) {
    return L"--log names the video itself, " + Quoted(output) + L": give the log a name of its own";
}

std::wstring FolderAmongFilesText(const std::wstring& folder) {
    return Quoted(folder) + L" is a folder: a folder can only be the one INPUT";
}

std::wstring AudioOffsetSyntaxText(const std::wstring& value) {
    return L"--audio-offset: " + Quoted(value) + L" is not a whole number of frames (such as 12 or -12)";
}

std::wstring AudioOffsetWithoutAudioText() { return L"--audio-offset moves a sound: give --audio FILE too"; }

std::wstring LayerNotExrText(const std::wstring& layer, const std::wstring& extension) {
    // The extension comes with its dot, so ".png" reads "are png files". An empty extension reads
    // "have no extension".
    const std::wstring kind = extension.empty() ? L"have no extension" : L"are " + extension.substr(1) + L" files";
    return L"--layer " + Quoted(layer) + L": these frames " + kind + L"; only EXR frames have layers";
}

std::wstring UnknownLayerText(const std::wstring& layer, const std::wstring& firstFrame,
                              const std::vector<std::wstring>& layers) {
    const std::wstring head = L"--layer " + Quoted(layer) + L": the first frame, " + Quoted(firstFrame);
    // An empty list means the frame holds one picture, so no layers are listed to choose from.
    if (layers.empty()) return head + L", has a single picture and no layers to choose from";
    std::vector<std::wstring> quoted;
    for (const std::wstring& name : layers) quoted.push_back(Quoted(name));
    return head + L", has no such layer; its layers are " + Joined(quoted, L", ");
}

std::wstring DryRunLayersText(const std::wstring& firstFrame, const std::vector<std::wstring>& layers,
                              int defaultIndex, int usedIndex) {
    std::wstring text = L"# layers of the first frame, " + Quoted(firstFrame) + L":\n";
    for (size_t i = 0; i < layers.size(); ++i) {
        // Indices are compared as int. An index of -1, or one past the list, marks no line.
        const bool isDefault = static_cast<int>(i) == defaultIndex;
        const bool used = static_cast<int>(i) == usedIndex;
        text += L"#   " + layers[i];
        // A layer that is both the default and the one used reads "(default, used)". Otherwise it
        // reads "(default)" or "(used)". For example, defaultIndex 0 and usedIndex 2 mark the
        // first and third lines.
        if (isDefault || used) {
            text += L" (";
            text += isDefault ? L"default" : L"";
            text += isDefault && used ? L", " : L"";
            text += used ? L"used" : L"";
            text += L")";
        }
        text += L"\n";
    }
    return text;
}

std::wstring MissingInputText(const std::wstring& input) { return Quoted(input) + L" does not exist"; }

std::wstring InputTooLongText(const std::wstring& input) {
    // The count given is input.size(), which means wide characters in the whole path. The limit
    // quoted is per single name.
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
    // The count chooses singular or plural, for example "1 frame missing (...); skipped".
    const int64_t count = MissingCount(holes);
    std::wstring text = std::to_wstring(count) + (count == 1 ? L" frame missing (" : L" frames missing (") +
                        MissingRangesText(holes) + L"); ";
    switch (choice) {
    case MissingChoice::Skip: return text + L"skipped";
    case MissingChoice::Hold: return text + L"held";
    // Fail breaks out of the switch to the ending after it. That line is also reached by any
    // choice this switch does not name.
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
    // A negative percent shows as "--". The percent is padded on the left to three columns, so 5
    // becomes "  5" and 100 stays as it is, which keeps the updating line's layout steady.
    const int32_t percent = ProgressPercent(done, total);
    std::wstring percentText = percent < 0 ? L"--" : std::to_wstring(percent);
    percentText.insert(0, percentText.size() < 3 ? 3 - percentText.size() : 0, L' ');
    std::wstring line = percentText + L"%  frame " + std::to_wstring(done) + L"/" + std::to_wstring(total);
    // Speed and time left are added only for a positive, finite rate. A NaN fails the first test
    // and infinity fails the second.
    if (framesPerSecond > 0 && std::isfinite(framesPerSecond)) {
        line += L"  " + FramesPerSecondText(framesPerSecond) + L" fps  " + ClockText(secondsLeft) + L" left";
    }
    return line;
}

// No padding and no speed, so a farm manager can read a fixed "progress N% frame D/T" form.
std::wstring PlainProgressLine(int32_t done, int32_t total) {
    return L"progress " + std::to_wstring(ProgressPercent(done, total)) + L"% frame " + std::to_wstring(done) + L"/" +
           std::to_wstring(total);
}

std::wstring FinishedLine(int32_t frames, double seconds, const std::wstring& output) {
    // Singular for exactly one frame. The time goes through the shared ClockText, for example
    // "0:12".
    return L"wrote " + std::to_wstring(frames) + (frames == 1 ? L" frame" : L" frames") + L" in " +
           ClockText(seconds) + L" to " + output;
}

std::wstring DryRunColourText(const ColourSettings& settled) {
    // Without a transform, only one comment line is printed and the other settings are not shown.
    if (!settled.TransformOn()) return L"# colour: none (EXR as linear sRGB/Rec.709 on the sRGB curve)\n";
    std::wstring text = L"# colour:\n";
    // An empty configPath with the transform on means a LUT alone after the sRGB curve. The input
    // space, display and view apply only with a config.
    if (settled.configPath.empty()) {
        text += L"#   config: none (the sRGB curve, then the LUT)\n";
    } else {
        text += L"#   config: " + settled.configPath + L"\n";
        text += L"#   input space: " + settled.inputSpace + L"\n";
        text += L"#   display: " + settled.display + L"\n";
        text += L"#   view: " + settled.view + L"\n";
    }
    // The LUT line is added whether or not a config is set.
    if (!settled.lutPath.empty()) text += L"#   LUT: " + settled.lutPath + L"\n";
    return text;
}
