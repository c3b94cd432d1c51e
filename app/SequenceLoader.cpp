#include "app/SequenceLoader.h"

#include <windows.h>

#include "app/AppGlobals.h"
#include "app/MainControls.h"
#include "app/PendingOpen.h"
#include "app/WindowTexts.h"
#include "sequence/MultiFileSelection.h"
#include "sequence/SequenceDetection.h"
#include "view/Timeline.h"

namespace {

// Everything a successful load shows: timeline, range, preview, labels,
// summary line and title.
void RefreshSequenceInfo() {
    ResetTimeline();
    SetWindowTextW(infoLabel, SummaryLine(currentSequence, currentMissingFrames).c_str());
    SetWindowTextW(mainWindow, WindowTitle(currentSequence).c_str());
}

}  // namespace

void LoadSequenceFromFile(const std::wstring& path) {
    currentSequence = DetectSequence(path);
    currentMissingFrames = FindMissingFrames(currentSequence);
    if (currentSequence.loaded) {
        SetWindowTextW(fileEdit, path.c_str());
        RefreshSequenceInfo();
        SetWindowTextW(statusLabel, L"Sequence loaded \u2014 full sequence detected from file.");
    } else {
        SetWindowTextW(statusLabel, L"Could not detect image sequence from selected file.");
        SetWindowTextW(fileEdit, path.c_str());
    }
}

void OpenPendingPaths() {
    const std::vector<std::wstring> paths = SortedUniquePaths(TakePendingPaths());
    if (paths.empty()) return;
    if (paths.size() == 1) {
        LoadSequenceFromFile(paths.front());
        return;
    }
    currentSequence = BuildSequenceFromFiles(paths);
    currentMissingFrames = FindMissingFrames(currentSequence);
    if (currentSequence.loaded) {
        SetWindowTextW(fileEdit, SelectedFilesPathText(currentSequence.folder, currentSequence.frameCount).c_str());
        RefreshSequenceInfo();
        SetWindowTextW(statusLabel, SelectedFilesStatus(currentSequence.frameCount).c_str());
    } else {
        SetWindowTextW(statusLabel, L"Could not build sequence from selected files.");
    }
}
