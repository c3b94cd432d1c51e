#pragma once
#include <cstdint>
#include <string>

// The file FFmpeg writes while an export runs (see TemporaryOutputName.h).
struct TemporaryOutput {
    std::wstring path;        // empty when no file could be made
    unsigned long error = 0;  // the Windows error of the last attempt, when path is empty
};

// Creates an empty file under the first free temporary name beside target.
// Created exclusively (CREATE_NEW), so an existing file is never taken over;
// FFmpeg then overwrites this empty one with -y.
TemporaryOutput CreateTemporaryOutput(const std::wstring& target);

// Deletes the temporary file, trying again for a moment while an FFmpeg that
// has just been ended may still hold it open.
void DeleteTemporaryOutput(const std::wstring& path);

// Moves the finished video over the target in one step, replacing it. False
// when the target cannot be replaced (say it is open in a player that does
// not share it); the new video is then still at temporary.
bool MoveOverTarget(const std::wstring& temporary, const std::wstring& target);

// What FFmpeg left in the temporary file: its size and its first bytes (up
// to 16), for the check of whether it is a video at all. Size 0 when the file
// cannot be read.
void ReadFileStart(const std::wstring& path, uint64_t& size, std::string& start);
