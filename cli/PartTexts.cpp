/*
 * Builds the messages and help text for --part and kadrix join. Each function returns a fresh wide
 * string made by concatenating its arguments into fixed wording.
 */
#include "cli/PartTexts.h"

std::wstring PartSyntaxText(const std::wstring& value) {
    return L"--part: '" + value + L"' is not K/N with 1 <= K <= N (such as 2/8)";
}

std::wstring PartWithAudioText() {
    return L"--part writes no sound: give --audio to kadrix join, which lays it under the whole video";
}

std::wstring PartWithDryRunText() { return L"--dry-run shows the whole export's command; leave out --part"; }

std::wstring JoinUsageLine() {
    return L"usage: kadrix join -o OUTPUT [--audio FILE [--audio-offset FRAMES]] PART...";
}

std::wstring JoinHelpText() {
    return L"kadrix join puts the parts written with --part K/N back together into OUTPUT\n"
           L"without encoding them again. It first checks that the PARTs are all N parts of\n"
           L"one export (same sequence, range and options; none missing, none twice) and\n"
           L"that each holds its frames, adds the sound (--audio, --audio-offset) as one\n"
           L"run would place it, and checks the result has every frame. OUTPUT is replaced\n"
           L"as an export replaces it, and kept as it was on any failure. Each part\n"
           L"carries what it is in its own metadata, so parts may be renamed or moved.\n";
}

// The hint is built from the usage line, so the two can never disagree.
std::wstring JoinUsageHint() { return JoinUsageLine() + L"\nTry 'kadrix --help' for more."; }

std::wstring JoinNoPartsText() { return L"join: no PART given"; }

std::wstring JoinPartMissingText(const std::wstring& path) { return L"join: no such part: " + path; }

std::wstring JoinOutputIsPartText(const std::wstring& path) {
    return L"join: the output " + path + L" is one of the parts";
}

std::wstring JoinPartUnreadableText(const std::wstring& path, const std::wstring& reason) {
    // ": reason" is added only when a reason is given. An empty reason gives just "join: FFmpeg
    // cannot read " followed by the path.
    return L"join: FFmpeg cannot read " + path + (reason.empty() ? L"" : L": " + reason);
}

// For example, (95, 100) gives "join: the joined video has 95 frames instead of 100; the output
// was left as it was".
std::wstring JoinIncompleteText(long long counted, long long expected) {
    return L"join: the joined video has " + std::to_wstring(counted) + L" frames instead of " +
           std::to_wstring(expected) + L"; the output was left as it was";
}

// The text puts parts before frames, unlike the parameter order. JoinedLine(240, 3, L"out.mp4")
// gives "joined 3 parts, 240 frames, to out.mp4".
std::wstring JoinedLine(long long frames, size_t parts, const std::wstring& output) {
    return L"joined " + std::to_wstring(parts) + L" parts, " + std::to_wstring(frames) + L" frames, to " + output;
}
