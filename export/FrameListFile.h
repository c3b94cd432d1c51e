#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "export/ExportOptions.h"

// Where a job's frame list lives: the temporary folder's
// kadrix_v2_filelist.txt, or kadrix_v2_filelist.<process id>.txt once
// NameFrameListPerProcess has run.
std::wstring FrameListPath();
// For kadrix.exe: its exports may run beside the window's and beside each
// other (a farm node takes several jobs at once), and one shared name would
// let one job's list be read by another job's FFmpeg.
void NameFrameListPerProcess();

// Writes the concat script for the given frames at the chosen rate and
// returns its path. A file that cannot be written is not reported here: the
// job then ends with FFmpeg's own exit code.
std::wstring WriteFrameList(const std::vector<std::wstring>& framePaths, const ExportOptions& options);
// The window's export of a span with held holes: path i is shown for
// frameTimes[i] frame durations.
std::wstring WriteFrameList(const std::vector<std::wstring>& framePaths, const ExportOptions& options,
                            const std::vector<int64_t>& frameTimes);
// The frames as a list in which each lasts one second, for the run that finds
// which frames FFmpeg could not decode (UndecodedFrameNames.h); a name of its
// own, never the export's list. Empty when it cannot be written.
std::wstring WriteSecondsFrameList(const std::vector<std::wstring>& framePaths);
