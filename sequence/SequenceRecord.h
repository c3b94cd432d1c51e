#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One image sequence: where its frames are, how their names are formed and
// whether a numbered file-name pattern can stand for them. Move-only so that a
// list of 100,000 paths is never copied by accident.
struct SequenceRecord {
    std::wstring folder;
    std::wstring prefix;
    std::wstring extension;
    int32_t numberWidth = 0;
    int64_t firstNumber = 0;
    int64_t lastNumber = 0;
    int32_t frameCount = 0;
    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;
    std::vector<std::wstring> framePaths;
    // Each frame's own number, in frame order, when every name carries one;
    // empty when frames are counted by position (firstNumber + index).
    std::vector<int64_t> frameNumbers;
    bool loaded = false;
    bool explicitList = false;

    SequenceRecord() = default;
    SequenceRecord(SequenceRecord&&) noexcept = default;
    SequenceRecord& operator=(SequenceRecord&&) noexcept = default;
    SequenceRecord(const SequenceRecord&) = delete;
    SequenceRecord& operator=(const SequenceRecord&) = delete;
};
