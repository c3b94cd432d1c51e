#include <gtest/gtest.h>

#include <string>

#include "export/TemporaryOutputName.h"

namespace {

TEST(TemporaryOutputName, KeepsTheFolderAndNeverEndsInTheVideosExtension) {
    struct {
        const wchar_t* target;
        int attempt;
        const wchar_t* name;
    } cases[] = {
        {L"C:\\Videos\\shot.mp4", 1, L"C:\\Videos\\shot.mp4.kadrix-temp-1"},
        {L"C:\\Videos\\shot.mov", 27, L"C:\\Videos\\shot.mov.kadrix-temp-27"},
        {L"C:\\my.videos\\shot.final.webm", 1, L"C:\\my.videos\\shot.final.webm.kadrix-temp-1"},
        {L"C:\\my.videos\\shot", 2, L"C:\\my.videos\\shot.kadrix-temp-2"},
        {L"C:\\Videos\\.mp4", 1, L"C:\\Videos\\.mp4.kadrix-temp-1"},
        {L"\\\\server\\share\\\x043A\x0430\x0434\x0440 \xD83C\xDFAC.mp4", 1,
         L"\\\\server\\share\\\x043A\x0430\x0434\x0440 \xD83C\xDFAC.mp4.kadrix-temp-1"},
        {L"D:shot.mp4", 1, L"D:shot.mp4.kadrix-temp-1"},
        {L"shot.mp4", 1, L"shot.mp4.kadrix-temp-1"},
        {L"C:/Videos/shot.mp4", 1, L"C:/Videos/shot.mp4.kadrix-temp-1"},
    };
    for (const auto& c : cases) {
        const std::wstring name = TemporaryOutputName(c.target, c.attempt);
        EXPECT_EQ(name, c.name);
        // A watch folder taking *.mp4 (or .mov, .webm) must not see it.
        for (const wchar_t* extension : {L".mp4", L".mov", L".webm"}) {
            const std::wstring ending(extension);
            EXPECT_FALSE(name.size() >= ending.size() &&
                         name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                << "temporary name " << testing::PrintToString(name) << " ends in " << testing::PrintToString(ending);
        }
    }
}

TEST(TemporaryOutputName, ANameThatWouldReachMaxPathDropsTheVideosName) {
    const std::wstring folder = L"C:\\" + std::wstring(200, L'f') + L"\\";
    // 204 + 40 + 4 = 248 characters; with ".kadrix-temp-1" it would be 262.
    const std::wstring target = folder + std::wstring(40, L's') + L".mp4";
    EXPECT_EQ(TemporaryOutputName(target, 1), folder + L"kadrix-temp-1");
    // One character shorter still fits with its name: 259.
    const std::wstring shorter = folder + std::wstring(37, L's') + L".mp4";
    EXPECT_EQ(TemporaryOutputName(shorter, 1), folder + std::wstring(37, L's') + L".mp4.kadrix-temp-1");
}

}  // namespace
