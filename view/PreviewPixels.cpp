/*
 * Resamples 32-bit straight-alpha ARGB frames for the preview and lays them over the backing the
 * alpha handling picks. TapsFor turns each axis into per-output-pixel source spans and weights.
 * ResampleArgbRows applies the horizontal taps to each source row, keeping premultiplied float
 * rows in a small ring, then sums those rows with the vertical taps and divides by alpha to get
 * straight colour back. ResampleArgb only turns a strided buffer into a row callback.
 * CompositeOverBacking then either makes every pixel opaque or blends each one that is not fully
 * opaque over black, white or a checkerboard.
 */
#include "view/PreviewPixels.h"

#include <algorithm>
#include <cmath>

#include "export/ExportOptions.h"
#include "view/PreviewGeometry.h"

namespace {

// The source pixels that make up one output pixel along one axis, and their
// weights (summing to 1).
struct Taps {
    // Index of the source pixel that the first weight applies to; the other weights apply to the
    // pixels that follow it in order.
    int32_t first = 0;
    std::vector<float> weights;
};

// Shrinking, each output pixel averages the source pixels it covers, the
// ones at its edges by the part they have in it (an area filter: no
// aliasing, and as few taps as a reduction can have). Enlarging, it blends
// the two nearest source pixels (bilinear).
std::vector<Taps> TapsFor(int32_t sourceSize, int32_t size) {
    std::vector<Taps> all(static_cast<size_t>(size));
    // Above 1 the output is smaller than the source and the area branch runs; at 1 or below the
    // bilinear branch runs.
    const double scale = static_cast<double>(sourceSize) / size;
    for (int32_t i = 0; i < size; ++i) {
        Taps& taps = all[static_cast<size_t>(i)];
        double sum = 0;
        if (scale > 1.0) {
            const double left = i * scale, right = left + scale;
            const int32_t first = static_cast<int32_t>(std::floor(left));
            // The last output pixel's right edge can reach sourceSize, so the span is clamped to
            // stay inside the row.
            const int32_t last = std::min<int32_t>(sourceSize - 1, static_cast<int32_t>(std::ceil(right)) - 1);
            taps.first = first;
            for (int32_t s = first; s <= last; ++s) {
                // The overlap of source pixel s with the output span. Shrinking 10 to 4 gives
                // scale 2.5; pixel 1 covers 2.5..5.0, so pixels 2, 3 and 4 get 0.5, 1 and 1, which
                // normalize to 0.2, 0.4 and 0.4.
                const double w = std::min<double>(s + 1, right) - std::max<double>(s, left);
                taps.weights.push_back(static_cast<float>(std::max(0.0, w)));
                sum += std::max(0.0, w);
            }
        } else {
            // Maps the output pixel's centre into source coordinates. Enlarging 2 to 4, pixel 3
            // lands at 1.25; first is 1, there is no second, and the single weight 0.75 is later
            // normalized to 1.
            const double centre = (i + 0.5) * scale - 0.5;
            const int32_t first = std::clamp<int32_t>(static_cast<int32_t>(std::floor(centre)), 0, sourceSize - 1);
            const int32_t second = std::min(first + 1, sourceSize - 1);
            const double toSecond = std::clamp(centre - first, 0.0, 1.0);
            taps.first = first;
            taps.weights.push_back(static_cast<float>(1.0 - toSecond));
            if (second != first) taps.weights.push_back(static_cast<float>(toSecond));
            // At the last source pixel only the first weight is kept, so the sum is that weight
            // alone and normalizing gives it full weight.
            sum = second != first ? 1.0 : 1.0 - toSecond;
        }
        // Guards the division below: a span with no weight falls back to one full-weight tap at
        // first.
        if (sum <= 0) {
            taps.weights.assign(1, 1.0f);
            continue;
        }
        for (float& w : taps.weights) w = static_cast<float>(w / sum);
    }
    return all;
}

uint8_t Channel(uint32_t argb, int shift) { return static_cast<uint8_t>((argb >> shift) & 0xFFu); }

// Rounds half up and clamps to 0..255, so 254.6 gives 255 and -0.3 gives 0.
uint32_t Clamped(float value) {
    const float rounded = value + 0.5f;
    if (rounded <= 0.0f) return 0;
    if (rounded >= 255.0f) return 255;
    return static_cast<uint32_t>(rounded);
}

}  // namespace

std::vector<uint32_t> ResampleArgb(const uint32_t* source, int32_t sourceWidth, int32_t sourceHeight,
                                   int32_t rowStride, int32_t width, int32_t height, bool dropAlpha) {
    if (!source) return {};
    // Row y starts rowStride pixels after row y-1, so padded or cropped buffers work.
    return ResampleArgbRows([&](int32_t y) { return source + static_cast<ptrdiff_t>(y) * rowStride; }, sourceWidth,
                            sourceHeight, width, height, dropAlpha);
}

