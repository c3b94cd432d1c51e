#include "colour/ColourTransform.h"

#include <OpenColorIO/OpenColorIO.h>

#include "export/Utf8Text.h"
#include "view/ExrDecode.h"

namespace OCIO = OCIO_NAMESPACE;

struct ColourTransform::Processor {
    OCIO::ConstCPUProcessorRcPtr cpu;
};

namespace {

OCIO::FileTransformRcPtr LutTransform(const std::wstring& path) {
    OCIO::FileTransformRcPtr lut = OCIO::FileTransform::Create();
    lut->setSrc(Utf8FromWide(path).c_str());
    lut->setInterpolation(OCIO::INTERP_BEST);
    return lut;
}

// Without a config the pictures are what they are today, sRGB-encoded and
// clipped to 0..1, and the LUT takes them from there, as a show LUT made for
// sRGB pictures expects.
OCIO::GroupTransformRcPtr TodaysConversionThenLut(const std::wstring& lutPath) {
    OCIO::GroupTransformRcPtr group = OCIO::GroupTransform::Create();
    OCIO::ExponentWithLinearTransformRcPtr curve = OCIO::ExponentWithLinearTransform::Create();
    const double gamma[4] = {2.4, 2.4, 2.4, 1.0};
    const double offset[4] = {0.055, 0.055, 0.055, 0.0};
    curve->setGamma(gamma);
    curve->setOffset(offset);
    // The library's forward direction decodes; the pictures are encoded.
    curve->setDirection(OCIO::TRANSFORM_DIR_INVERSE);
    group->appendTransform(curve);
    OCIO::RangeTransformRcPtr clip = OCIO::RangeTransform::Create();
    clip->setMinInValue(0.0);
    clip->setMaxInValue(1.0);
    clip->setMinOutValue(0.0);
    clip->setMaxOutValue(1.0);
    group->appendTransform(clip);
    group->appendTransform(LutTransform(lutPath));
    return group;
}

}  // namespace

std::shared_ptr<const ColourTransform> ColourTransform::Build(const ColourSettings& settings, std::wstring& problem) {
    try {
        OCIO::ConstConfigRcPtr config;
        OCIO::ConstProcessorRcPtr processor;
        if (settings.configPath.empty()) {
            config = OCIO::Config::CreateRaw();
            processor = config->getProcessor(TodaysConversionThenLut(settings.lutPath));
        } else {
            config = OCIO::Config::CreateFromFile(Utf8FromWide(settings.configPath).c_str());
            OCIO::DisplayViewTransformRcPtr view = OCIO::DisplayViewTransform::Create();
            view->setSrc(Utf8FromWide(settings.inputSpace).c_str());
            view->setDisplay(Utf8FromWide(settings.display).c_str());
            view->setView(Utf8FromWide(settings.view).c_str());
            OCIO::GroupTransformRcPtr group = OCIO::GroupTransform::Create();
            group->appendTransform(view);
            // The show LUT takes the display's values, the same place it has
            // without a config, so one LUT file means one look either way.
            if (!settings.lutPath.empty()) group->appendTransform(LutTransform(settings.lutPath));
            processor = config->getProcessor(group);
        }
        auto held = std::make_shared<Processor>();
        held->cpu = processor->getOptimizedCPUProcessor(OCIO::OPTIMIZATION_DEFAULT);
        return std::make_shared<const ColourTransform>(std::move(held));
    } catch (const OCIO::Exception& error) {
        problem = WideFromUtf8(error.what());
        return nullptr;
    }
}

void ColourTransform::Apply(float* rgba, size_t pixels) const {
    if (pixels == 0) return;
    OCIO::PackedImageDesc image(rgba, static_cast<long>(pixels), 1, 4);
    processor_->cpu->apply(image);
}

ExrPicture TransformedPicture(ExrLinearPicture linear, const ColourTransform& transform) {
    ExrPicture picture;
    picture.problem = linear.problem;
    picture.damaged = linear.damaged;
    if (!linear.Read()) return picture;
    picture.width = linear.width;
    picture.height = linear.height;
    picture.hasAlpha = linear.hasAlpha;
    std::vector<float>& values = linear.rgba;
    transform.Apply(values.data(), values.size() / 4);
    picture.rgba.resize(values.size());
    // The transform's values are the display's already: no curve here.
    for (size_t i = 0; i < values.size(); ++i) picture.rgba[i] = ExrSixteen(values[i], false);
    return picture;
}
