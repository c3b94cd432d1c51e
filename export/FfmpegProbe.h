#pragma once
#include <windows.h>
#include <string>
#include "export/FfmpegFacts.h"

// Asks the FFmpeg at encoderPath for its version and its encoders (and, when
// it has NVENC, for NVENC's preset names), each run hidden and ended at the
// deadline. Facts with known false when either of the first two answers is
// missing: a program that fails, hangs or prints something else.
FfmpegFacts ProbeFfmpeg(const std::wstring& encoderPath, DWORD timeoutMsPerRun);
