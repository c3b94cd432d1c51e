/*
 * Turns the planes DecodeExr yields into 8-bit ARGB pixels, either at the full picture size or
 * resampled into a panel. Decode wraps DecodeExr and moves its failure into a FrameImage.
 * PictureRows then makes one row at a time, filling everything outside the data window with a
 * background. ReadExrFrame writes those rows straight into the frame, while ReadExrFrameFitted
 * hands them to ResampleArgbRows through one reused buffer. Half samples are looked up in two
 * 65536-entry tables built once; other sample types are converted one sample at a time.
 */
#include "view/ExrFrame.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "view/ExrDecode.h"
#include "view/PreviewGeometry.h"
#include "view/PreviewPixels.h"

namespace {

// Every half value's 8 bits, once: colour through the sRGB curve, alpha as it is.
struct EightBitTables {
    std::array<uint8_t, 65536> colour;
    std::array<uint8_t, 65536> alpha;
    EightBitTables() {
        // The flag picks the colour (true) or alpha (false) 16-bit table, the same choice the
        // !alpha argument to ExrSixteen makes for other sample types below.
        const uint16_t* colour16 = ExrHalfSixteen(true);
        const uint16_t* alpha16 = ExrHalfSixteen(false);
        for (uint32_t h = 0; h < 65536; ++h) {
            colour[h] = ExrEightOfSixteen(colour16[h]);
            alpha[h] = ExrEightOfSixteen(alpha16[h]);
        }
    }
};

const EightBitTables& Tables() {
    // A function-local static is built on the first call only, and the language makes that first
    // build happen once even when threads call together.
    static const EightBitTables tables;
    return tables;
}

// The picture's rows, made one at a time from the decoded planes.
class PictureRows {
public:
    explicit PictureRows(const ExrDecoded& decoded)
        : decoded_(decoded), background_(decoded.plane[3] ? 0u : 0xFF000000u) {
        allHalf_ = true;
        // allHalf_ holds only when the R, G and B planes all exist and are Half and the alpha
        // plane is absent or Half; a missing colour plane (k < 3) also sends rows down the general
        // path.
        for (int k = 0; k < 4; ++k)
            if (decoded.plane[k] ? decoded.type[k] != ExrSampleType::Half : k < 3) allHalf_ = false;
    }

