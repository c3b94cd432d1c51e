#include <gtest/gtest.h>

#include "driver/Processes.h"
#include "sequence/GdiPlus.h"

int wmain(int argc, wchar_t** argv) {
    testing::InitGoogleTest(&argc, argv);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    const int result = RUN_ALL_TESTS();
    e2e::TerminateStartedPrograms();
    Gdiplus::GdiplusShutdown(token);
    return result;
}
