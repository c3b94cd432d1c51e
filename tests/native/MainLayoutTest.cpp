#include <gtest/gtest.h>

#include "app/MainLayout.h"

namespace {

void ExpectRect(const ControlRect& r, int x, int y, int width, int height) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, width);
    EXPECT_EQ(r.height, height);
}

TEST(MainLayout, InitialClientSize) {
    const MainLayout l = ComputeMainLayout(660, 700);
    ExpectRect(l.fileEdit, 50, 10, 474, 24);
    ExpectRect(l.browseButton, 529, 9, 80, 26);
    ExpectRect(l.optionsButton, 614, 9, 36, 26);
    ExpectRect(l.fpsCombo, 102, 496, 160, 200);
    ExpectRect(l.formatCaption, 335, 499, 82, 18);
    ExpectRect(l.formatCombo, 422, 496, 160, 200);
    ExpectRect(l.rangeStartEdit, 422, 556, 58, 22);
    ExpectRect(l.toCaption, 484, 559, 16, 18);
    ExpectRect(l.rangeEndEdit, 504, 556, 58, 22);
    ExpectRect(l.previewPanel, 10, 44, 640, 359);
    ExpectRect(l.timelineControl, 10, 408, 640, 30);
    ExpectRect(l.frameLabel, 15, 440, 300, 18);
    ExpectRect(l.counterLabel, 445, 440, 200, 18);
    ExpectRect(l.infoLabel, 15, 462, 640, 18);
    ExpectRect(l.progressControl, 15, 628, 630, 20);
    ExpectRect(l.statusLabel, 15, 664, 435, 20);
    ExpectRect(l.cancelButton, 460, 658, 90, 32);
    ExpectRect(l.exportButton, 555, 658, 95, 32);
    EXPECT_EQ(l.upperSeparatorY, 484);
    EXPECT_EQ(l.lowerSeparatorY, 618);
}

TEST(MainLayout, MinimumClientSize) {
    const MainLayout l = ComputeMainLayout(540, 500);
    EXPECT_EQ(l.qualityCombo.width, 158);
    EXPECT_EQ(l.gpuCombo.width, 158);
    EXPECT_EQ(l.gpuCaption.x, 275);
    EXPECT_EQ(l.gpuCombo.x, 362);
    ExpectRect(l.previewPanel, 10, 44, 520, 159);
}

TEST(MainLayout, ColumnWidthsOverTheWidthRange) {
    struct Case { int width; int left; int right; };
    const Case cases[] = {
        {544, 160, 160},   // both columns reach their limit here
        {543, 159, 159},
        {1600, 160, 160},  // wider windows only move the right column
        {300, 100, 60},    // far below the minimum the limits still hold
    };
    for (const Case& c : cases) {
        const MainLayout l = ComputeMainLayout(c.width, 700);
        EXPECT_EQ(l.presetCombo.width, c.left) << c.width;
        EXPECT_EQ(l.alphaCombo.width, c.right) << c.width;
    }
}

TEST(MainLayout, OnlyThePreviewGrowsWithTheHeight) {
    const MainLayout a = ComputeMainLayout(660, 700);
    const MainLayout b = ComputeMainLayout(660, 701);
    EXPECT_EQ(b.previewPanel.height, a.previewPanel.height + 1);
    EXPECT_EQ(b.previewPanel.y, a.previewPanel.y);
    EXPECT_EQ(b.timelineControl.y, a.timelineControl.y + 1);
    EXPECT_EQ(b.exportButton.y, a.exportButton.y + 1);
    EXPECT_EQ(b.upperSeparatorY, a.upperSeparatorY + 1);
    EXPECT_EQ(b.fileEdit.y, a.fileEdit.y);
    EXPECT_EQ(ComputeMainLayout(660, 350).previewPanel.height, 60);
}

}  // namespace
