#pragma once
#include <cstdint>
#include <vector>
#include "export/ExportOptions.h"
#include "sequence/MissingFrames.h"
#include "sequence/SequenceRecord.h"

// Which frames of a sequence an export covers: the typed range mapped to frame
// indexes exactly as the timeline maps it (TypedRangeIndexes: each frame's
// own number, numbers in holes moved onto frames, a start past the end
// swapped with it).
struct ExportSpan {
    int32_t firstIndex = 0;   // into framePaths
    int32_t lastIndex = 0;    // inclusive
    int64_t startNumber = 0;  // the own number of the frame at firstIndex
    int32_t frameTotal = 0;   // lastIndex - firstIndex + 1
    // The numbers the span reaches: the own numbers of its first and last
    // frame, except where it reaches into the missing frames at either end
    // of the sequence (an empty file a crashed render left), which it takes
    // as far as the typed range goes.
    int64_t fromNumber = 0;
    int64_t toNumber = 0;
};

ExportSpan ExportSpanOf(const SequenceRecord& sequence, const ExportOptions& options);

// The holes of the span, in frame order: those between two of its frames
// (HolesWithin), and the missing numbers it reaches before its first frame
// (beforeIndex firstIndex - 1) or after its last (beforeIndex lastIndex).
// sequenceHoles are the sequence's own, as FindMissingFrames gives them.
std::vector<FrameHole> HolesOfSpan(const std::vector<FrameHole>& sequenceHoles, const ExportSpan& span);

// How FFmpeg's numbered pattern names a frame on the system it runs on: the
// folder separator, and whether the file system ignores the case of names
// (Windows does; on Linux a pattern ending in .png does not open
// Shot_0012.PNG).
struct FramePathRule {
    wchar_t separator;
    bool ignoresCase;
};
constexpr FramePathRule kWindowsPaths{L'\\', true};
constexpr FramePathRule kPosixPaths{L'/', false};

// True when FFmpeg's numbered pattern would read exactly the frames of the
// span; otherwise the job has to hand FFmpeg an explicit list of them.
bool PatternCoversSpan(const SequenceRecord& sequence, const ExportSpan& span,
                       FramePathRule rule = kWindowsPaths);

// True when the job must be fed a frame list file (explicit list, gaps,
// doubled numbers, names the pattern does not spell, part of a sequence
// exported with a sound).
bool NeedsFrameList(const SequenceRecord& sequence, const ExportOptions& options,
                    FramePathRule rule = kWindowsPaths);
