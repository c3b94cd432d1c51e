#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Frames the platform's decoder cannot read (EXR, TGA) are decoded by the
// same ffmpeg.exe the export runs, with the export's input options, scaled by
// FFmpeg to width x height and written to standard output as raw 32-bit BGRA
// with straight alpha, rows from the top: exactly width * height * 4 bytes.
// Several frames of one size decode in one run, one after the other: under
// Wine most of a run's time is the start of the process.
std::vector<std::wstring> FrameDecodeArguments(const std::wstring& encoderPath,
                                               const std::vector<std::wstring>& framePaths, int32_t width,
                                               int32_t height);

// The same words as one Windows command line: the paths in double quotes (a
// Windows path cannot hold one), a frame path over 259 characters in its
// extended form.
std::wstring FrameDecodeCommandLine(const std::wstring& encoderPath, const std::vector<std::wstring>& framePaths,
                                    int32_t width, int32_t height);

// Whether a frame file goes to FFmpeg rather than to the platform's decoder
// (by its extension, in any case).
bool DecodesThroughEncoder(const std::wstring& framePath);
