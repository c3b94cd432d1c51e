#pragma once
#include <string>
#include <vector>

// Choosing among the layers an EXR frame offers, by the full names ExrLayers
// (view/ExrPicture.h) gives them, in the file's order.

// The layer the reader shows when none is named, as far as the names tell
// it: a single-part file's plain channels ("RGBA"); else the first whose
// last part is Combined, beauty, rgba or RGBA ("ViewLayer.Combined", a
// part "beauty"); else the first. -1 for no layers.
int DefaultLayerIndex(const std::vector<std::string>& layers);

// The position of name among layers, compared exactly; -1 when absent.
int LayerIndex(const std::vector<std::string>& layers, const std::string& name);
