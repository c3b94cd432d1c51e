#pragma once
#include <string>

// What `kadrix --part` and `kadrix join` print, beyond the texts every
// export shares (CliTexts.h).

std::wstring PartSyntaxText(const std::wstring& value);
std::wstring PartWithAudioText();
std::wstring PartWithDryRunText();

std::wstring JoinUsageLine();  // "usage: kadrix join -o OUTPUT [--audio FILE [--audio-offset FRAMES]] PART..."
// The help's paragraph on joining parts (plain text, also the man page's).
std::wstring JoinHelpText();
std::wstring JoinUsageHint();
std::wstring JoinNoPartsText();
std::wstring JoinPartMissingText(const std::wstring& path);
std::wstring JoinOutputIsPartText(const std::wstring& path);
// FFmpeg could not read a part at all.
std::wstring JoinPartUnreadableText(const std::wstring& path, const std::wstring& reason);
// After the stream copy: the joined video does not hold the export's frames.
std::wstring JoinIncompleteText(long long counted, long long expected);
std::wstring JoinedLine(long long frames, size_t parts, const std::wstring& output);
