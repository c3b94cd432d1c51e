#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "sequence/MissingFrames.h"
#include "app/ProgressEstimate.h"
#include "sequence/SequenceRecord.h"

// The texts the main window shows, made from plain data.

// "shot  │  240 frames  │  1920x1080  │  png"; with holes, their count and
// first ranges after the frames: "shot  │  236 frames  │  4 missing (56–59)  │  …"
std::wstring SummaryLine(const SequenceRecord& sequence, const std::vector<FrameHole>& holes = {});
// The summary line with a sound's part after it:
// "shot  │  240 frames  │  1920x1080  │  png  │  ♪ dialogue.wav 0:10".
std::wstring SummaryWithSound(const std::wstring& summary, const std::wstring& soundPart);
// "Kadrix v2 — shot (240 frames)"
std::wstring WindowTitle(const SequenceRecord& sequence);
// "D:\s  (3 files selected)"
std::wstring SelectedFilesPathText(const std::wstring& folder, int32_t frameCount);
// "Loaded 3 selected files as sequence."
std::wstring SelectedFilesStatus(int32_t frameCount);

// Percent for the progress bar: truncated, at most 100. Negative for a total
// that cannot be shown (0 or less).
int32_t ProgressPercent(int32_t framesDone, int32_t frameTotal);
// "Encoding... 25%  (frame 50 / 200)", and once the speed is known
// "Encoding... 25%  (frame 50 / 200)  12.3 fps, 0:12 left".
std::wstring ProgressText(int32_t framesDone, int32_t frameTotal, const ProgressEstimate& estimate = {});

// The container the save dialog offers: the chosen one, MP4 when the choice
// is out of range.
int32_t SaveFormat(int32_t formatIndex);
// The file name the save dialog proposes: "shot.mp4", or "output.mp4" when
// the prefix leaves no name.
std::wstring ProposedOutputName(const std::wstring& prefix, int32_t formatIndex);

// The queue's batch: sorted by UTF-16 code units, exact duplicates dropped.
std::vector<std::wstring> SortedUniquePaths(std::vector<std::wstring> paths);

