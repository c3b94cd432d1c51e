// The order in which the program looks for FFmpeg: the user's choice, beside
// the program, the search path.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "export/EncoderSearchOrder.h"

namespace {

const wchar_t kProgramFolder[] = L"C:\\Kadrix";
const wchar_t kChosen[] = L"D:\\Tools\\ffmpeg 6\\ffmpeg.exe";
const wchar_t kBeside[] = L"C:\\Kadrix\\ffmpeg.exe";
const wchar_t kOnPath[] = L"C:\\bin\\ffmpeg.exe";

}  // namespace

TEST(PickEncoder, TheChoiceWhileItExistsThenBesideTheProgramThenThePath) {
    const struct {
        const char* name;
        const wchar_t* chosen;
        std::set<std::wstring> present;  // what exists on the "disk"
        bool onPath;
        const wchar_t* picked;
    } cases[] = {
        {"the choice wins over both", kChosen, {kChosen, kBeside}, true, kChosen},
        {"a vanished choice falls back beside the program", kChosen, {kBeside}, true, kBeside},
        {"a vanished choice falls back to the path", kChosen, {}, true, kOnPath},
        {"no choice: beside the program first", L"", {kBeside}, true, kBeside},
        {"no choice, nothing beside: the path", L"", {}, true, kOnPath},
        {"nowhere", kChosen, {}, false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int searches = 0;
        const EncoderLookup lookup{
            [&](const std::wstring& path) { return c.present.count(path) > 0; },
            [&] {
                ++searches;
                return std::wstring(c.onPath ? kOnPath : L"");
            }};
        EXPECT_EQ(PickEncoder(c.chosen, kProgramFolder, lookup), c.picked);
        // The search path is walked only when the first two places failed.
        EXPECT_EQ(searches, c.present.empty() ? 1 : 0);
    }
}
