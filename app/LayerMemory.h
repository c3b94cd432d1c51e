#pragma once
#include <map>
#include <string>

#include "sequence/SequenceRecord.h"

// The EXR layer chosen for each sequence loaded in this session, so that
// loading another sequence and coming back brings the choice back. Kept in
// memory only: a layer belongs to a render, not to the user's settings.
class LayerMemory {
public:
    // layer: the full name chosen; empty for the file's own default, which
    // forgets an earlier choice.
    void Remember(const SequenceRecord& sequence, const std::string& layer);
    // Empty when nothing was chosen for this sequence.
    std::string Recall(const SequenceRecord& sequence) const;

private:
    std::map<std::wstring, std::string> chosen_;
};

// One sequence whichever frame or folder it was opened from: its folder and
// frame names, or for files chosen one by one, those files.
std::wstring SequenceIdentity(const SequenceRecord& sequence);
