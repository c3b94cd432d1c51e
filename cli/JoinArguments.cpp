/*
 * Turns the words after "join" into a JoinRequest and an error text. A first pass looks for --help
 * or -h before any "--" and returns at once with only help set. A second pass sorts the words into
 * options and parts, takes each option's value inline or from the next word, and returns at the
 * first bad option. After the loop, the output's extension picks the format, and the checks run in
 * a fixed order so that only one problem is reported.
 */
#include "cli/JoinArguments.h"

#include <climits>

#include "cli/CliArguments.h"
#include "cli/CliTexts.h"
#include "cli/PartTexts.h"
#include "export/ExportOptions.h"

namespace {

// Whole frames, either sign, within 32 bits.
bool ReadOffset(const std::wstring& text, int32_t& offset) {
    // signs is 1 when a leading '-' or '+' is present and 0 otherwise.
    const size_t signs = !text.empty() && (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
    // A bare sign fails. More than ten digits also fails, so the int64 sum below cannot overflow.
    if (text.size() == signs || text.size() - signs > 10) return false;
    int64_t number = 0;
    for (size_t i = signs; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return false;
        number = number * 10 + (text[i] - L'0');
    }
    // The bound applies to the magnitude for either sign, so "-2147483648" is rejected.
    if (number > INT32_MAX) return false;
    offset = static_cast<int32_t>(text[0] == L'-' ? -number : number);
    return true;
}

// The format the output's name says: its extension, any case; -1 for none.
int32_t FormatOfName(const std::wstring& output) {
    const size_t slash = output.find_last_of(L"/\\");
    const size_t dot = output.rfind(L'.');
    // A dot before the last slash belongs to a folder name, so "out.d/video" gives -1.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return -1;
    // The extension keeps its dot, and it is compared with the dot.
    std::wstring extension = output.substr(dot);
    // Only ASCII letters are lowered, so "Clip.MP4" matches ".mp4".
    for (wchar_t& c : extension) c = c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    for (int32_t format = 0; format < kFormatCount; ++format) {
        if (extension == FormatExtension(format)) return format;
    }
    return -1;
}

}  // namespace

JoinParse ParseJoinArguments(const std::vector<std::wstring>& args) {
    JoinParse parse;
    JoinRequest& request = parse.request;
    for (const std::wstring& word : args) {
        // Words after "--" are parts, so a part named --help is not read as help.
        if (word == L"--") break;
        if (word == L"--help" || word == L"-h") {
            request.help = true;
            return parse;
        }
    }
    bool output = false, sound = false, offset = false, encoder = false, optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& word = args[i];
        // After "--", every word is a part, as are "-" and any word without a leading dash. An
        // empty word also lands here.
        if (optionsEnded || word.size() < 2 || word[0] != L'-') {
            request.parts.push_back(word);
            continue;
        }
        if (word == L"--") {
            optionsEnded = true;
            continue;
        }
        std::wstring name = word;
        std::wstring value;
        bool inlineValue = false;
        const size_t equals = word.find(L'=');
        // Only long options accept "=value". "-o=x" keeps its whole text as its name and is
        // reported as unknown.
        if (word.compare(0, 2, L"--") == 0 && equals != std::wstring::npos) {
            name = word.substr(0, equals);
            value = word.substr(equals + 1);
            inlineValue = true;
        }
        // Messages name the option as typed, for example "-o" rather than "--output".
        const std::wstring shown = name;
        if (name == L"-o") name = L"--output";
        bool* seen = name == L"--output" ? &output : name == L"--audio" ? &sound
                   : name == L"--audio-offset" ? &offset : name == L"--ffmpeg" ? &encoder : nullptr;
        if (!seen) {
            parse.error = UnknownOptionText(word);
            return parse;
        }
        // A value that looks like another long option is a forgotten value
        // (a negative offset is a value).
        if (!inlineValue && i + 1 < args.size() && args[i + 1].compare(0, 2, L"--") != 0) value = args[++i];
        // This catches "--output=", an option given as the last word, and an option followed by
        // another long option.
        if (value.empty()) {
            parse.error = MissingValueText(shown);
            return parse;
        }
        // The repeat is checked after the value is read, so "-o a --output b" reports the option
        // given twice.
        if (*seen) {
            parse.error = GivenTwiceText(shown);
            return parse;
        }
        *seen = true;
        if (name == L"--output") {
            request.output = value;
        } else if (name == L"--audio") {
            request.soundPath = value;
        } else if (name == L"--ffmpeg") {
            request.encoderPath = value;
        } else if (!ReadOffset(value, request.soundOffset)) {
            parse.error = AudioOffsetSyntaxText(value);
            return parse;
        }
    }
    // This runs even without -o. The empty output then gives -1, but the missing-output error
    // takes precedence.
    request.formatIndex = FormatOfName(request.output);
    if (!output) {
        parse.error = NoOutputText();
    } else if (request.formatIndex < 0) {
        parse.error = UnknownOutputFormatText(request.output);
    } else if (offset && !sound) {
        parse.error = AudioOffsetWithoutAudioText();
    } else if (request.parts.empty()) {
        parse.error = JoinNoPartsText();
    } else {
        for (const std::wstring& part : request.parts) {
            // Each empty part sets the same text again, so one message covers them all.
            if (part.empty()) parse.error = EmptyInputText();
        }
    }
    return parse;
}
