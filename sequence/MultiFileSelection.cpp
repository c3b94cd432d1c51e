/*
 * Turns a list of chosen paths into one sequence record. Each path is checked on disk, and folders
 * and paths that cannot be queried are dropped. The rest go to AssembleSelection with their last
 * component and an empty flag, and the first frame of a loaded result is probed for its size.
 */
#include "sequence/MultiFileSelection.h"

#include <windows.h>
#include <shlwapi.h>

#include "export/ExtendedLengthPath.h"
#include "sequence/ImageProbe.h"
#include "sequence/SequenceDecision.h"

SequenceRecord BuildSequenceFromFiles(const std::vector<std::wstring>& paths) {
    if (paths.empty()) return SequenceRecord();
    const std::wstring& first = paths.front();
    const size_t separator = first.find_last_of(L"\\/");
    const bool root = separator == 2 && first[1] == L':';
    const std::wstring folder =
        separator == std::wstring::npos ? std::wstring() : first.substr(0, root ? separator + 1 : separator);

    std::vector<SelectedFile> files;
    files.reserve(paths.size());
    for (const std::wstring& path : paths) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExW(ExtendedLengthPath(path).c_str(), GetFileExInfoStandard, &data) ||
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        // When there is no separator, npos + 1 wraps to 0, so the whole path becomes the name.
        files.push_back({path, path.substr(path.find_last_of(L"\\/") + 1),
                         data.nFileSizeLow == 0 && data.nFileSizeHigh == 0});
    }

    SequenceRecord record = AssembleSelection(folder, files);
    if (record.loaded) ProbeImageSize(record.framePaths.front(), record.imageWidth, record.imageHeight);
    return record;
}
