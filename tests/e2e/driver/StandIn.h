#pragma once
// The stand-in ffmpeg.exe (fake-ffmpeg/), put beside a copy of the program in
// a folder of a test's own, and the orders a test gives it. An export it runs
// reports the frame number a test names and ends only when told, so a test
// can look at an export in progress for as long as it needs.
#include <string>

namespace e2e {

// The stand-in as the build leaves it, beside the running test program.
std::wstring StandInFfmpeg();

// Copies KadrixV2.exe and the stand-in (as ffmpeg.exe) into folder, with
// every export held at frame 0. False with problem set when that fails.
bool PlaceProgramWithStandIn(const std::wstring& folder, std::wstring* problem);

// What the held exports of the stand-in in folder do from now on: report
// frame (as FFmpeg's statistics lines), finish (a small file at the output,
// exit code 0) or fail with exitCode.
bool HoldStandInAt(const std::wstring& folder, int frame);
// As FFmpeg reports before the first packet reaches the file: the encoder
// has taken taken frames, and the time is FFmpeg's negative start time.
bool HoldStandInBeforeWriting(const std::wstring& folder, int taken);
// frames: the count of FFmpeg's last statistics line; 0 takes the export's
// -vframes, for an export that names no count of its own.
bool FinishStandIn(const std::wstring& folder, int frames = 0);
bool FailStandIn(const std::wstring& folder, int exitCode);

// Replaces the file at path with text.
bool WriteTextFile(const std::wstring& path, const std::string& text);

}  // namespace e2e
