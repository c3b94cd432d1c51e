#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Seconds each frame is shown for the frame-rate argument ("24000/1001");
// anything unreadable or not positive counts as 24 frames per second.
double FrameDuration(const std::wstring& frameRateArgument);

// One path already in UTF-8, made into the quoted name of a concat "file"
// line: backslashes become '/', an apostrophe becomes '\''.
std::string ConcatFileName(const std::string& utf8Path);

// The concat script for the given UTF-8 paths, every line ending in LF.
std::string FrameListText(const std::vector<std::string>& utf8Paths, double frameDuration);
// The same with path i shown for frameTimes[i] frame times (1 where
// frameTimes has no entry): a frame held over the hole after it. A held frame
// is written once per frame time, each entry one frame duration long: FFmpeg
// fills a gap in the timestamps of its constant-rate output partly with the
// frame after the gap, so one long entry would show that frame a frame time
// early. Past maxExtraEntries repeats in the whole list (a hole of a billion
// numbers must not write gigabytes), a held frame's last entry carries the
// rest of its time.
constexpr int64_t kHeldEntryLimit = 1000000;
std::string FrameListText(const std::vector<std::string>& utf8Paths, double frameDuration,
                          const std::vector<int64_t>& frameTimes, int64_t maxExtraEntries = kHeldEntryLimit);
// The same from names already quoted for a "file" line: on Linux a backslash
// is part of a name, so the POSIX writer quotes its paths its own way.
std::string FrameListTextOfQuoted(const std::vector<std::string>& quotedNames, double frameDuration,
                                  const std::vector<int64_t>& frameTimes, int64_t maxExtraEntries = kHeldEntryLimit);
