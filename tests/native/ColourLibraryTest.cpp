// The colour management library as the program uses it: a config read from a
// file, an optimised CPU processor for a display and view, and a 3D LUT from
// a .cube file. The numbers are worked out by hand, so a library built or
// linked wrongly (another version's defaults, a broken file reader) shows.
#include <gtest/gtest.h>

#include <OpenColorIO/OpenColorIO.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace OCIO = OCIO_NAMESPACE;

namespace {

std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "kadrix-colour-library";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// "mixed" reaches the scene's linear space through a matrix; the display's
// one view encodes linear light with a square root.
const char kConfig[] = R"(ocio_profile_version: 2
roles:
  default: linear
  scene_linear: linear
displays:
  screen:
    - !<View> {name: root, colorspace: root-encoded}
colorspaces:
  - !<ColorSpace>
    name: linear
  - !<ColorSpace>
    name: mixed
    to_scene_reference: !<MatrixTransform> {matrix: [0.5, 0.25, 0.25, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1]}
  - !<ColorSpace>
    name: root-encoded
    from_scene_reference: !<ExponentTransform> {value: [0.5, 0.5, 0.5, 1]}
)";

TEST(ColourLibrary, ConfigFromFileMapsThroughMatrixAndExponentToTheView) {
    const std::filesystem::path path = WriteFile("config.ocio", kConfig);
    OCIO::ConstConfigRcPtr config = OCIO::Config::CreateFromFile(path.string().c_str());
    config->validate();
    OCIO::ConstCPUProcessorRcPtr cpu =
        config->getProcessor("mixed", "screen", "root", OCIO::TRANSFORM_DIR_FORWARD)
            ->getOptimizedCPUProcessor(OCIO::OPTIMIZATION_DEFAULT);

    float pixels[] = {0.4f, 0.36f, 0.08f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.125f};
    OCIO::PackedImageDesc image(pixels, 3, 1, 3);
    cpu->apply(image);

    // Matrix rows, then the square root of each channel.
    const float expected[] = {std::sqrt(0.2f + 0.09f + 0.02f), std::sqrt(0.36f), std::sqrt(0.16f),
                              0.0f, 0.0f, 0.0f,
                              std::sqrt(0.5f + 0.125f + 0.03125f), std::sqrt(0.5f), std::sqrt(0.25f)};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(pixels[i], expected[i], 1e-4) << "value " << i;
}

TEST(ColourLibrary, CubeFileTransformSwapsRedAndGreen) {
    // Red runs fastest in a .cube file; each entry is the input with red and
    // green exchanged.
    const std::filesystem::path path = WriteFile("swap.cube",
                                                 "LUT_3D_SIZE 2\n"
                                                 "0 0 0\n0 1 0\n1 0 0\n1 1 0\n"
                                                 "0 0 1\n0 1 1\n1 0 1\n1 1 1\n");
    OCIO::FileTransformRcPtr file = OCIO::FileTransform::Create();
    file->setSrc(path.string().c_str());
    file->setInterpolation(OCIO::INTERP_LINEAR);
    OCIO::ConstCPUProcessorRcPtr cpu =
        OCIO::Config::CreateRaw()->getProcessor(file)->getOptimizedCPUProcessor(OCIO::OPTIMIZATION_DEFAULT);

    float pixel[] = {0.2f, 0.7f, 0.5f};
    cpu->applyRGB(pixel);
    EXPECT_NEAR(pixel[0], 0.7f, 1e-5);
    EXPECT_NEAR(pixel[1], 0.2f, 1e-5);
    EXPECT_NEAR(pixel[2], 0.5f, 1e-5);
}

}  // namespace
