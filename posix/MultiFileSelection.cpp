/*
 * Turns files picked one by one into a sequence record: paths that exist and are not folders go to
 * AssembleSelection with their names and a zero-size flag, then the first frame's header sets the
 * image size.
 */
#include "sequence/MultiFileSelection.h"

#include <sys/stat.h>

#include "posix/NativePath.h"
#include "posix/PathParts.h"
#include "sequence/ImageProbe.h"
#include "sequence/SequenceDecision.h"

SequenceRecord BuildSequenceFromFiles(const std::vector<std::wstring>& paths) {
    if (paths.empty()) return SequenceRecord();

    std::vector<SelectedFile> files;
    files.reserve(paths.size());
    for (const std::wstring& path : paths) {
        // Followed through links: a link to a frame is a frame.
        struct stat status;
        // Paths that cannot be stat'ed, and folders, are skipped, but the folder passed on still
        // comes from the first given path.
        if (stat(NativeFromWide(path).c_str(), &status) != 0 || S_ISDIR(status.st_mode)) continue;
        files.push_back({path, NameOfPath(path), S_ISREG(status.st_mode) && status.st_size == 0});
    }

    SequenceRecord record = AssembleSelection(FolderOfPath(paths.front()), files);
    if (record.loaded) ProbeImageSize(record.framePaths.front(), record.imageWidth, record.imageHeight);
    return record;
}
