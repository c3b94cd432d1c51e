// Colour management in the Linux kadrix: EXR frames written here, exported
// through a config or a LUT written here, and the video's decoded pixels
// held against the colour library's own answer for the same values.
#include <gtest/gtest.h>

#include <OpenColorIO/OpenColorIO.h>
#include <OpenEXR/ImfRgbaFile.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace OCIO = OCIO_NAMESPACE;

#include "tests/cli/ShellRun.h"

namespace {

using Rgb = std::array<float, 3>;

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// kadrix with these words, without an OCIO variable from the machine.
Ran RunKadrix(const std::vector<std::string>& words) {
    std::string command = "env -u OCIO " + Quoted(Env("KADRIX_CLI"));
    for (const std::string& word : words) command += " " + Quoted(word);
    return RunShell(command);
}

// Bars 16 pixels wide, 16 high, in these linear colours; two frames.
const int kBar = 16;

std::string WriteBars(const std::string& folder, const std::vector<Rgb>& bars) {
    const int width = kBar * static_cast<int>(bars.size());
    std::vector<Imf::Rgba> pixels(static_cast<size_t>(width) * kBar);
    for (int y = 0; y < kBar; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb& c = bars[static_cast<size_t>(x / kBar)];
            pixels[static_cast<size_t>(y * width + x)] = Imf::Rgba(c[0], c[1], c[2], 1.0f);
        }
    for (const char* name : {"/bars_0001.exr", "/bars_0002.exr"}) {
        Imf::RgbaOutputFile file((folder + name).c_str(), width, kBar, Imf::WRITE_RGB);
        file.setFrameBuffer(pixels.data(), 1, static_cast<size_t>(width));
        file.writePixels(kBar);
    }
    return folder + "/bars_0001.exr";
}

// The first frame's bar centres as 8-bit RGB, decoded with the matrix and
// range the video is tagged with.
std::vector<std::array<int, 3>> DecodedBars(const std::string& video, size_t bars) {
    const Ran decoded = RunShell("ffmpeg -v error -i " + Quoted(video) +
                                 " -frames:v 1 -vf scale=in_color_matrix=bt709:in_range=tv:flags=accurate_rnd,"
                                 "format=rgb24 -f rawvideo - 2>/dev/null");
    std::vector<std::array<int, 3>> centres;
    const size_t width = kBar * bars;
    if (decoded.out.size() < width * kBar * 3) return centres;
    for (size_t bar = 0; bar < bars; ++bar) {
        const size_t at = ((kBar / 2) * width + bar * kBar + kBar / 2) * 3;
        centres.push_back({static_cast<unsigned char>(decoded.out[at]), static_cast<unsigned char>(decoded.out[at + 1]),
                           static_cast<unsigned char>(decoded.out[at + 2])});
    }
    return centres;
}

// A space by the AP1 -> Rec.709 matrix (ACEScg-like primaries, the scene
// reference being linear Rec.709) and a display whose view is a 2.2
// exponent; a second view goes through a .cube beside the config.
const char kConfig[] = R"(ocio_profile_version: 2
search_path: .
roles:
  scene_linear: ACEScg
  default: ACEScg
file_rules:
  - !<Rule> {name: Default, colorspace: default}
displays:
  Monitor:
    - !<View> {name: Gamma, colorspace: gamma22}
    - !<View> {name: Swapped, colorspace: swapped}
colorspaces:
  - !<ColorSpace>
    name: ACEScg
    to_scene_reference: !<MatrixTransform> {matrix: [1.70505, -0.62179, -0.08326, 0, -0.13026, 1.14080, -0.01055, 0, -0.02400, -0.12897, 1.15297, 0, 0, 0, 0, 1]}
  - !<ColorSpace>
    name: Linear Rec.709
  - !<ColorSpace>
    name: gamma22
    from_scene_reference: !<ExponentTransform> {value: [2.2, 2.2, 2.2, 1], direction: inverse}
  - !<ColorSpace>
    name: swapped
    from_scene_reference: !<FileTransform> {src: swap.cube, interpolation: linear}
)";

// Red and green change places.
const char kSwapCube[] = "LUT_3D_SIZE 2\n0 0 0\n0 1 0\n1 0 0\n1 1 0\n0 0 1\n0 1 1\n1 0 1\n1 1 1\n";