    // Row y of the picture, decoded.width pixels.
    void Row(int32_t y, uint32_t* out) const {
        // Rows above or below the data window are all background: with dataTop 10 and dataHeight
        // 100, rows 5 and 110 are filled whole.
        if (y < decoded_.dataTop || y - decoded_.dataTop >= decoded_.dataHeight) {
            std::fill(out, out + decoded_.width, background_);
            return;
        }
        std::fill(out, out + decoded_.dataLeft, background_);
        std::fill(out + decoded_.dataLeft + decoded_.dataWidth, out + decoded_.width, background_);
        // Offset in samples of this row in every plane, whose rows are dataWidth samples long;
        // each path scales it by its sample size.
        const size_t row = static_cast<size_t>(y - decoded_.dataTop) * static_cast<size_t>(decoded_.dataWidth);
        uint32_t* into = out + decoded_.dataLeft;
        const int32_t count = decoded_.dataWidth;
        const EightBitTables& tables = Tables();
        if (allHalf_) {
            // The common case in one pass over the row.
            const uint8_t* colour = tables.colour.data();
            const uint8_t* alphas = tables.alpha.data();
            const uint8_t* r = decoded_.plane[0] + row * 2;
            const uint8_t* g = decoded_.plane[1] + row * 2;
            const uint8_t* b = decoded_.plane[2] + row * 2;
            // Null without an alpha plane, and each pixel then keeps the background's alpha byte.
            const uint8_t* a = decoded_.plane[3] ? decoded_.plane[3] + row * 2 : nullptr;
            for (int32_t x = 0; x < count; ++x) {
                uint16_t hr, hg, hb, ha;
                std::memcpy(&hr, r + static_cast<size_t>(x) * 2, 2);
                std::memcpy(&hg, g + static_cast<size_t>(x) * 2, 2);
                std::memcpy(&hb, b + static_cast<size_t>(x) * 2, 2);
                uint32_t pixel = background_;
                if (a) {
                    std::memcpy(&ha, a + static_cast<size_t>(x) * 2, 2);
                    // Replacing the background is safe here because, with an alpha plane, the
                    // background is 0.
                    pixel = static_cast<uint32_t>(alphas[ha]) << 24;
                }
                into[x] = pixel | static_cast<uint32_t>(colour[hr]) << 16 | static_cast<uint32_t>(colour[hg]) << 8 |
                          colour[hb];
            }
            return;
        }
        // The general path starts from the background and ORs each plane's byte into its place, so
        // a missing colour plane leaves its byte 0.
        for (int32_t x = 0; x < count; ++x) into[x] = background_;
        for (int k = 0; k < 4; ++k) {
            const uint8_t* plane = decoded_.plane[k];
            if (!plane) continue;
            const bool alpha = k == 3;
            // Byte positions: red (k 0) at 16, green at 8, blue at 0, alpha at 24.
            const int shift = alpha ? 24 : 16 - 8 * k;
            const ExrSampleType type = decoded_.type[k];
            if (type == ExrSampleType::Half) {
                const uint8_t* table = alpha ? tables.alpha.data() : tables.colour.data();
                const uint8_t* in = plane + row * 2;
                for (int32_t x = 0; x < count; ++x) {
                    uint16_t h;
                    std::memcpy(&h, in + static_cast<size_t>(x) * 2, 2);
                    into[x] |= static_cast<uint32_t>(table[h]) << shift;
                }
            } else {
                // Samples that are not Half take 4 bytes each, so the row offset is scaled by 4.
                const uint8_t* in = plane + row * 4;
                for (int32_t x = 0; x < count; ++x) {
                    const uint16_t sixteen = ExrSixteen(ExrSampleValue(in, type, static_cast<size_t>(x)), !alpha);
                    into[x] |= static_cast<uint32_t>(ExrEightOfSixteen(sixteen)) << shift;
                }
            }
        }
    }

private:
    // Only a reference: a PictureRows must not outlive the ExrDecoded it was built from, as both
    // readers ensure by keeping the two in one scope.
    const ExrDecoded& decoded_;
    uint32_t background_;
    bool allHalf_;
};

bool Decode(const uint8_t* bytes, size_t size, const std::string& layer, ExrDecoded& decoded, FrameImage& failure) {
    std::wstring problem;
    bool damaged = false;
    if (DecodeExr(bytes, size, layer, decoded, problem, damaged)) return true;
    // Resetting first leaves the failed frame with no size or pixels, only the problem and the
    // damaged flag.
    failure = FrameImage();
    failure.problem = problem;
    failure.damaged = damaged;
    return false;
}

}  // namespace

FrameImage ReadExrFrame(const uint8_t* bytes, size_t size, const std::string& layer) {
    ExrDecoded decoded;
    FrameImage frame;
    if (!Decode(bytes, size, layer, decoded, frame)) return frame;
    const PictureRows rows(decoded);
    frame.width = frame.imageWidth = decoded.width;
    frame.height = frame.imageHeight = decoded.height;
    // Multiplied as size_t so that large sizes do not overflow int32_t.
    frame.argb.resize(static_cast<size_t>(decoded.width) * static_cast<size_t>(decoded.height));
    for (int32_t y = 0; y < decoded.height; ++y)
        rows.Row(y, &frame.argb[static_cast<size_t>(y) * static_cast<size_t>(decoded.width)]);
    return frame;
}

FrameImage ReadExrFrameFitted(const uint8_t* bytes, size_t size, int32_t panelWidth, int32_t panelHeight,
                              bool dropAlpha, const std::string& layer) {
    ExrDecoded decoded;
    FrameImage frame;
    if (!Decode(bytes, size, layer, decoded, frame)) return frame;
    const PictureRows rows(decoded);
    frame.imageWidth = decoded.width;
    frame.imageHeight = decoded.height;
    const PixelRect fit = FitImageInPanel(static_cast<uint32_t>(decoded.width), static_cast<uint32_t>(decoded.height),
                                          panelWidth, panelHeight);
    // No room in the panel gives a frame with the image size but no pixels and no problem.
    if (fit.width <= 0 || fit.height <= 0) return frame;
    // One row buffer serves every call: each call overwrites it, so the pointer returned holds row
    // y only until the next call.
    std::vector<uint32_t> row(static_cast<size_t>(decoded.width));
    frame.argb = ResampleArgbRows(
        [&](int32_t y) {
            rows.Row(y, row.data());
            return static_cast<const uint32_t*>(row.data());
        },
        decoded.width, decoded.height, fit.width, fit.height, dropAlpha);
    frame.width = fit.width;
    frame.height = fit.height;
    return frame;
}
