#pragma once
#include <string>
#include <vector>

// Choosing among the layers an EXR frame offers, by the full names ExrLayers
// (view/ExrPicture.h) gives them, in the file's order.

// The layer the reader shows when none is named: the plain R, G, B (a layer
// without a name); else the first one whose last part is Combined, beauty,
// rgba or RGBA (ViewLayer.Combined); else the first. -1 for no layers.
int DefaultLayerIndex(const std::vector<std::string>& layers);

// The position of name among layers, compared exactly; -1 when absent.
int LayerIndex(const std::vector<std::string>& layers, const std::string& name);

// What a list shows for a layer: its name, or for the plain channels, which
// have none, "RGBA".
std::string ShownLayerName(const std::string& layer);