// The colour library's own display values for a colour, as 8 bits.
std::array<int, 3> LibraryAnswer(const std::string& config, const char* space, const char* display,
                                 const char* view, const Rgb& colour) {
    const OCIO::ConstConfigRcPtr loaded = OCIO::Config::CreateFromFile(config.c_str());
    OCIO::DisplayViewTransformRcPtr transform = OCIO::DisplayViewTransform::Create();
    transform->setSrc(space);
    transform->setDisplay(display);
    transform->setView(view);
    float rgb[3] = {colour[0], colour[1], colour[2]};
    loaded->getProcessor(transform)->getDefaultCPUProcessor()->applyRGB(rgb);
    std::array<int, 3> levels;
    for (int c = 0; c < 3; ++c) levels[c] = static_cast<int>(std::lround(std::min(std::max(rgb[c], 0.0f), 1.0f) * 255));
    return levels;
}

std::string Shown(const std::array<int, 3>& c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

TEST(ColourExport, TheVideoIsTheLibrarysViewOfTheFrames) {
    const std::string folder = FreshFolder("colour-view");
    WriteText(folder + "/show.ocio", kConfig);
    WriteText(folder + "/swap.cube", kSwapCube);
    // Half values: a mid colour, grey, one above 1 and a saturated one.
    const std::vector<Rgb> bars = {{0.5f, 0.25f, 0.125f}, {0.18f, 0.18f, 0.18f}, {1.5f, 0.5f, 0.0625f},
                                   {0.03125f, 0.625f, 0.25f}};
    const std::string first = WriteBars(folder, bars);
    const struct {
        const char* codec;
        const char* pixelFormat;
    } cases[] = {{"h264", "yuv420p"}, {"h265", "yuv420p10le"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codec);
        const std::string video = folder + "/" + c.codec + ".mp4";
        const Ran ran = RunKadrix({first, "-o", video, "--codec", c.codec, "--ocio", folder + "/show.ocio",
                                   "--input-space", "ACEScg", "--display", "Monitor", "--view", "Gamma"});
        ASSERT_EQ(ran.exitCode, 0) << ran.out;
        const std::vector<std::array<int, 3>> made = DecodedBars(video, bars.size());
        ASSERT_EQ(made.size(), bars.size());
        for (size_t i = 0; i < bars.size(); ++i) {
            const std::array<int, 3> expected =
                LibraryAnswer(folder + "/show.ocio", "ACEScg", "Monitor", "Gamma", bars[i]);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(made[i][k], expected[k], 2) << "bar " << i << ": " << Shown(made[i]) << " made, "
                                                        << Shown(expected) << " from the library";
        }
        const Ran probe = RunShell("ffprobe -v error -select_streams v:0 -show_entries stream=pix_fmt -of csv=p=0 " +
                                   Quoted(video));
        EXPECT_EQ(probe.out, std::string(c.pixelFormat) + "\n");
    }
    // The defaults the config gives are the ones used, and said.
    const Ran dry = RunKadrix({first, "-o", folder + "/d.mp4", "--ocio", folder + "/show.ocio", "--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.out;
    EXPECT_NE(dry.out.find("#   input space: ACEScg\n#   display: Monitor\n#   view: Gamma\n"), std::string::npos)
        << dry.out;
}

// A LUT that swaps red and green swaps a red and a green bar, given alone
// (after the sRGB curve) or inside a config's view.
TEST(ColourExport, ASwappingLutSwapsTheBars) {
    const std::string folder = FreshFolder("colour-lut");
    WriteText(folder + "/show.ocio", kConfig);
    WriteText(folder + "/swap.cube", kSwapCube);
    const std::string first = WriteBars(folder, {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}});
    const std::vector<std::vector<std::string>> cases = {
        {"--lut", folder + "/swap.cube"},
        {"--ocio", folder + "/show.ocio", "--input-space", "Linear Rec.709", "--view", "Swapped"},
    };
    for (const std::vector<std::string>& options : cases) {
        SCOPED_TRACE(options.front());
        std::vector<std::string> words = {first, "-o", folder + "/swapped.mp4"};
        words.insert(words.end(), options.begin(), options.end());
        const Ran ran = RunKadrix(words);
        ASSERT_EQ(ran.exitCode, 0) << ran.out;
        const std::vector<std::array<int, 3>> made = DecodedBars(folder + "/swapped.mp4", 2);
        ASSERT_EQ(made.size(), 2u);
        EXPECT_LT(made[0][0], 20) << Shown(made[0]);
        EXPECT_GT(made[0][1], 230) << Shown(made[0]);
        EXPECT_GT(made[1][0], 230) << Shown(made[1]);
        EXPECT_LT(made[1][1], 20) << Shown(made[1]);
    }
}

// What cannot be used is refused before anything starts, with the reason,
// and the output already there is left as it was.
TEST(ColourExport, UnusableSettingsAreRefusedWithTheirReason) {
    const std::string folder = FreshFolder("colour-refused");
    WriteText(folder + "/show.ocio", kConfig);
    WriteText(folder + "/broken.ocio", "ocio_profile_version: 2\ncolorspaces: [\n");
    std::string lost = kConfig;
    lost.replace(lost.find("swap.cube"), 9, "gone.cube");
    WriteText(folder + "/lost.ocio", lost);
    const std::string first = WriteBars(folder, {{0.5f, 0.5f, 0.5f}});
    EXPECT_EQ(std::system(("ffmpeg -v error -f lavfi -i color=gray:s=16x16 -frames:v 2 -start_number 1 " +
                           Quoted(folder + "/png_%04d.png")).c_str()), 0);
    const std::string config = folder + "/show.ocio";
    const struct {
        std::vector<std::string> words;
        std::string reason;
    } cases[] = {
        {{first, "--ocio", folder + "/broken.ocio"}, "broken.ocio cannot be used: Error: Loading the OCIO profile"},
        {{first, "--ocio", folder + "/none.ocio"}, "none.ocio cannot be used: Error could not read"},
        {{first, "--ocio", config, "--input-space", "ACES2065"},
         "has no colour space \"ACES2065\"; its spaces are \"ACEScg\", \"Linear Rec.709\", \"gamma22\", \"swapped\""},
        {{first, "--ocio", config, "--display", "Cinema"}, "has no display \"Cinema\"; its displays are \"Monitor\""},
        {{first, "--ocio", config, "--view", "Log"},
         "display \"Monitor\" has no view \"Log\"; its views are \"Gamma\", \"Swapped\""},
        {{first, "--lut", folder + "/none.cube"}, "none.cube' could not be located"},
        {{first, "--ocio", folder + "/lost.ocio", "--view", "Swapped"}, "'gone.cube' could not be located"},
        {{first, "--display", "Monitor"}, "need a colour config"},
        {{folder + "/png_0001.png", "--ocio", config}, "Colour management needs an EXR sequence here"},
    };
    const std::string output = folder + "/kept.mp4";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        WriteText(output, "kept");
        std::vector<std::string> words = c.words;
        words.insert(words.end(), {"-o", output});
        const Ran ran = RunKadrix(words);
        EXPECT_EQ(ran.exitCode, 2) << ran.out;
        EXPECT_NE(ran.out.find(c.reason), std::string::npos) << ran.out;
        EXPECT_EQ(ReadAll(output), "kept");
    }
}

// Without colour settings and without OCIO, the pictures go as they always
// did: the same command, no colour line, 8 bits.
TEST(ColourExport, NoSettingsLeaveTheExportAsItWas) {
    const std::string folder = FreshFolder("colour-none");
    const std::string first = WriteBars(folder, {{0.5f, 0.25f, 0.125f}});
    const Ran dry = RunKadrix({first, "-o", folder + "/v.mp4", "--codec", "h265", "--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.out;
    EXPECT_EQ(dry.out.find("# colour"), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("-pix_fmt yuv420p -c:v libx265"), std::string::npos) << dry.out;
    // A config named by OCIO alone leaves 8-bit frames to FFmpeg as ever.
    WriteText(folder + "/show.ocio", kConfig);
    EXPECT_EQ(std::system(("ffmpeg -v error -f lavfi -i color=gray:s=16x16 -frames:v 2 -start_number 1 " +
                           Quoted(folder + "/png_%04d.png")).c_str()), 0);
    const Ran png = RunShell("OCIO=" + Quoted(folder + "/show.ocio") + " " + Quoted(Env("KADRIX_CLI")) + " " +
                             Quoted(folder + "/png_0001.png") + " -o " + Quoted(folder + "/png.mp4"));
    EXPECT_EQ(png.exitCode, 0) << png.out;
}

}  // namespace
