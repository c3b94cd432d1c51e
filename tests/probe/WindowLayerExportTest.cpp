// The video tests/e2e/LayerListTest.cpp exported through the window after
// picking ViewLayer.Depth of the four layered frames: every frame is the
// depth layer's picture as the program reads it, not the Combined one.
#include <gtest/gtest.h>

#include "LayerPictures.h"

namespace {

TEST(WindowLayerExport, TheVideoShowsThePickedLayer) {
    ASSERT_FALSE(LayerFramesFolder().empty()) << "KADRIX_LAYER_FRAMES is not set: run through ctest";
    ExpectVideoShowsLayer(VideoPath("layer_depth.mp4"), LayerFramesFolder() + "/layers_0001.exr", "ViewLayer.Depth",
                          "ViewLayer.Combined", 4);
}

}  // namespace
