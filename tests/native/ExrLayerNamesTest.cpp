#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/ExrLayerNames.h"

namespace {

using Names = std::vector<std::string>;

std::string Shown(const Names& names) {
    std::string text;
    for (const std::string& name : names) text += "[" + name + "] ";
    return text;
}

// The row chosen first is the layer the reader shows for an empty name.
TEST(ExrLayerNames, DefaultIsThePlainChannelsThenTheBeautyThenTheFirst) {
    struct Case {
        Names layers;
        int chosen;
    };
    const Case cases[] = {
        {{}, -1},
        // The plain R, G, B win over a beauty layer listed before them.
        {{"ViewLayer.Combined", "RGBA", "ViewLayer.Depth"}, 1},
        {{"ViewLayer.Depth", "ViewLayer.Combined"}, 1},
        {{"diffuse", "specular", "beauty"}, 2},
        {{"Depth", "rgba"}, 1},
        // Parts of a multi-part file: "beauty" and "beauty.diffuse".
        {{"depth", "beauty", "beauty.diffuse"}, 1},
        {{"a.b.c.Combined", "x"}, 0},
        // Only the last part names the pass: a layer in a "Combined" group is not it.
        {{"Depth", "Combined.Depth", "Combined2"}, 0},
        // The first of two beauties.
        {{"Depth", "Left.Combined", "Right.Combined"}, 1},
        // No beauty: the first in the file's order.
        {{"diffuse", "specular"}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultLayerIndex(c.layers), c.chosen) << Shown(c.layers);
}

TEST(ExrLayerNames, LayersAreFoundByTheirWholeExactName) {
    const Names layers = {"ViewLayer.Combined", "ViewLayer.Depth", "RGBA"};
    EXPECT_EQ(LayerIndex(layers, "ViewLayer.Depth"), 1);
    EXPECT_EQ(LayerIndex(layers, "RGBA"), 2);
    EXPECT_EQ(LayerIndex(layers, "Depth"), -1);
    EXPECT_EQ(LayerIndex(layers, "viewlayer.depth"), -1);
    EXPECT_EQ(LayerIndex(layers, ""), -1);
}

}  // namespace
