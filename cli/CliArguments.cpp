/*
 * Turns the program's command-line words into a CliRequest or an error text. ParseCliArguments
 * first looks for a help or version word before any "--"; otherwise ReadWords reads each option
 * into the request while recording in a Seen what was typed, and CompleteRequest then applies the
 * rules that span options, ending with the window's format and alpha interlock. Choice options are
 * looked up in spelling tables whose rows are the indices stored in ExportOptions, and
 * ShownChoices lists the advertised spellings for error texts. RangeError and LayerError are
 * separate checks for a caller that already knows the sequence's frame numbers and layers.
 */
#include "cli/CliArguments.h"

#include <cstddef>
#include <cstdint>

#include "app/FormatAlphaLock.h"
#include "export/BurnIn.h"
#include "export/VideoSize.h"
#include "cli/CliTexts.h"
#include "cli/PartTexts.h"

namespace {

// One way of typing a row of a window list. Aliases are what people type
// from habit (23.98, hevc, cpu); they are taken but not advertised.
struct Spelling {
    // Compared against the typed value after ASCII lowering, so every word here is lowercase.
    const wchar_t* word;
    // The index written into the option's ExportOptions field when this word is typed.
    int32_t row;
    // Only shown spellings are listed by ShownWords, and so in error texts and ShownChoices.
    bool shown;
};

// Several spellings can share a row: 23.976, 23.98 and 24000/1001 all give row 2, and only the
// first is shown.
const Spelling fpsSpellings[] = {
    {L"12", 0, true},          {L"15", 1, true},          {L"23.976", 2, true},     {L"24", 3, true},
    {L"25", 4, true},          {L"29.97", 5, true},       {L"30", 6, true},         {L"48", 7, true},
    {L"50", 8, true},          {L"59.94", 9, true},       {L"60", 10, true},        {L"120", 11, true},
    {L"23.98", 2, false},      {L"24000/1001", 2, false}, {L"30000/1001", 5, false}, {L"60000/1001", 9, false},
};
const Spelling qualitySpellings[] = {
    {L"lowest", 0, true}, {L"low", 1, true}, {L"medium", 2, true}, {L"high", 3, true}, {L"highest", 4, true},
};
const Spelling codecSpellings[] = {
    {L"h264", 0, true}, {L"h265", 1, true}, {L"h.264", 0, false}, {L"h.265", 1, false}, {L"hevc", 1, false},
};
const Spelling presetSpellings[] = {
    {L"ultrafast", 0, true}, {L"superfast", 1, true}, {L"veryfast", 2, true}, {L"faster", 3, true},
    {L"fast", 4, true},      {L"medium", 5, true},    {L"slow", 6, true},     {L"slower", 7, true},
    {L"veryslow", 8, true},
};
// cpu is an unlisted alias of row 0, none.
const Spelling gpuSpellings[] = {
    {L"none", 0, true}, {L"nvenc", 1, true}, {L"amf", 2, true}, {L"qsv", 3, true}, {L"cpu", 0, false},
};
const Spelling alphaSpellings[] = {
    {L"ignore", kAlphaIgnore, true},
    {L"black", kAlphaBlack, true},
    {L"white", kAlphaWhite, true},
    {L"preserve", kAlphaPreserve, true},
};
const Spelling formatSpellings[] = {
    {L"mp4", kFormatMp4, true}, {L"mov", kFormatMov, true}, {L"webm", kFormatWebm, true},
};

// A half-open range over one static spelling array; TableOf fills it from the array's own length.
struct SpellingTable {
    const Spelling* begin;
    const Spelling* end;
};

template <size_t N>
SpellingTable TableOf(const Spelling (&spellings)[N]) {
    return {spellings, spellings + N};
}

// Options that pick a table row; each fills one field of ExportOptions.
enum class Field { Fps, Quality, Codec, Preset, Gpu, Alpha, Format };

struct ChoiceOption {
    const wchar_t* name;
    Field field;
    SpellingTable table;
};

// The order here fixes each option's slot in Seen's per-choice arrays, whose sizes are taken from
// this array.
const ChoiceOption choiceOptions[] = {
    {L"--fps", Field::Fps, TableOf(fpsSpellings)},
    {L"--quality", Field::Quality, TableOf(qualitySpellings)},
    {L"--codec", Field::Codec, TableOf(codecSpellings)},
    {L"--preset", Field::Preset, TableOf(presetSpellings)},
    {L"--gpu", Field::Gpu, TableOf(gpuSpellings)},
    {L"--alpha", Field::Alpha, TableOf(alphaSpellings)},
    {L"--format", Field::Format, TableOf(formatSpellings)},
};

// Exact, case-sensitive match on the option name; nullptr for any name not in the table.
const ChoiceOption* FindChoiceOption(const std::wstring& name) {
    for (const ChoiceOption& option : choiceOptions) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

// Folds only A to Z, so the tables match HEVC or Mp4 but other letters stay as typed.
wchar_t LowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

std::wstring LowerAscii(const std::wstring& text) {
    std::wstring lower = text;
    for (wchar_t& c : lower) c = LowerAscii(c);
    return lower;
}

// -1 when the value is none of the table's spellings.
int32_t RowOf(const SpellingTable& table, const std::wstring& value) {
    // Lowered once, then compared word by word; the first matching spelling gives the row.
    const std::wstring lower = LowerAscii(value);
    for (const Spelling* s = table.begin; s != table.end; ++s) {
        if (lower == s->word) return s->row;
    }
    return -1;
}

// Keeps the table's order, so error texts list spellings as they are declared.
std::vector<std::wstring> ShownWords(const SpellingTable& table) {
    std::vector<std::wstring> words;
    for (const Spelling* s = table.begin; s != table.end; ++s) {
        if (s->shown) words.push_back(s->word);
    }
    return words;
}

// Returns a reference so the caller can assign the row straight into the option's field; Format,
// and any value outside the cases, lands on formatIndex.
int32_t& FieldOf(ExportOptions& options, Field field) {
    switch (field) {
    case Field::Fps: return options.fpsIndex;
    case Field::Quality: return options.qualityIndex;
    case Field::Codec: return options.codecIndex;
    case Field::Preset: return options.presetIndex;
    case Field::Gpu: return options.gpuIndex;
    case Field::Alpha: return options.alphaIndex;
    case Field::Format: break;
    }
    return options.formatIndex;
}

// Which options were typed, and how, for the checks that follow the reading.
struct Seen {
    // Indexed by ChoiceSlot, so --fps is slot 0 and --format slot 6.
    bool choice[sizeof(choiceOptions) / sizeof(choiceOptions[0])] = {};
    // Kept so a lock refusal can quote the option as it was typed.
    std::wstring typed[sizeof(choiceOptions) / sizeof(choiceOptions[0])];  // "--gpu nvenc"
    bool output = false;
    bool range = false;
    bool ffmpeg = false;
    bool log = false;
    bool dryRun = false;
    bool missing = false;
    bool audio = false;
    bool audioOffset = false;
    bool size = false;
    bool burnIn = false;
    bool layer = false;
    bool part = false;
    bool ocio = false;
    bool inputSpace = false;
    bool display = false;
    bool view = false;
    bool lut = false;
};

bool IsColourOption(const std::wstring& name) {
    return name == L"--ocio" || name == L"--input-space" || name == L"--display" || name == L"--view" ||
           name == L"--lut";
}

// Paths as typed (made absolute with the others), names as typed.
std::wstring ReadColourOption(const std::wstring& name, const std::wstring& value, ColourSettings& colour,
                              Seen& seen) {
    // Any name other than the first four is taken as --lut, so callers pass only names
    // IsColourOption accepts.
    bool* given = name == L"--ocio" ? &seen.ocio
                  : name == L"--input-space" ? &seen.inputSpace
                  : name == L"--display" ? &seen.display
                  : name == L"--view" ? &seen.view
                                      : &seen.lut;
    // A second copy is refused before the first value is replaced.
    if (*given) return GivenTwiceText(name);
    *given = true;
    if (name == L"--ocio") colour.configPath = value;
    else if (name == L"--input-space") colour.inputSpace = value;
    else if (name == L"--display") colour.display = value;
    else if (name == L"--view") colour.view = value;
    else colour.lutPath = value;
    return L"";
}

// Pointer difference from the table's start; the option must be an element of choiceOptions, e.g.
// the --codec entry gives slot 2.
size_t ChoiceSlot(const ChoiceOption& option) { return static_cast<size_t>(&option - choiceOptions); }

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// A frame number: digits only, within 64 bits (time stamps in milliseconds
// name frames too).
bool ReadFrameNumber(const std::wstring& text, int64_t& number) {
    // Empty text, a sign, spaces or any non-digit fail; leading zeros pass, so 007 reads as 7.
    if (text.empty()) return false;
    number = 0;
    for (wchar_t c : text) {
        if (!IsDigit(c)) return false;
        const int digit = c - L'0';
        // Checked before multiplying, so the value never overflows: with number at INT64_MAX/10
        // only digits up to INT64_MAX%10, which is 7, are accepted.
        if (number > (INT64_MAX - digit) / 10) return false;
        number = number * 10 + digit;
    }
    return true;
}

// FIRST-LAST, as the window's two range fields would hold them.
std::wstring ReadRange(const std::wstring& value, ExportOptions& options) {
    // Splits at the first dash, so 10-20 gives 10 and 20, while -5-10 or 10- fail as syntax; a
    // single frame like 7-7 passes the order check.
    const size_t dash = value.find(L'-');
    int64_t first = 0;
    int64_t last = 0;
    if (dash == std::wstring::npos || !ReadFrameNumber(value.substr(0, dash), first) ||
        !ReadFrameNumber(value.substr(dash + 1), last)) {
        return RangeSyntaxText(value);
    }
    if (first > last) return RangeOrderText(first, last);
    options.rangeStart = first;
    options.rangeEnd = last;
    // Frame numbers as they are: a sequence that starts at 0 can end there.
    options.rangeExact = true;
    return L"";
}

// --missing hold|skip|fail, any case.
std::wstring ReadMissing(const std::wstring& value, CliRequest& request) {
    const std::wstring lower = LowerAscii(value);
    if (lower == L"skip") {
        request.missing = MissingChoice::Skip;
    } else if (lower == L"hold") {
        request.missing = MissingChoice::Hold;
    } else if (lower == L"fail") {
        request.missing = MissingChoice::Fail;
    } else {
        return BadValueText(L"--missing", value, ShownChoices(L"--missing"));
    }
    return L"";
}

// --part K/N: part K (from 1) of N.
std::wstring ReadPart(const std::wstring& value, ExportOptions& options) {
    // 2/4 is part 2 of 4; 0/4, 5/4 and 1/0 are refused. count is capped at INT32_MAX and number is
    // at most count, so both casts are exact.
    const size_t slash = value.find(L'/');
    int64_t number = 0;
    int64_t count = 0;
    if (slash == std::wstring::npos || !ReadFrameNumber(value.substr(0, slash), number) ||
        !ReadFrameNumber(value.substr(slash + 1), count) || count < 1 || count > INT32_MAX || number < 1 ||
        number > count) {
        return PartSyntaxText(value);
    }
    options.partNumber = static_cast<int32_t>(number);
    options.partCount = static_cast<int32_t>(count);
    return L"";
}

// --audio-offset: whole frames, either sign, within 32 bits.
bool ReadFrameOffset(const std::wstring& text, int32_t& offset) {
    size_t digits = 0;
    // One leading sign is skipped: +12 and 12 give 12, -12 gives -12; a bare sign or --3 fails in
    // ReadFrameNumber.
    if (!text.empty() && (text[0] == L'-' || text[0] == L'+')) digits = 1;
    int64_t number = 0;
    // Limiting the magnitude to INT32_MAX keeps the negation in range, so INT32_MIN itself is
    // refused.
    if (!ReadFrameNumber(text.substr(digits), number) || number > INT32_MAX) return false;
    offset = static_cast<int32_t>(text[0] == L'-' ? -number : number);
    return true;
}

// --audio FILE and --audio-offset FRAMES; false when name is neither.
bool ReadSoundOption(const std::wstring& name, const std::wstring& value, CliRequest& request, Seen& seen,
                     std::wstring& error) {
    if (name == L"--audio") {
        // A repeat still overwrites the path, but the error set here makes the caller stop
        // reading.
        if (seen.audio) error = GivenTwiceText(name);
        seen.audio = true;
        request.options.sound.path = value;
        return true;
    }
    if (name == L"--audio-offset") {
        if (seen.audioOffset) error = GivenTwiceText(name);
        seen.audioOffset = true;
        // On a repeat the offset is not parsed, so the given-twice error is the one reported.
        if (error.empty() && !ReadFrameOffset(value, request.options.sound.offsetFrames)) {
            error = AudioOffsetSyntaxText(value);
        }
        return true;
    }
    return false;
}

// The format the output's name says: its extension, any case; -1 for none.
int32_t FormatOfName(const std::wstring& output) {
    const size_t slash = output.find_last_of(L"/\\");
    const size_t dot = output.rfind(L'.');
    // A dot before the last slash or backslash belongs to a folder name, so a name like
    // out.v2\clip has no format.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return -1;
    // The extension keeps its dot and is lowered, then compared with FormatExtension of each
    // format index.
    const std::wstring extension = LowerAscii(output.substr(dot));
    for (int32_t format = 0; format < kFormatCount; ++format) {
        if (extension == FormatExtension(format)) return format;
    }
    return -1;
}

// The window's interlock, asked as if the user had picked this alpha
// handling with this format showing. Where the window would move a choice,
// the command line is refused instead.
std::wstring InterlockError(CliRequest& request, const Seen& seen) {
    ExportOptions& options = request.options;
    const FormatAlphaChoice choice = AfterAlphaChosen(options.formatIndex, options.alphaIndex);
    // If the window would switch formats to honour the alpha choice, the command line is refused
    // rather than switched.
    if (choice.format != options.formatIndex) return AlphaNeedsFormatText();
    if (!choice.locked) return L"";
    const bool movWithAlpha = options.formatIndex == kFormatMov;
    for (const ChoiceOption& option : choiceOptions) {
        const size_t slot = ChoiceSlot(option);
        if (!seen.choice[slot]) continue;
        // While locked, a typed codec or preset is refused, and so is a typed GPU other than row
        // 0; an untyped field is never refused.
        const bool lockedField = option.field == Field::Codec || option.field == Field::Preset ||
                                 (option.field == Field::Gpu && options.gpuIndex != 0);
        if (lockedField) return LockedChoiceText(seen.typed[slot], movWithAlpha);
    }
    // Reached only when the GPU was untyped or typed as row 0, so the move to CPU changes nothing
    // the user asked for.
    if (choice.gpuToCpu) options.gpuIndex = 0;
    return L"";
}

// --size full|half|quarter|WxH and --burn-in none|frame|frame+name: the
// review copy's two choices.
const Spelling sizeSpellings[] = {
    {L"full", kSizeFull, true}, {L"half", kSizeHalf, true}, {L"quarter", kSizeQuarter, true},
};
const Spelling burnInSpellings[] = {
    {L"none", kBurnInNone, true}, {L"frame", kBurnInFrame, true}, {L"frame+name", kBurnInFrameAndName, true},
};

bool IsReviewOption(const std::wstring& name) { return name == L"--size" || name == L"--burn-in"; }

// WxH: two numbers of at least 2 and at most 16384, 'x' between them.
bool ReadBox(const std::wstring& value, int32_t& width, int32_t& height) {
    // The x is found case-insensitively, so 1920X1080 also reads; the numbers are cut from the
    // original text.
    const size_t x = LowerAscii(value).find(L'x');
    int64_t w = 0;
    int64_t h = 0;
    if (x == std::wstring::npos || !ReadFrameNumber(value.substr(0, x), w) || !ReadFrameNumber(value.substr(x + 1), h))
        return false;
    // Both sides within 2 to 16384, which also makes the int32 casts exact.
    if (w < 2 || h < 2 || w > 16384 || h > 16384) return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

// The window's fit rows are kept as rows; any other box as a box of its own.
void ChooseBox(ExportOptions& options, int32_t width, int32_t height) {
    // Each fit row's box comes from FitBoxOf on default options with only that row set; a typed
    // box equal to one of them is stored as that row.
    for (int32_t row : {kSizeFit1080, kSizeFit720, kSizeFit2160}) {
        ExportOptions candidate;
        candidate.sizeIndex = row;
        const FrameSize box = FitBoxOf(candidate);
        if (box.width == static_cast<uint32_t>(width) && box.height == static_cast<uint32_t>(height)) {
            options.sizeIndex = row;
            return;
        }
    }
    // Any other box keeps its own width and height under kSizeFitBox.
    options.sizeIndex = kSizeFitBox;
    options.fitWidth = width;
    options.fitHeight = height;
}

std::wstring ReadReviewOption(const std::wstring& name, const std::wstring& value, ExportOptions& options,
                              Seen& seen) {
    const bool size = name == L"--size";
    bool& given = size ? seen.size : seen.burnIn;
    if (given) return GivenTwiceText(name);
    given = true;
    if (size) {
        // Words are tried first, then WxH; a value that is neither gets the error listing full,
        // half, quarter and WxH.
        const int32_t row = RowOf(TableOf(sizeSpellings), value);
        int32_t width = 0;
        int32_t height = 0;
        if (row >= 0) {
            options.sizeIndex = row;
        } else if (ReadBox(value, width, height)) {
            ChooseBox(options, width, height);
        } else {
            return BadValueText(name, value, ShownChoices(name));
        }
        return L"";
    }
    const int32_t row = RowOf(TableOf(burnInSpellings), value);
    // Burn-in takes only its three words; there is no box form.
    if (row < 0) return BadValueText(name, value, ShownChoices(name));
    options.burnInIndex = row;
    return L"";
}

bool IsHelpWord(const std::wstring& word) { return word == L"--help" || word == L"-h"; }

// Checks that need the whole command line.
std::wstring CompleteRequest(CliRequest& request, const Seen& seen) {
    // The order of these checks decides which error is reported when several apply.
    if (request.inputs.empty()) return NoInputText();
    // An unset variable in a farm job's command line: the current folder is
    // never what was meant.
    for (const std::wstring& input : request.inputs) {
        if (input.empty()) return EmptyInputText();
    }
    if (!seen.output) return NoOutputText();
    if (seen.audioOffset && !seen.audio) return AudioOffsetWithoutAudioText();
    // A part's sound would be cut at its edges; join lays the sound in once.
    if (seen.part && seen.audio) return PartWithAudioText();
    // The dry run shows the whole export's command, which a part is not.
    if (seen.part && seen.dryRun) return PartWithDryRunText();
    // -1 when the output's name has no known extension.
    const int32_t named = FormatOfName(request.output);
    // The --format entry is always in choiceOptions, so this lookup never returns nullptr.
    const size_t formatSlot = ChoiceSlot(*FindChoiceOption(L"--format"));
    if (seen.choice[formatSlot]) {
        // A typed --format must agree with the output's extension; a name with no known extension
        // gives -1 and so never agrees.
        if (named != request.options.formatIndex) {
            return FormatMismatchText(request.output, FormatExtension(request.options.formatIndex));
        }
    } else {
        if (named < 0) return UnknownOutputFormatText(request.output);
        request.options.formatIndex = named;
    }
    // Last, because the interlock needs formatIndex settled from the name or the option.
    return InterlockError(request, seen);
}

// Reads every word into the request; the first mistake ends the reading.
std::wstring ReadWords(const std::vector<std::wstring>& args, CliRequest& request, Seen& seen) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& word = args[i];
        // A lone - and any word not starting with - is an input, as is every word after --.
        const bool looksLikeOption = word.size() > 1 && word[0] == L'-';
        if (optionsEnded || !looksLikeOption) {
            request.inputs.push_back(word);
            continue;
        }
        if (word == L"--") {
            optionsEnded = true;
            continue;
        }

        // "--name=value" or "--name value"; -o only in the second form.
        std::wstring name = word;
        std::wstring inlineValue;
        bool hasInlineValue = false;
        const size_t equals = word.find(L'=');
        // Only long options split at '='; -o=clip.mp4 stays whole and is reported as unknown.
        if (word.compare(0, 2, L"--") == 0 && equals != std::wstring::npos) {
            name = word.substr(0, equals);
            inlineValue = word.substr(equals + 1);
            hasInlineValue = true;
        }
        // The name as typed, so messages say -o when -o was used.
        const std::wstring shownName = name;
        if (name == L"-o") name = L"--output";

        if (name == L"--dry-run") {
            // --dry-run is a switch: an inline value is an error.
            if (hasInlineValue) return NoValueTakenText(name);
            if (seen.dryRun) return GivenTwiceText(name);
            seen.dryRun = request.dryRun = true;
            continue;
        }

        const ChoiceOption* choice = FindChoiceOption(name);
        const bool takesValue = choice || name == L"--output" || name == L"--range" || name == L"--ffmpeg" || name == L"--log" ||
                                name == L"--missing" || name == L"--audio" || name == L"--audio-offset" ||
                                name == L"--layer" || name == L"--part" || IsReviewOption(name) ||
                                IsColourOption(name);
        if (!takesValue) return UnknownOptionText(word);

        // The next word is the value, unless it is another long option: a
        // forgotten value must not swallow the option after it.
        std::wstring value;
        // A next word starting with -- is left for the loop, so --fps --codec h264 reports --fps's
        // missing value instead of reading --codec as a rate; a value beginning with -- can only
        // be given inline.
        if (hasInlineValue) {
            value = inlineValue;
        } else if (i + 1 < args.size() && args[i + 1].compare(0, 2, L"--") != 0) {
            value = args[++i];
        }
        // An empty inline value, as in --output=, counts as missing.
        if (value.empty()) return MissingValueText(shownName);

        std::wstring soundError;
        // Sound options go first because ReadSoundOption returns false for every other name.
        if (ReadSoundOption(name, value, request, seen, soundError)) {
            if (!soundError.empty()) return soundError;
        } else if (IsReviewOption(name)) {
            const std::wstring error = ReadReviewOption(name, value, request.options, seen);
            if (!error.empty()) return error;
        } else if (choice) {
            const size_t slot = ChoiceSlot(*choice);
            // A choice is checked for repeats before its value, so --fps 24 --fps x reports the
            // repeat.
            if (seen.choice[slot]) return GivenTwiceText(name);
            const int32_t row = RowOf(choice->table, value);
            if (row < 0) return BadValueText(name, value, ShownWords(choice->table));
            seen.choice[slot] = true;
            // Kept for InterlockError's message, e.g. --codec h265.
            seen.typed[slot] = name + L" " + value;
            FieldOf(request.options, choice->field) = row;
        } else if (name == L"--output") {
            if (seen.output) return GivenTwiceText(shownName);
            seen.output = true;
            request.output = value;
        } else if (name == L"--missing") {
            if (seen.missing) return GivenTwiceText(name);
            seen.missing = true;
            const std::wstring error = ReadMissing(value, request);
            if (!error.empty()) return error;
        } else if (name == L"--range") {
            if (seen.range) return GivenTwiceText(name);
            seen.range = request.rangeGiven = true;
            const std::wstring error = ReadRange(value, request.options);
            if (!error.empty()) return error;
        } else if (IsColourOption(name)) {
            const std::wstring error = ReadColourOption(name, value, request.options.colour, seen);
            if (!error.empty()) return error;
        } else if (name == L"--layer") {
            if (seen.layer) return GivenTwiceText(name);
            seen.layer = true;
            request.layer = value;
        } else if (name == L"--part") {
            if (seen.part) return GivenTwiceText(name);
            seen.part = true;
            const std::wstring error = ReadPart(value, request.options);
            if (!error.empty()) return error;
        } else if (name == L"--log") {
            if (seen.log) return GivenTwiceText(name);
            seen.log = true;
            request.logPath = value;
        } else {
            // Only --ffmpeg is left among the names takesValue accepts.
            if (seen.ffmpeg) return GivenTwiceText(name);
            seen.ffmpeg = true;
            request.encoderPath = value;
        }
    }
    return L"";
}

}  // namespace

