#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "sequence/FrameName.h"
#include "sequence/SequenceRecord.h"

// The decisions behind detection and multi-file assembly, kept apart from the
// folder listing and file queries so they can be tested anywhere.

struct FrameEntry {
    int32_t number = 0;
    std::wstring path;
};

// The family of one chosen, numbered frame: same prefix and extension (A-Z
// case aside), any digit count.
struct FamilyScan {
    std::wstring folder;
    FrameName chosen;
    std::vector<FrameEntry> entries;
};

FamilyScan BeginFamilyScan(const std::wstring& folder, const FrameName& chosen);
// One entry of the folder listing, as the listing spells it.
void OfferListedName(FamilyScan& scan, const std::wstring& name, bool isDirectory);
// The sequence the scan found (size not probed); loaded is false when no
// listed file belonged to the family.
SequenceRecord FinishFamilyScan(FamilyScan&& scan);

// The record for a chosen picture whose name carries no number.
SequenceRecord SinglePictureRecord(const std::wstring& folder, const FrameName& chosen,
                                   const std::wstring& path);

struct SelectedFile {
    std::wstring path;   // as given
    std::wstring name;   // its last component
};

// Several chosen files (each known to exist and not to be a folder) as one
// sequence: unsupported extensions dropped, ordered by number when every file
// has one and by path otherwise. Size not probed.
SequenceRecord AssembleSelection(const std::wstring& folder, const std::vector<SelectedFile>& files);
