#include "app/SequenceLoader.h"

#include <windows.h>

#include <commctrl.h>

#include "app/AppGlobals.h"
#include "app/CommandLine.h"
#include "app/LayerList.h"
#include "app/MainControls.h"
#include "app/PendingOpen.h"
#include "app/SoundChoice.h"
#include "app/StatusLine.h"
#include "app/TaskbarProgress.h"
#include "app/WindowTexts.h"
#include "export/ExtendedLengthPath.h"
#include "sequence/FolderFirstImage.h"
#include "sequence/MultiFileSelection.h"
#include "sequence/SequenceDetection.h"
#include "view/Timeline.h"

namespace {

// What the path field showed for the sequence now loaded; a load that fails
// puts it back, so the field never names something else than what is shown.
std::wstring loadedPathText;

// Everything a successful load shows: timeline, range, preview, labels,
// summary line and title. The bar of an earlier export is history now.
void ShowLoaded(SequenceRecord&& sequence, const std::wstring& pathText, const std::wstring& status) {
    currentSequence = std::move(sequence);
    currentMissingFrames = FindMissingFrames(currentSequence);
    loadedPathText = pathText;
    SetWindowTextW(fileEdit, pathText.c_str());
    // Before the timeline asks the preview for the first frame: in the layer chosen for it.
    ShowSequenceLayers();
    ResetTimeline();
    FitRangeFields();
    // Another sequence does not take the last one's sound along.
    ForgetSound();
    SetWindowTextW(mainWindow, WindowTitle(currentSequence).c_str());
    SendMessageW(progressControl, PBM_SETPOS, 0, 0);
    MainTaskbar().Clear(mainWindow);
    ShowStatus(status);
}

// The sequence on screen stays loaded and shown; only the status line says
// why the new one did not open.
void ShowFailed(const std::wstring& status) {
    SetWindowTextW(fileEdit, loadedPathText.c_str());
    ShowStatus(status);
}

}  // namespace

void LoadSequenceFromFile(const std::wstring& path) {
    SequenceRecord detected = DetectSequence(path);
    if (detected.loaded) {
        ShowLoaded(std::move(detected), path, L"Sequence loaded \u2014 full sequence detected from file.");
        return;
    }
    // Windows' refusal of a path for its length is its own reason, not a
    // sequence that could not be found.
    if (GetFileAttributesW(ExtendedLengthPath(path).c_str()) == INVALID_FILE_ATTRIBUTES &&
        RefusedAsTooLong(path, GetLastError())) {
        ShowFailed(PathTooLongText(path));
        return;
    }
    ShowFailed(L"Could not detect image sequence from selected file.");
}

void OpenPendingPaths() {
    const std::vector<std::wstring> paths = SortedUniquePaths(TakePendingPaths());
    if (paths.empty()) return;
    if (paths.size() == 1) {
        LoadSequenceFromFile(paths.front());
        return;
    }
    SequenceRecord built = BuildSequenceFromFiles(paths);
    if (built.loaded) {
        const std::wstring pathText = SelectedFilesPathText(built.folder, built.frameCount);
        const std::wstring status = SelectedFilesStatus(built.frameCount);
        ShowLoaded(std::move(built), pathText, status);
    } else {
        ShowFailed(L"Could not build sequence from selected files.");
    }
}

void OpenTypedPath(const std::wstring& typed) {
    const std::wstring path = CommandLinePath(typed.c_str());
    if (path.empty()) {
        ShowFailed(L"Type the path of a frame or a folder, then press Enter.");
        return;
    }
    const DWORD attributes = GetFileAttributesW(ExtendedLengthPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        ShowFailed(RefusedAsTooLong(path, GetLastError()) ? PathTooLongText(path) : L"Nothing to open at " + path + L".");
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && FirstImageInFolder(path).empty()) {
        ShowFailed(L"No image file in " + path + L".");
        return;
    }
    EnqueueFileOrFolder(path);
}
