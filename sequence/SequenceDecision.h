#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "sequence/FrameName.h"
#include "sequence/NumberWidth.h"
#include "sequence/SequenceRecord.h"

// The decisions behind detection and multi-file assembly, kept apart from the
// folder listing and file queries so they can be tested anywhere.

struct FrameEntry {
    int64_t number = 0;
    DigitRun digits;
    std::wstring path;
};

// The family of one chosen, numbered frame: same prefix and extension (A-Z
// case aside), and digits its number spells at the sequence's width (see
// NumberWidth.h).
struct FamilyScan {
    std::wstring folder;
    FrameName chosen;
    std::vector<FrameEntry> entries;
    std::vector<FrameEntry> emptyEntries;
    PaddingTally paddings;
};

FamilyScan BeginFamilyScan(const std::wstring& folder, const FrameName& chosen);
// One entry of the folder listing, as the listing spells it. An empty file is
// what a crashed render node leaves of a frame: it counts as missing, a hole
// like any other, never as a frame FFmpeg would stop at. Its number still
// belongs to the sequence: one at either end sets the first or last number,
// so the frame is missed there too, not silently cut off.
void OfferListedName(FamilyScan& scan, const std::wstring& name, bool isDirectory, bool isEmpty = false);
// The sequence the scan found (size not probed); loaded is false when no
// listed file belonged to the family.
SequenceRecord FinishFamilyScan(FamilyScan&& scan);

// The record for a chosen picture whose name carries no number.
SequenceRecord SinglePictureRecord(const std::wstring& folder, const FrameName& chosen,
                                   const std::wstring& path);

struct SelectedFile {
    std::wstring path;   // as given
    std::wstring name;   // its last component
    bool empty = false;  // 0 bytes: left out, as detection leaves it out
};

// Several chosen files (each known to exist and not to be a folder) as one
// sequence: unsupported extensions and empty files dropped, ordered by number when every file
// has one and by path otherwise. Size not probed.
SequenceRecord AssembleSelection(const std::wstring& folder, const std::vector<SelectedFile>& files);
