/*
 * Keys each sequence's remembered EXR layer by a string built from its record, held in the map
 * LayerMemory owns; Remember and Recall rebuild that key on every call.
 */
#include "app/LayerMemory.h"

std::wstring SequenceIdentity(const SequenceRecord& sequence) {
    // NUL cannot occur in a path, so no two sequences run together.
    const std::wstring separator(1, L'\0');
    std::wstring identity = sequence.folder + separator + sequence.prefix + separator + sequence.extension +
                            separator + std::to_wstring(sequence.numberWidth);
    // For files chosen one by one every path is added, so different picks from one folder stay
    // distinct.
    if (sequence.explicitList) {
        for (const std::wstring& path : sequence.framePaths) identity += separator + path;
    }
    return identity;
}

void LayerMemory::Remember(const SequenceRecord& sequence, const std::string& layer) {
    if (layer.empty()) {
        chosen_.erase(SequenceIdentity(sequence));
    } else {
        chosen_[SequenceIdentity(sequence)] = layer;
    }
}

std::string LayerMemory::Recall(const SequenceRecord& sequence) const {
    const auto found = chosen_.find(SequenceIdentity(sequence));
    return found == chosen_.end() ? std::string() : found->second;
}
