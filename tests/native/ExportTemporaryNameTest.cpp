#include <gtest/gtest.h>

#include <string>

#include "export/TemporaryOutputName.h"

namespace {

TEST(TemporaryOutputName, KeepsTheFolderAndTheExtension) {
    struct {
        const wchar_t* target;
        int attempt;
        const wchar_t* name;
    } cases[] = {
        {L"C:\\Videos\\shot.mp4", 1, L"C:\\Videos\\shot.kadrix-temp-1.mp4"},
        {L"C:\\Videos\\shot.mov", 27, L"C:\\Videos\\shot.kadrix-temp-27.mov"},
        // Only the last dot of the name starts the extension, never one of a folder.
        {L"C:\\my.videos\\shot.final.webm", 1, L"C:\\my.videos\\shot.final.kadrix-temp-1.webm"},
        {L"C:\\my.videos\\shot", 2, L"C:\\my.videos\\shot.kadrix-temp-2"},
        {L"C:\\Videos\\.mp4", 1, L"C:\\Videos\\.kadrix-temp-1.mp4"},
        {L"\\\\server\\share\\\x043A\x0430\x0434\x0440 \xD83C\xDFAC.mp4", 1,
         L"\\\\server\\share\\\x043A\x0430\x0434\x0440 \xD83C\xDFAC.kadrix-temp-1.mp4"},
        {L"D:shot.mp4", 1, L"D:shot.kadrix-temp-1.mp4"},
        {L"shot.mp4", 1, L"shot.kadrix-temp-1.mp4"},
        {L"C:/Videos/shot.mp4", 1, L"C:/Videos/shot.kadrix-temp-1.mp4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TemporaryOutputName(c.target, c.attempt), c.name);
    }
}

TEST(TemporaryOutputName, ANameThatWouldReachMaxPathDropsTheStem) {
    const std::wstring folder = L"C:\\" + std::wstring(200, L'f') + L"\\";
    // 204 + 40 + 4 = 248 characters; with ".kadrix-temp-1" it would be 262.
    const std::wstring target = folder + std::wstring(40, L's') + L".mp4";
    EXPECT_EQ(TemporaryOutputName(target, 1), folder + L"kadrix-temp-1.mp4");
    // One character shorter still fits with its stem: 259.
    const std::wstring shorter = folder + std::wstring(37, L's') + L".mp4";
    EXPECT_EQ(TemporaryOutputName(shorter, 1), folder + std::wstring(37, L's') + L".kadrix-temp-1.mp4");
}

}  // namespace
