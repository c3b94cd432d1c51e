#include "export/ExrLayerNames.h"

namespace {

// The names renderers give the finished picture among their passes.
bool IsBeautyName(const std::string& layer) {
    const size_t dot = layer.rfind('.');
    const std::string last = dot == std::string::npos ? layer : layer.substr(dot + 1);
    return last == "Combined" || last == "beauty" || last == "rgba" || last == "RGBA";
}

}  // namespace

int DefaultLayerIndex(const std::vector<std::string>& layers) {
    if (layers.empty()) return -1;
    // The reader names a single-part file's plain R, G, B so.
    const int plain = LayerIndex(layers, "RGBA");
    if (plain >= 0) return plain;
    for (size_t i = 0; i < layers.size(); ++i) {
        if (IsBeautyName(layers[i])) return static_cast<int>(i);
    }
    return 0;
}

int LayerIndex(const std::vector<std::string>& layers, const std::string& name) {
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i] == name) return static_cast<int>(i);
    }
    return -1;
}
