#pragma once
#include <string>
#include "export/SoundProbe.h"

// Runs FFmpeg at encoderPath on the sound file (SoundProbeArguments) and
// reads its answer; a run that does not start or does not end within a few
// seconds gives SoundProbeNotRun. Blocks the caller for that long at most.
SoundProbe ProbeSoundFile(const std::wstring& encoderPath, const std::wstring& soundPath);