std::vector<std::wstring> ShownChoices(const std::wstring& option) {
    // Matches the three words ReadMissing accepts.
    if (option == L"--missing") return {L"hold", L"skip", L"fail"};
    if (option == L"--size") {
        std::vector<std::wstring> words = ShownWords(TableOf(sizeSpellings));
        // WxH stands for the box form ReadBox reads.
        words.push_back(L"WxH");
        return words;
    }
    if (option == L"--burn-in") return ShownWords(TableOf(burnInSpellings));
    const ChoiceOption* choice = FindChoiceOption(option);
    // An option with no table gives an empty list.
    return choice ? ShownWords(choice->table) : std::vector<std::wstring>();
}

CliParse ParseCliArguments(const std::vector<std::wstring>& args) {
    CliParse parse;
    // Help is looked for before version, and both before any other reading, so --bogus --help asks
    // for help rather than failing; words after -- are not looked at.
    for (const std::wstring& word : args) {
        if (word == L"--") break;
        if (IsHelpWord(word)) {
            parse.request.action = CliAction::Help;
            return parse;
        }
    }
    for (const std::wstring& word : args) {
        if (word == L"--") break;
        if (word == L"--version") {
            parse.request.action = CliAction::Version;
            return parse;
        }
    }
    Seen seen;
    parse.error = ReadWords(args, parse.request, seen);
    // The whole-line checks run only when every word was read without error.
    if (parse.error.empty()) parse.error = CompleteRequest(parse.request, seen);
    return parse;
}

std::wstring RangeError(const CliRequest& request, int64_t firstNumber, int64_t lastNumber) {
    // Without --range there is nothing to check.
    if (!request.rangeGiven) return L"";
    // The typed range must lie inside the sequence's numbers: 10-20 against frames 1 to 15 is
    // refused.
    if (request.options.rangeStart < firstNumber || request.options.rangeEnd > lastNumber) {
        return RangeOutsideText(request.options.rangeStart, request.options.rangeEnd, firstNumber, lastNumber);
    }
    return L"";
}

std::wstring LayerError(const CliRequest& request, const std::wstring& firstFrame, const std::wstring& extension,
                        const std::vector<std::wstring>& layers) {
    if (request.layer.empty()) return L"";
    // The extension is lowered before comparing, so .EXR is accepted; a layer on any other file
    // type is an error.
    if (LowerAscii(extension) != L".exr") return LayerNotExrText(request.layer, extension);
    for (const std::wstring& layer : layers) {
        // Layer names must match exactly, case included.
        if (layer == request.layer) return L"";
    }
    return UnknownLayerText(request.layer, firstFrame, layers);
}