std::vector<uint32_t> ResampleArgbRows(const std::function<const uint32_t*(int32_t)>& rowAt, int32_t sourceWidth,
                                       int32_t sourceHeight, int32_t width, int32_t height, bool dropAlpha) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0) return {};
    const std::vector<Taps> across = TapsFor(sourceWidth, width);
    const std::vector<Taps> down = TapsFor(sourceHeight, height);

    // Each source row is shrunk to width once, premultiplied, 4 floats a
    // pixel, into a ring that holds just the rows one output row needs: a
    // full-HD frame would otherwise take 11 MB of floats per decode.
    size_t ringSize = 1;
    // The ring holds as many rows as the widest vertical span, so every row one output row needs
    // fits in it at once.
    for (const Taps& taps : down) ringSize = std::max(ringSize, taps.weights.size());
    const size_t rowFloats = static_cast<size_t>(width) * 4;
    std::vector<float> ring(ringSize * rowFloats);
    std::vector<int32_t> ringRow(ringSize, -1);
    auto shrunkRow = [&](int32_t y) -> const float* {
        const size_t slot = static_cast<size_t>(y) % ringSize;
        float* out = &ring[slot * rowFloats];
        // Consecutive output rows often share source rows, and a row still in its slot is reused
        // instead of being read again.
        if (ringRow[slot] == y) return out;
        ringRow[slot] = y;
        const uint32_t* row = rowAt(y);
        for (int32_t x = 0; x < width; ++x) {
            const Taps& taps = across[static_cast<size_t>(x)];
            float b = 0, g = 0, r = 0, a = 0;
            for (size_t k = 0; k < taps.weights.size(); ++k) {
                const uint32_t p = row[taps.first + static_cast<int32_t>(k)];
                // Each weight is scaled by the pixel's alpha, which premultiplies the colour. With
                // dropAlpha every pixel counts as 255, so the stored colour is averaged as it is.
                const float wa = taps.weights[k] * (dropAlpha ? 255.0f : Channel(p, 24));
                b += wa * Channel(p, 0);
                g += wa * Channel(p, 8);
                r += wa * Channel(p, 16);
                a += wa;
            }
            float* o = out + static_cast<size_t>(x) * 4;
            o[0] = b;
            o[1] = g;
            o[2] = r;
            o[3] = a;
        }
        return out;
    };

    // Down the columns, then back to straight alpha. The rows one output row
    // needs are consecutive and move down with it, so they never meet in the ring.
    std::vector<uint32_t> result(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::vector<float> sums(rowFloats);
    for (int32_t y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        const Taps& taps = down[static_cast<size_t>(y)];
        for (size_t k = 0; k < taps.weights.size(); ++k) {
            const float w = taps.weights[k];
            const float* in = shrunkRow(taps.first + static_cast<int32_t>(k));
            for (size_t i = 0; i < sums.size(); ++i) sums[i] += w * in[i];
        }
        uint32_t* out = &result[static_cast<size_t>(y) * static_cast<size_t>(width)];
        for (int32_t x = 0; x < width; ++x) {
            const float* s = &sums[static_cast<size_t>(x) * 4];
            const float alpha = s[3];
            // A fully clear result has no colour to recover, so it becomes 0.
            if (alpha <= 0.0f) {
                out[x] = 0;
                continue;
            }
            // The weights sum to 1, so the alpha sum is already the averaged alpha. Dividing each
            // colour sum by it undoes the premultiplication.
            out[x] = (Clamped(alpha) << 24) | (Clamped(s[2] / alpha) << 16) | (Clamped(s[1] / alpha) << 8) |
                     Clamped(s[0] / alpha);
        }
    }
    return result;
}

bool DropsAlpha(int32_t alphaIndex) {
    // Every index other than Black, White and Preserve drops alpha.
    return alphaIndex != kAlphaBlack && alphaIndex != kAlphaWhite && alphaIndex != kAlphaPreserve;
}

void CompositeOverBacking(std::vector<uint32_t>& argb, int32_t width, int32_t height, const PreviewBacking& backing) {
    // Returns without change when the size is empty or the buffer is too small for it.
    if (width <= 0 || height <= 0 || argb.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
    if (DropsAlpha(backing.alphaIndex)) {
        // Only the alpha byte is set, so the stored colour shows as it is.
        for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) argb[i] |= 0xFF000000u;
        return;
    }
    const uint32_t solid = backing.alphaIndex == kAlphaBlack ? 0x000000u : 0xFFFFFFu;
    const bool checker = backing.alphaIndex == kAlphaPreserve;
    const int32_t cell = std::max<int32_t>(backing.checkerCell, 1);
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = &argb[static_cast<size_t>(y) * static_cast<size_t>(width)];
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            if (a == 255) continue;
            uint32_t back = solid;
            if (checker) {
                // Cells alternate by cell index. With cell 8, pixel (9,3) is in cell (1,0); the
                // sum is odd, so it gets the mid shade.
                const bool light = ((x / cell) + (y / cell)) % 2 == 0;
                back = (light ? kCheckerLightArgb : kCheckerMidArgb) & 0xFFFFFFu;
            }
            uint32_t blended = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const uint32_t front = (p >> shift) & 0xFFu;
                const uint32_t behind = (back >> shift) & 0xFFu;
                // Integer blend rounded to nearest with +127. For alpha 128 with front 255 over 0,
                // (32640+127)/255 gives 128.
                blended |= ((front * a + behind * (255 - a) + 127) / 255) << shift;
            }
            row[x] = blended;
        }
    }
}
