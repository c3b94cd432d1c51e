#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "colour/ColourSettings.h"
#include "view/ExrPicture.h"

// The transform settled colour settings ask for, as one optimised CPU
// processor of the colour library: from the input space through the
// display's view (then a show LUT), or today's sRGB curve and clipping then
// the LUT when there is no config. Built once per export and shared by the
// decode workers: applying it changes nothing in it.
class ColourTransform {
public:
    // Null with the library's reason in problem when it cannot be built.
    static std::shared_ptr<const ColourTransform> Build(const ColourSettings& settings, std::wstring& problem);

    // In place, on `pixels` pixels of 4 floats each; alpha passes through.
    void Apply(float* rgba, size_t pixels) const;

    struct Processor;
    explicit ColourTransform(std::shared_ptr<const Processor> processor) : processor_(std::move(processor)) {}

private:
    std::shared_ptr<const Processor> processor_;
};

// A linear picture through the transform, quantised to the 16 bits the
// video is made from as the untransformed path quantises its sRGB values
// (clipped to 0..1, a NaN full). A picture not read stays unread, its
// problem kept.
ExrPicture TransformedPicture(ExrLinearPicture linear, const ColourTransform& transform);
