#include "sequence/SequenceDetection.h"

#include <windows.h>
#include <shlwapi.h>

#include "sequence/ImageProbe.h"
#include "sequence/SequenceDecision.h"

namespace {

// A bare file name is taken relative to the current folder; without this its
// empty folder would make the listing search the root of the current drive.
std::wstring WithFolderPart(const std::wstring& path) {
    if (PathFindFileNameW(path.c_str()) != path.c_str()) return path;
    wchar_t full[MAX_PATH] = {};
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    return full;
}

}  // namespace

SequenceRecord DetectSequence(const std::wstring& chosenPathAsGiven) {
    if (chosenPathAsGiven.empty() || chosenPathAsGiven.size() >= MAX_PATH) return SequenceRecord();
    const std::wstring chosenPath = WithFolderPart(chosenPathAsGiven);
    if (chosenPath.empty()) return SequenceRecord();

    wchar_t folderBuffer[MAX_PATH] = {};
    chosenPath.copy(folderBuffer, MAX_PATH - 1);
    PathRemoveFileSpecW(folderBuffer);
    const std::wstring folder = folderBuffer;
    const FrameName chosen = ParseFrameName(PathFindFileNameW(chosenPath.c_str()));

    if (!IsImageExtension(chosen.extension)) {
        SequenceRecord record;
        record.folder = folder;
        return record;
    }
    if (!chosen.hasNumber) {
        SequenceRecord single = SinglePictureRecord(folder, chosen, chosenPath);
        ProbeImageSize(chosenPath, single.imageWidth, single.imageHeight);
        return single;
    }

    FamilyScan scan = BeginFamilyScan(folder, chosen);
    const std::wstring wildcard = folder + L"\\*" + chosen.extension;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wildcard.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            OfferListedName(scan, found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                            found.nFileSizeLow == 0 && found.nFileSizeHigh == 0);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }

    SequenceRecord record = FinishFamilyScan(std::move(scan));
    if (record.loaded) ProbeImageSize(record.framePaths.front(), record.imageWidth, record.imageHeight);
    return record;
}
