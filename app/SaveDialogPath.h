#pragma once
#include <cstddef>
#include <string>

// The classic save dialog keeps the folder it shows and the path it builds
// from a typed name in buffers of MAX_PATH characters; Wine's overruns them
// (and takes the program down) when either is longer. What the program gives
// it and what it lets it canonicalise stay within that.
constexpr size_t kSaveDialogPathLimit = 260;

// Where the export's save dialog starts and the name it proposes: the
// sequence's folder when the dialog can take it. Where it cannot, the
// deepest of its parents that it can, with the name spelt out as the full
// path into the sequence's folder, so that accepting the proposal saves
// beside the frames and never in the folder of an earlier export (the
// dialog's own choice without a start folder). Short (8.3) names are no way
// round: Wine's dialog does not open a folder given by them.
struct SaveDialogStart {
    std::wstring folder;    // empty: none the dialog can take
    std::wstring fileName;  // the file-name field's text
    bool nameIsFullPath = false;
};

SaveDialogStart ChooseSaveDialogStart(const std::wstring& sequenceFolder, const std::wstring& proposedName);

// The path a name typed into the dialog stands for when the dialog shows
// folder: an absolute path as it is, one from the drive's root on folder's
// drive, anything else inside folder. Quotes around the name are dropped.
std::wstring TypedSavePath(const std::wstring& folder, const std::wstring& typed);
// Whether the typed name is read inside the folder the dialog shows.
bool IsInsideShownFolder(const std::wstring& typed);

// Whether the dialog can turn this path into its result itself: there is room
// left in its buffer for the default extension it may still add.
bool SaveDialogCanTake(const std::wstring& path);
