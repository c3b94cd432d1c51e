#include "sequence/MultiFileSelection.h"

#include <windows.h>
#include <shlwapi.h>

#include "sequence/ImageProbe.h"
#include "sequence/SequenceDecision.h"

SequenceRecord BuildSequenceFromFiles(const std::vector<std::wstring>& paths) {
    if (paths.empty() || paths.front().size() >= MAX_PATH) return SequenceRecord();

    wchar_t folderBuffer[MAX_PATH] = {};
    paths.front().copy(folderBuffer, MAX_PATH - 1);
    PathRemoveFileSpecW(folderBuffer);

    std::vector<SelectedFile> files;
    files.reserve(paths.size());
    for (const std::wstring& path : paths) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        files.push_back({path, PathFindFileNameW(path.c_str()), data.nFileSizeLow == 0 && data.nFileSizeHigh == 0});
    }

    SequenceRecord record = AssembleSelection(folderBuffer, files);
    if (record.loaded) ProbeImageSize(record.framePaths.front(), record.imageWidth, record.imageHeight);
    return record;
}
