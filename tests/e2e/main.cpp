#include <windows.h>

#include <gtest/gtest.h>

#include "driver/Processes.h"
#include "sequence/GdiPlus.h"

int wmain(int argc, wchar_t** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The test folders, and so the paths the pictures in the README show,
    // sit in a folder a user could have rather than in the temporary folder
    // of whoever ran the tests. The programs started inherit it.
    const wchar_t* kPictureFolder = L"C:\\Projects";
    CreateDirectoryW(kPictureFolder, nullptr);
    SetEnvironmentVariableW(L"TMP", kPictureFolder);
    SetEnvironmentVariableW(L"TEMP", kPictureFolder);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    const int result = RUN_ALL_TESTS();
    e2e::TerminateStartedPrograms();
    Gdiplus::GdiplusShutdown(token);
    return result;
}
