// The symbols in the windows' texts (▶ ⚙ ✔ │ —) come out as glyphs, not as
// the empty boxes of a face that lacks them, and the captions fit their
// columns. The program asks for "Segoe UI"; what that becomes is up to the
// system it runs on, so the face is checked here as well as the pictures.
#include <algorithm>
#include <vector>

#include "AppTest.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

// The Dark theme (a first run's) colours the two pictures are drawn in.
constexpr uint32_t kBackground = 0x121218;
constexpr uint32_t kText = 0xE6E6EB;
constexpr uint32_t kAccent = 0x0078D4;
constexpr uint32_t kHighlight = 0xFFFFFF;

constexpr wchar_t kSymbols[] = L"\u25B6\u2699\u2714\u2502\u2014\u266A\u00D7";

struct FaceRequest {
    const char* what;
    int height;
    int weight;
};
// The faces the windows create, all "Segoe UI".
constexpr FaceRequest kFaces[] = {
    {"normal", -14, 400}, {"bold", -14, 700}, {"Options heading", -15, 600}, {"popup glyph", -28, 700}};

HFONT CreateSegoeUi(int height, int weight) {
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI");
}

// This test program shares the program's Wine prefix, and so its fonts.
TEST(FontTest, SegoeUiHasEverySymbolTheWindowsDraw) {
    HDC screen = GetDC(nullptr);
    for (const auto& face : kFaces) {
        SCOPED_TRACE(face.what);
        HFONT font = CreateSegoeUi(face.height, face.weight);
        ASSERT_NE(font, nullptr);
        HGDIOBJ previous = SelectObject(screen, font);
        for (const wchar_t* symbol = kSymbols; *symbol; ++symbol) {
            WORD glyph = 0;
            ASSERT_EQ(GetGlyphIndicesW(screen, symbol, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS), 1u);
            EXPECT_NE(glyph, 0xFFFF) << "\"Segoe UI\" has no glyph for U+" << std::hex << static_cast<int>(*symbol);
        }
        SelectObject(screen, previous);
        DeleteObject(font);
    }
    ReleaseDC(nullptr, screen);
}

// A caption wider than its static control wraps, and its second line is cut off.
TEST(FontTest, CaptionsFitTheirColumns) {
    const struct {
        const wchar_t* text;
        int weight;
        int width;
    } captions[] = {{L"Frame Rate", 400, 82}, {L"Quality", 400, 82},   {L"Codec", 400, 82},
                    {L"Preset", 400, 82},     {L"Format", 400, 82},    {L"GPU Accel", 400, 82},
                    {L"Range", 400, 82},      {L"Alpha", 400, 82},     {L"to", 400, 16},
                    {L"Theme", 400, 60},      {L"\u25B6  Export", 700, 95},
                    {L"Show export success popup", 400, 230}};
    HDC screen = GetDC(nullptr);
    for (int weight : {400, 700}) {
        HFONT font = CreateSegoeUi(-14, weight);
        ASSERT_NE(font, nullptr);
        HGDIOBJ previous = SelectObject(screen, font);
        for (const auto& caption : captions) {
            if (caption.weight != weight) continue;
            SIZE size = {};
            ASSERT_TRUE(GetTextExtentPoint32W(screen, caption.text, static_cast<int>(wcslen(caption.text)), &size));
            EXPECT_LE(size.cx, caption.width) << "\"" << Narrow(caption.text) << "\" is wider than its column";
        }
        SelectObject(screen, previous);
        DeleteObject(font);
    }
    ReleaseDC(nullptr, screen);
}

