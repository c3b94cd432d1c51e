/*
 * Finds the sequence that a chosen frame belongs to. The path gets a folder part if it lacks one,
 * and its last component is parsed. A numbered image name leads to a listing of the folder's files
 * with that extension, each offered to a FamilyScan. The first frame of the finished record is
 * then probed for its size.
 */
#include "sequence/SequenceDetection.h"

#include <windows.h>
#include <shlwapi.h>

#include "export/ExtendedLengthPath.h"
#include "sequence/ImageProbe.h"
#include "sequence/SequenceDecision.h"

namespace {

// A bare file name is taken relative to the current folder; without this its
// empty folder would make the listing search the root of the current drive.
std::wstring WithFolderPart(const std::wstring& path) {
    if (path.find_first_of(L"\\/") != std::wstring::npos) return path;
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return std::wstring();
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
    // A length not below the buffer size is the size still needed, not a result, so it is treated
    // as a failure, as a zero is.
    if (length == 0 || length >= size) return std::wstring();
    full.resize(length);
    return full;
}

// C:\renders\a.png -> C:\renders; C:\a.png -> C:\ (the root keeps its separator).
std::wstring FolderOf(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return std::wstring();
    const bool root = separator == 2 && path[1] == L':';
    return path.substr(0, root ? separator + 1 : separator);
}

}  // namespace

SequenceRecord DetectSequence(const std::wstring& chosenPathAsGiven) {
    if (chosenPathAsGiven.empty()) return SequenceRecord();
    const std::wstring chosenPath = WithFolderPart(chosenPathAsGiven);
    if (chosenPath.empty()) return SequenceRecord();

    const std::wstring folder = FolderOf(chosenPath);
    const FrameName chosen = ParseFrameName(chosenPath.substr(chosenPath.find_last_of(L"\\/") + 1));

    // An unsupported extension returns an unloaded record that still names the folder.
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
    // Only the extension narrows the listing. Prefix, digits and width are judged by
    // OfferListedName and FinishFamilyScan.
    const std::wstring wildcard = folder + L"\\*" + chosen.extension;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(ExtendedLengthPath(wildcard).c_str(), &found);
    // A failed search leaves the scan empty, so FinishFamilyScan returns an unloaded record.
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
