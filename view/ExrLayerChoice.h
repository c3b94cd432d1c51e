#pragma once
#include <string>
#include <vector>

// Which channels of an OpenEXR file make a picture, from their names alone.
//
// A layer is the channels of one part that share a name up to their last dot
// ("ViewLayer.Combined.R" belongs to "ViewLayer.Combined"), offering red,
// green and blue, or a luminance Y. Its full name, as the window and
// `kadrix --layer` show it:
//  - in a single-part file, that shared prefix; the channels without one
//    (plain R, G, B, A or Y) are named "RGBA", or "Y" when they hold only
//    a luminance;
//  - in a multi-part file, the part's name, then a dot and the prefix when
//    there is one: the plain channels of a part "beauty" are "beauty", its
//    "diffuse.R..." are "beauty.diffuse". A part without a name is "part N",
//    counting from 1.
// The plain channels also take the names FFmpeg takes for them: X or U for
// red, V for green, Z or W for blue, so that such a file shows as it always
// has. A Y among coloured channels is green only when the layer has no G.

struct ExrPartChannels {
    std::string partName;                // empty in a single-part file
    std::vector<std::string> channels;   // the part's channels by name, in the file's order
    bool deep = false;                   // a part of deep pixels offers no layer
};

struct ExrLayer {
    std::string name;
    int part = 0;
    // Indexes into the part's channels; -1 where the layer has none. A
    // luminance layer has y and no red, green or blue.
    int red = -1, green = -1, blue = -1, alpha = -1, y = -1;
    // The layer also has chroma (RY/BY) beside its Y: a colour picture that
    // must not be shown grey.
    bool chroma = false;
    // Made of channels without a prefix (a part's own R, G, B).
    bool plain = false;

    bool Colour() const { return red >= 0 && green >= 0 && blue >= 0; }
};

// Every layer of the parts, in the file's order (part by part, each part's
// in the order its channels first name them).
std::vector<ExrLayer> ExrLayersOf(const std::vector<ExrPartChannels>& parts);

// The layer a file shows when none is named, as an index into layers; -1
// when there is none. In order: the plain R, G and B (of the first part
// that has them); else a layer named Combined, beauty, rgba or RGBA after
// any prefix ("ViewLayer.Combined"); else the first with R, G and B; else
// the first with a Y.
int DefaultExrLayer(const std::vector<ExrLayer>& layers);
