#pragma once
#include <string>
#include <vector>
#include "export/ExportOptions.h"

// Where every job's frame list lives: the temporary folder's
// kadrix_v2_filelist.txt.
std::wstring FrameListPath();

// Writes the concat script for the given frames at the chosen rate and
// returns its path. A file that cannot be written is not reported here: the
// job then ends with FFmpeg's own exit code.
std::wstring WriteFrameList(const std::vector<std::wstring>& framePaths, const ExportOptions& options);
