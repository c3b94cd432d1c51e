#pragma once
#include "export/ExportFrames.h"
#include "export/ExportOptions.h"
#include "sequence/SequenceRecord.h"

// Whether an export on POSIX must hand FFmpeg a frame list. As on Windows
// (NeedsFrameList), except that the numbered pattern is the folder, '/' and
// the name, and names compare with their case: on Linux a pattern ending in
// .png does not open Shot_0012.PNG.
bool PosixPatternCoversSpan(const SequenceRecord& sequence, const ExportSpan& span);
bool PosixNeedsFrameList(const SequenceRecord& sequence, const ExportOptions& options);
