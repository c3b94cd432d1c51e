#include <gtest/gtest.h>

#include "appearance/Dpi.h"

namespace {

TEST(ScaleForDpi, RoundsToTheNearestPixelWithHalvesAwayFromZero) {
    struct Case {
        int32_t value, dpi, expected;
    };
    const Case cases[] = {
        {10, 96, 10},    {-14, 96, -14},  {0, 144, 0},
        {10, 144, 15},   {1, 144, 2},     {3, 144, 5},     // 1.5 and 4.5 go up
        {-1, 144, -2},   {-14, 144, -21}, {-15, 144, -23},  // a font height as its positive
        {8, 120, 10},    {14, 120, 18},   {7, 120, 9},      // 8.75 rounds up, 17.5 too
        {660, 192, 1320}, {5, 72, 4},     {2, 72, 2},       // below 96: 3.75 and 1.5
        {10, 0, 10},     {10, -5, 10},                      // no DPI known: as at 96
        {2000000000, 96, 2000000000},                       // no overflow on the way
    };
    for (const Case& c : cases) EXPECT_EQ(ScaleForDpi(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi;
}

}  // namespace
