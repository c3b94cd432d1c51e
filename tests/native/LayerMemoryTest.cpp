/*
 * Checks that LayerMemory recalls a remembered layer only for a record describing the same
 * sequence, and that remembering an empty layer clears the choice. A helper builds loaded records
 * that differ only in folder, prefix, extension and explicit file list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LayerMemory.h"

namespace {

// Every record gets numberWidth 4 and loaded set. explicitList is true exactly when files are
// given, so a pattern sequence and a listed one differ even in the same folder.
SequenceRecord Sequence(const std::wstring& folder, const std::wstring& prefix, const std::wstring& extension,
                        std::vector<std::wstring> files = {}) {
    SequenceRecord sequence;
    sequence.folder = folder;
    sequence.prefix = prefix;
    sequence.extension = extension;
    sequence.numberWidth = 4;
    sequence.loaded = true;
    sequence.explicitList = !files.empty();
    sequence.framePaths = std::move(files);
    return sequence;
}

// Each load makes a new record of the sequence: the choice is found again by
// what the sequence is, and no other sequence takes it on.
TEST(LayerMemory, AChoiceComesBackWithItsSequenceOnly) {
    LayerMemory memory;
    memory.Remember(Sequence(L"C:\\shots\\a", L"shot_", L".exr"), "ViewLayer.Depth");
    memory.Remember(Sequence(L"C:\\shots\\a", L"", L".exr", {L"C:\\shots\\a\\x.exr", L"C:\\shots\\a\\y.exr"}),
                    "ViewLayer.Normal");
    struct Case {
        SequenceRecord sequence;
        const char* layer;
    };
    // Traced misses: 'shot' with '_.exr' joins to the same text as 'shot_' with '.exr' yet finds
    // nothing, so the parts are matched separately; a one-file list misses the two-file list's
    // choice.
    Case cases[] = {
        {Sequence(L"C:\\shots\\a", L"shot_", L".exr"), "ViewLayer.Depth"},
        {Sequence(L"C:\\shots\\a", L"shot_", L".exr", {L"C:\\shots\\a\\shot_0001.exr"}), ""},
        {Sequence(L"C:\\shots\\a", L"shot", L"_.exr"), ""},
        {Sequence(L"C:\\shots\\a", L"plate_", L".exr"), ""},
        {Sequence(L"C:\\shots\\b", L"shot_", L".exr"), ""},
        {Sequence(L"C:\\shots\\a", L"", L".exr", {L"C:\\shots\\a\\x.exr", L"C:\\shots\\a\\y.exr"}),
         "ViewLayer.Normal"},
        {Sequence(L"C:\\shots\\a", L"", L".exr", {L"C:\\shots\\a\\x.exr"}), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memory.Recall(c.sequence), c.layer)
            << std::string(c.sequence.prefix.begin(), c.sequence.prefix.end()) << " of "
            << c.sequence.framePaths.size() << " files";
    }
    // Going back to the file's default forgets the choice.
    memory.Remember(Sequence(L"C:\\shots\\a", L"shot_", L".exr"), "");
    EXPECT_EQ(memory.Recall(Sequence(L"C:\\shots\\a", L"shot_", L".exr")), "");
}

}  // namespace
