#pragma once
#include <string>
#include <vector>
#include "sequence/SequenceRecord.h"

// Several chosen files as one sequence of exactly those files; no folder is
// searched. Missing paths, folders and unsupported files are skipped.
SequenceRecord BuildSequenceFromFiles(const std::vector<std::wstring>& paths);
