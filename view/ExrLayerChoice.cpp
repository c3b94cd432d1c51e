/*
 * Groups a file's channel names into the layers a picture can be made from, and picks the one
 * shown by default. In each part that is not deep, every channel name is split at its last dot
 * into a prefix and a base name. Channels sharing a prefix collect in one Grouping, whose base
 * names fill the red, green, blue, alpha, Y and chroma slots. Each group is then named from its
 * part and prefix and is kept only when it offers R, G and B or a Y. DefaultExrLayer searches the
 * result in a fixed order of preferences.
 */
#include "view/ExrLayerChoice.h"

#include <algorithm>

namespace {

// The plain channels' names as FFmpeg reads them: one or more names per
// component, the first present wins.
bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
    // Exact, case-sensitive comparison against each listed name.
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

struct Grouping {
    std::string prefix;
    ExrLayer layer;
    // A lower rank wins for each component, so R (0) beats X (1), which beats U (2), whatever
    // order the file names them in.
    int rank[3] = {99, 99, 99};  // which of a component's names it took
    int ry = -1, by = -1;
};

// Only a strictly lower rank replaces the slot, so on an equal rank the earlier channel stays.
void Take(int& slot, int& rank, int index, int nameRank) {
    if (nameRank < rank) {
        slot = index;
        rank = nameRank;
    }
}

}  // namespace

std::vector<ExrLayer> ExrLayersOf(const std::vector<ExrPartChannels>& parts) {
    std::vector<ExrLayer> layers;
    const bool multipart = parts.size() > 1;
    for (size_t p = 0; p < parts.size(); ++p) {
        // A skipped deep part still counts in p, so later parts keep their own index and their
        // "part N" number.
        if (parts[p].deep) continue;
        std::vector<Grouping> groups;
        const std::vector<std::string>& channels = parts[p].channels;
        for (size_t c = 0; c < channels.size(); ++c) {
            const std::string& full = channels[c];
            // "ViewLayer.Combined.R" splits into prefix "ViewLayer.Combined" and base "R"; a name
            // with no dot has an empty prefix.
            const size_t dot = full.rfind('.');
            const std::string prefix = dot == std::string::npos ? std::string() : full.substr(0, dot);
            const std::string base = dot == std::string::npos ? full : full.substr(dot + 1);
            // Linear search, keeping groups in the order their channels first appear.
            auto group = std::find_if(groups.begin(), groups.end(), [&](const Grouping& g) { return g.prefix == prefix; });
            if (group == groups.end()) {
                groups.push_back(Grouping());
                group = groups.end() - 1;
                group->prefix = prefix;
                group->layer.part = static_cast<int>(p);
            }
            ExrLayer& layer = group->layer;
            const int index = static_cast<int>(c);
            // Only channels without a prefix may take the alternate names X, U, V, Z and W, so
            // "depth.Z" fills no slot.
            const bool plain = prefix.empty();
            if (base == "R") Take(layer.red, group->rank[0], index, 0);
            else if (plain && IsOneOf(base, {"X", "U"})) Take(layer.red, group->rank[0], index, base == "X" ? 1 : 2);
            else if (base == "G") Take(layer.green, group->rank[1], index, 0);
            else if (plain && base == "V") Take(layer.green, group->rank[1], index, 1);
            else if (base == "B") Take(layer.blue, group->rank[2], index, 0);
            else if (plain && IsOneOf(base, {"Z", "W"})) Take(layer.blue, group->rank[2], index, base == "Z" ? 1 : 2);
            else if (base == "A") layer.alpha = index;
            else if (base == "Y") layer.y = index;
            else if (base == "RY") group->ry = index;
            else if (base == "BY") group->by = index;
        }
        for (Grouping& group : groups) {
            ExrLayer& layer = group.layer;
            // X, Y, Z: the plain Y stands for green where nothing else does.
            if (group.prefix.empty() && layer.green < 0 && layer.red >= 0 && layer.blue >= 0) layer.green = layer.y;
            layer.chroma = group.ry >= 0 || group.by >= 0;
            layer.plain = group.prefix.empty();
            // A group with neither full colour nor a Y is dropped, such as one holding only
            // "depth.Z".
            if (!layer.Colour() && layer.y < 0) continue;
            if (multipart) {
                // An unnamed second part becomes "part 2", and its "diffuse" channels become "part
                // 2.diffuse".
                layer.name = parts[p].partName.empty() ? "part " + std::to_string(p + 1) : parts[p].partName;
                if (!group.prefix.empty()) layer.name += "." + group.prefix;
            } else if (!group.prefix.empty()) {
                layer.name = group.prefix;
            } else {
                layer.name = layer.Colour() ? "RGBA" : "Y";
            }
            layers.push_back(layer);
        }
    }
    return layers;
}

int DefaultExrLayer(const std::vector<ExrLayer>& layers) {
    // Index of the first layer the predicate accepts, or -1.
    auto first = [&](auto&& wanted) {
        const auto it = std::find_if(layers.begin(), layers.end(), wanted);
        return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
    };
    int chosen = first([](const ExrLayer& l) { return l.Colour() && l.plain; });
    if (chosen >= 0) return chosen;
    chosen = first([](const ExrLayer& l) {
        // Only the text after the last dot is compared, so both "ViewLayer.Combined" and a
        // multi-part file's plain layer of a part "beauty" match.
        const size_t dot = l.name.rfind('.');
        const std::string last = dot == std::string::npos ? l.name : l.name.substr(dot + 1);
        return (l.Colour() || l.y >= 0) && IsOneOf(last, {"Combined", "beauty", "rgba", "RGBA"});
    });
    if (chosen >= 0) return chosen;
    chosen = first([](const ExrLayer& l) { return l.Colour(); });
    if (chosen >= 0) return chosen;
    // Still -1 when layers is empty or no layer has colour or a Y.
    return first([](const ExrLayer& l) { return l.y >= 0; });
}