// The pixels of a picture, less margin pixels at each edge, that are nearer
// the ink's colour than the paper's.
class InkMap {
public:
    InkMap(const Screenshot& shot, uint32_t ink, uint32_t paper, int margin = 0)
        : width_(std::max(0, shot.width - 2 * margin)), height_(std::max(0, shot.height - 2 * margin)) {
        const int half = ColourDistance(ink, paper) / 2;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) inked_.push_back(ColourDistance(shot.At(x + margin, y + margin), paper) > half);
        }
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_ && inked_[Index(x, y)]; }

    // Runs of neighbouring columns that hold ink, left to right: glyphs, or
    // glyphs that touch.
    std::vector<std::pair<int, int>> InkedColumns() const {
        std::vector<std::pair<int, int>> runs;  // first and one past the last column
        for (int x = 0; x < width_; ++x) {
            if (!ColumnInked(x)) continue;
            if (!runs.empty() && runs.back().second == x) {
                runs.back().second = x + 1;
            } else {
                runs.push_back({x, x + 1});
            }
        }
        return runs;
    }
    bool ColumnInked(int x) const {
        for (int y = 0; y < height_; ++y) {
            if (At(x, y)) return true;
        }
        return false;
    }
    // Top and one past the bottom of the rows with ink between columns left and right.
    std::pair<int, int> InkedRows(int left, int right) const {
        int top = height_, bottom = 0;
        for (int y = 0; y < height_; ++y) {
            for (int x = left; x < right; ++x) {
                if (At(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
            }
        }
        return {top, bottom};
    }
    int LongestRunDown(int x) const {
        int longest = 0, run = 0;
        for (int y = 0; y < height_; ++y) {
            run = At(x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    }
    // Inked pixels in row y from left to right; and the unbroken run from left.
    int InkedInRow(int y, int left, int right) const {
        int count = 0;
        for (int x = left; x < right; ++x) count += At(x, y) ? 1 : 0;
        return count;
    }
    int RunFrom(int y, int left, int right) const {
        int x = left;
        while (x < right && At(x, y)) ++x;
        return x - left;
    }

    std::string Drawing(int left, int right) const {
        std::string out;
        for (int y = 0; y < height_; ++y) {
            out += "\n  ";
            for (int x = std::max(0, left); x < std::min(width_, right); ++x) out += At(x, y) ? '#' : '.';
        }
        return out;
    }

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x); }

    int width_, height_;
    std::vector<bool> inked_;
};

class GlyphTest : public AppTest {};

TEST_F(GlyphTest, ExportArrowAndSummarySeparatorsAreDrawnAsGlyphs) {
    ASSERT_TRUE(DeleteSettings());
    TempFolder frames;
    ASSERT_TRUE(WriteBarFrames(frames.path, L"shot_", 1, 5, 64, 36));
    auto app = Launch(Quoted(frames / L"shot_0001.png"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    ASSERT_TRUE(app->Settle());

    // ▶ is the first glyph of "▶  Export": a triangle standing on its left
    // edge and pointing right, filled. A missing glyph's box is as wide at
    // the top as in the middle, and hollow or square.
    {
        const Screenshot shot = CaptureClient(app->Control(kExportButton));
        ASSERT_FALSE(shot.Empty());
        KeepScreenshot(shot, L"glyph_export_button");
        // The rounded corners show the window's background.
        const InkMap ink(shot, kHighlight, kAccent, 3);
        const auto runs = ink.InkedColumns();
        ASSERT_GE(runs.size(), 2u) << "no caption on the Export button:" << ink.Drawing(0, ink.Width());
        const auto [left, right] = runs.front();
        const auto [top, bottom] = ink.InkedRows(left, right);
        const int width = right - left, height = bottom - top;
        const std::string drawing = ink.Drawing(left - 1, right + 1);
        ASSERT_GE(width, 5) << drawing;
        ASSERT_GE(height, 5) << drawing;
        EXPECT_GE(ink.LongestRunDown(left), height * 3 / 4) << "no straight left edge" << drawing;
        EXPECT_GE(ink.RunFrom(top + height / 2, left, right), width * 3 / 4) << "not filled across the middle" << drawing;
        for (int y : {top, bottom - 1}) {
            EXPECT_LE(ink.InkedInRow(y, left, right), width / 2) << "not pointed at row " << y << drawing;
        }
        EXPECT_LE(ink.LongestRunDown(right - 1), height / 3) << "no point on the right" << drawing;
    }

    // │ stands alone between two blanks on each side, one line as tall as the
    // text line: taller than any letter, and a few pixels wide at most.
    {
        const std::wstring summary = app->Summary();
        const auto separators = std::count(summary.begin(), summary.end(), L'\u2502');
        ASSERT_GT(separators, 0) << "no separator in the summary \"" << Narrow(summary) << "\"";
        const Screenshot shot = CaptureClient(app->InfoLabel());
        ASSERT_FALSE(shot.Empty());
        KeepScreenshot(shot, L"glyph_summary");
        const InkMap ink(shot, kText, kBackground);
        const auto runs = ink.InkedColumns();
        int lines = 0;
        std::string seen;
        for (const auto& [left, right] : runs) {
            int tallest = 0;
            for (int x = left; x < right; ++x) tallest = std::max(tallest, ink.LongestRunDown(x));
            seen += " " + std::to_string(right - left) + "x" + std::to_string(tallest);
            if (right - left <= 3 && tallest >= 13) ++lines;
        }
        const int last = runs.empty() ? 0 : runs.back().second;
        EXPECT_EQ(lines, separators) << "\"" << Narrow(summary) << "\": ink runs (width x tallest line):" << seen
                                     << ink.Drawing(0, last + 1);
    }
}

}  // namespace
}  // namespace e2e
