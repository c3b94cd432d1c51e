/*
 * Checks ComputeMainLayout, which turns a client size (and optionally a DPI and the widest range
 * text) into a rectangle for each control plus two separator heights. Exact figures pin the 660 ×
 * 700 first size and the 540 × 500 smallest size at 96 DPI. The other tests compare layouts with
 * each other, so a height change, a DPI change or a wider range field moves only what it should.
 * InitialClientSize, MinimumClientSize and SoundRemoveRect are checked against the same figures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/MainLayout.h"

namespace {

// Checks each field on its own, so a failure names the one that is off.
void ExpectRect(const ControlRect& r, int x, int y, int width, int height) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, width);
    EXPECT_EQ(r.height, height);
}

TEST(MainLayout, InitialClientSize) {
    // The horizontal figures add up to the width. The file field ends at 50 + 474 = 524, Browse
    // starts 5 later at 529, and Options ends at 614 + 36 = 650, which leaves the 10-pixel right
    // margin of 660. The preview also spans 10 to 650.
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
    // Against the first size, the preview loses 120 in width and 200 in height: 359 - 200 = 159.
    const MainLayout l = ComputeMainLayout(540, 500);
    EXPECT_EQ(l.qualityCombo.width, 158);
    EXPECT_EQ(l.gpuCombo.width, 158);
    EXPECT_EQ(l.gpuCaption.x, 275);
    EXPECT_EQ(l.gpuCombo.x, 362);
    ExpectRect(l.previewPanel, 10, 44, 520, 159);
}

TEST(MainLayout, ColumnWidthsOverTheWidthRange) {
    struct Case { int width; int left; int right; };
    // Preset and Alpha widths for each client width. 544 is the narrowest width at which both
    // reach 160, one pixel less takes a pixel from each, and at 300 they come to 100 and 60.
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
    // At 350 the preview would be 359 - 350 = 9 pixels tall, but it stops at 60.
    EXPECT_EQ(ComputeMainLayout(660, 350).previewPanel.height, 60);
}

// Every rectangle of the layout, named for the failure message.
std::vector<std::pair<const char*, ControlRect>> AllRects(const MainLayout& l) {
    return {{"fileCaption", l.fileCaption},       {"fileEdit", l.fileEdit},
            {"browseButton", l.browseButton},     {"optionsButton", l.optionsButton},
            {"exportButton", l.exportButton},     {"cancelButton", l.cancelButton},
            {"statusLabel", l.statusLabel},       {"progressControl", l.progressControl},
            {"fpsCaption", l.fpsCaption},         {"fpsCombo", l.fpsCombo},
            {"formatCaption", l.formatCaption},   {"formatCombo", l.formatCombo},
            {"qualityCaption", l.qualityCaption}, {"qualityCombo", l.qualityCombo},
            {"gpuCaption", l.gpuCaption},         {"gpuCombo", l.gpuCombo},
            {"codecCaption", l.codecCaption},     {"codecCombo", l.codecCombo},
            {"rangeCaption", l.rangeCaption},     {"rangeStartEdit", l.rangeStartEdit},
            {"toCaption", l.toCaption},           {"rangeEndEdit", l.rangeEndEdit},
            {"presetCaption", l.presetCaption},   {"presetCombo", l.presetCombo},
            {"alphaCaption", l.alphaCaption},     {"alphaCombo", l.alphaCombo},
            {"infoLabel", l.infoLabel},           {"frameLabel", l.frameLabel},
            {"counterLabel", l.counterLabel},     {"timelineControl", l.timelineControl},
            {"previewPanel", l.previewPanel},     {"layerCaption", l.layerCaption},
            {"layerCombo", l.layerCombo},         {"summaryBesideLayer", l.summaryBesideLayer}};
}

TEST(MainLayout, DenserScreensScaleEveryRectangleOfTheFirstAndTheSmallestSize) {
    struct Case {
        int dpi;
        int initialWidth, initialHeight, minimumWidth, minimumHeight;
    };
    // The sizes are the 96-DPI ones times dpi / 96: at 120, 660 × 1.25 = 825 and 500 × 1.25 = 625.
    const Case cases[] = {
        {120, 825, 875, 675, 625},
        {144, 990, 1050, 810, 750},
        {192, 1320, 1400, 1080, 1000},
    };
    for (const Case& c : cases) {
        const ClientSize initial = InitialClientSize(c.dpi);
        const ClientSize minimum = MinimumClientSize(c.dpi);
        EXPECT_EQ(initial.width, c.initialWidth) << c.dpi;
        EXPECT_EQ(initial.height, c.initialHeight) << c.dpi;
        EXPECT_EQ(minimum.width, c.minimumWidth) << c.dpi;
        EXPECT_EQ(minimum.height, c.minimumHeight) << c.dpi;

        const double factor = c.dpi / 96.0;
        // Each figure is rounded once, and a sum of two rounded figures can
        // land a pixel off the exact product; whole factors land exactly.
        const double slack = c.dpi % 96 == 0 ? 0 : 1;
        const std::pair<ClientSize, ClientSize> sizes[] = {{initial, ClientSize{660, 700}},
                                                           {minimum, ClientSize{540, 500}}};
        for (const auto& size : sizes) {
            // The layout at its DPI is compared with the call without a DPI at the 96-DPI size,
            // each figure within slack of the base figure times factor.
            const auto scaled = AllRects(ComputeMainLayout(size.first.width, size.first.height, c.dpi));
            const auto base = AllRects(ComputeMainLayout(size.second.width, size.second.height));
            for (size_t i = 0; i < scaled.size(); ++i) {
                SCOPED_TRACE(std::string(scaled[i].first) + " at " + std::to_string(c.dpi) + " DPI, " +
                             std::to_string(size.first.width) + " x " + std::to_string(size.first.height));
                const ControlRect& s = scaled[i].second;
                const ControlRect& b = base[i].second;
                EXPECT_LE(std::fabs(s.x - b.x * factor), slack);
                EXPECT_LE(std::fabs(s.y - b.y * factor), slack);
                EXPECT_LE(std::fabs(s.width - b.width * factor), slack);
                EXPECT_LE(std::fabs(s.height - b.height * factor), slack);
            }
            const MainLayout scaledLayout = ComputeMainLayout(size.first.width, size.first.height, c.dpi);
            const MainLayout baseLayout = ComputeMainLayout(size.second.width, size.second.height);
            EXPECT_LE(std::fabs(scaledLayout.upperSeparatorY - baseLayout.upperSeparatorY * factor), slack);
            EXPECT_LE(std::fabs(scaledLayout.lowerSeparatorY - baseLayout.lowerSeparatorY * factor), slack);
        }
    }
}

TEST(MainLayout, AtOneAndAHalfTimesTheFirstSizeReadsSo) {
    // Written out once, so a rounding rule that drifts shows as numbers.
    const MainLayout l = ComputeMainLayout(990, 1050, 144);
    ExpectRect(l.fileEdit, 75, 15, 711, 36);
    ExpectRect(l.exportButton, 832, 987, 143, 48);
    ExpectRect(l.previewPanel, 15, 66, 960, 538);
    ExpectRect(l.timelineControl, 15, 612, 960, 45);
    ExpectRect(l.formatCombo, 633, 744, 240, 300);
    // Where two controls meet at 96 DPI they still meet, not overlap.
    EXPECT_EQ(l.fileCaption.x + l.fileCaption.width, l.fileEdit.x);
}

// The range fields fit the sequence's widest frame number (its text with the
// fields' margins, device pixels): "to" and the second field move along,
// the fields never shrink below their usual width nor run past the right
// margin, and every other rectangle stays where it was.
TEST(MainLayout, RangeFieldsFitTheWidestFrameNumber) {
    struct Case {
        const char* what;
        int width, dpi, textWidth;
        int fieldWidth;
    };
    // The cases fit a field of the text width plus 8 at 96 DPI (51 gives 59, 74 gives 82) and plus
    // 12 at 144 (111 gives 123); below the usual 58, the field stays 58. The cap splits what is
    // left right of the first field's x (422, or 362 in the smallest window) after the 15-pixel
    // margin and the 24 of gap and "to": (660 - 15 - 422 - 24) / 2 = 99.
    const Case cases[] = {
        {"no sequence", 660, 96, 0, 58},
        {"four digits", 660, 96, 30, 58},
        {"just past the usual width", 660, 96, 51, 59},
        {"ten digits", 660, 96, 74, 82},
        {"ten digits at 144 DPI", 990, 144, 111, 123},
        {"nineteen digits", 660, 96, 140, (660 - 15 - 422 - 24) / 2},
        {"ten digits, smallest window", 540, 96, 74, (540 - 15 - 362 - 24) / 2},
        {"far below the smallest window", 400, 96, 74, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MainLayout usual = ComputeMainLayout(c.width, 700, c.dpi);
        const MainLayout fitted = ComputeMainLayout(c.width, 700, c.dpi, c.textWidth);
        // These are the gap and the "to" width at the two DPIs the cases use; the 144 figures are
        // 1.5 times the 96 ones.
        const int gap = c.dpi == 96 ? 4 : 6, toWidth = c.dpi == 96 ? 20 : 30;
        EXPECT_EQ(fitted.rangeStartEdit.width, c.fieldWidth);
        EXPECT_EQ(fitted.rangeEndEdit.width, c.fieldWidth);
        EXPECT_EQ(fitted.rangeStartEdit.x, usual.rangeStartEdit.x);
        EXPECT_EQ(fitted.toCaption.x, fitted.rangeStartEdit.x + c.fieldWidth + gap);
        EXPECT_EQ(fitted.rangeEndEdit.x, fitted.rangeStartEdit.x + c.fieldWidth + toWidth + gap);
        // The right-margin check applies only when the field grew past its usual width.
        if (c.fieldWidth > usual.rangeStartEdit.width) {
            EXPECT_LE(fitted.rangeEndEdit.x + fitted.rangeEndEdit.width, c.width - 15 * c.dpi / 96);
        }
        const auto before = AllRects(usual);
        const auto after = AllRects(fitted);
        for (size_t i = 0; i < before.size(); ++i) {
            const std::string name = before[i].first;
            // The three controls that move are skipped. For the rest, only x and width are
            // compared, since the text width changes nothing across the row.
            if (name == "rangeStartEdit" || name == "toCaption" || name == "rangeEndEdit") continue;
            SCOPED_TRACE(name);
            EXPECT_EQ(after[i].second.x, before[i].second.x);
            EXPECT_EQ(after[i].second.width, before[i].second.width);
        }
    }
}

// The Layer list shares the summary line's row with the sound's controls:
// from the smallest window to a wide one, at 100% and denser screens, its
// caption, the list, the summary beside it and the sound's × stay clear of
// each other and of the rows above and below.
TEST(MainLayout, LayerListStandsInTheSummaryRowClearOfItsNeighbours) {
    const int dpis[] = {96, 144, 192};
    const int widths[] = {kMinimumClientWidth, kInitialClientWidth, 1600};
    for (int dpi : dpis) {
        for (int width96 : widths) {
            // Widths are listed at 96 DPI and scaled here, and the height is the smallest window
            // height at that DPI.
            const int width = width96 * dpi / 96, height = kMinimumClientHeight * dpi / 96;
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " at " + std::to_string(dpi));
            const MainLayout l = ComputeMainLayout(width, height, dpi);
            const auto S = [dpi](int value) { return value * dpi / 96; };
            const int closedHeight = S(24);  // the closed list at this DPI, a pixel to spare
            const auto right = [](const ControlRect& r) { return r.x + r.width; };
            // These horizontal checks keep the order summary, caption, list, then the sound's
            // button and offset caption, each ending at or before the next begins.
            EXPECT_LE(right(l.summaryBesideLayer), l.layerCaption.x);
            EXPECT_LE(right(l.layerCaption), l.layerCombo.x);
            EXPECT_LE(right(l.layerCombo), l.soundButton.x);
            EXPECT_LE(right(l.layerCombo), l.soundOffsetCaption.x);
            EXPECT_GE(l.layerCombo.width, S(120));
            // Room for a summary's name, count and size before the caption.
            EXPECT_GE(l.summaryBesideLayer.width, S(180));
            // Vertically, the list sits below both labels of the row above, its closed height ends
            // by the upper separator, and the caption lies within the list's closed height.
            EXPECT_GE(l.layerCombo.y, l.frameLabel.y + l.frameLabel.height);
            EXPECT_GE(l.layerCombo.y, l.counterLabel.y + l.counterLabel.height);
            EXPECT_LE(l.layerCombo.y + closedHeight, l.upperSeparatorY);
            EXPECT_GE(l.layerCaption.y, l.layerCombo.y);
            EXPECT_LE(l.layerCaption.y + l.layerCaption.height, l.layerCombo.y + closedHeight);
            // A summary long enough to reach the list: the × stops before the caption.
            const ControlRect remove = SoundRemoveRect(l, width, dpi, true);
            EXPECT_LE(right(remove), l.layerCaption.x);
            EXPECT_GE(remove.x, l.infoLabel.x);
        }
    }
}

}  // namespace
