/*
 * Checks that CenteredOn puts a window's origin at the owner's left and top plus half the size
 * difference, with halves cut toward zero even when the difference is negative.
 */
#include <gtest/gtest.h>

#include "appearance/Centering.h"

TEST(CenteringTest, HalvesTruncateTowardZeroEitherWay) {
    struct Case {
        int left, top, right, bottom, width, height, x, y;
    } cases[] = {
        {100, 50, 760, 750, 316, 219, 272, 290},   // Options on the opening main window
        {0, 0, 661, 701, 276, 179, 192, 261},      // odd differences round down
        {10, 10, 110, 60, 276, 179, -78, -54},     // owner smaller: -176/2, -129/2 -> -88, -64
        {-500, -20, -100, 380, 100, 100, -350, 130},
    };
    // First row: (760-100-316)/2 = 172, so x is 272; (750-50-219)/2 = 240.5 is cut to 240, so y is
    // 290.
    for (const Case& c : cases) {
        const WindowOrigin origin = CenteredOn(c.left, c.top, c.right, c.bottom, c.width, c.height);
        EXPECT_EQ(origin.x, c.x) << c.left << "," << c.top;
        EXPECT_EQ(origin.y, c.y) << c.left << "," << c.top;
    }
}
