// Where the settings file and last_export.log live: beside a portable copy,
// in the roaming application data otherwise.
#include <gtest/gtest.h>

#include "app/SettingsPlace.h"

// With no marker and a non-empty application-data path, the folder is a subfolder of that path. A
// marker, or an empty path, keeps the program's own folder.
TEST(SettingsFolderFor, PortableCopiesKeepThemBesideThemselvesOthersInAppData) {
    const struct {
        const char* name;
        bool marker;
        const wchar_t* appData;
        const wchar_t* folder;
    } cases[] = {
        {"installed copy", false, L"C:\\Users\\ana\\AppData\\Roaming", L"C:\\Users\\ana\\AppData\\Roaming\\Kadrix"},
        {"portable copy", true, L"C:\\Users\\ana\\AppData\\Roaming", L"D:\\Tools\\KadrixV2"},
        {"no application data", false, L"", L"D:\\Tools\\KadrixV2"},
        {"portable, no application data", true, L"", L"D:\\Tools\\KadrixV2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SettingsFolderFor(L"D:\\Tools\\KadrixV2", c.marker, c.appData), c.folder);
    }
    // This fixes the marker file's name that the program looks for beside itself.
    EXPECT_STREQ(kPortableMarkerName, L"portable.txt");
}
