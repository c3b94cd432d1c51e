#include "view/ExrZipLines.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The predictor stored each byte as its difference from the one before,
// plus 128: a running sum, wrapping at 256, gives the bytes back.
void UndoPredictor(uint8_t* bytes, size_t size) {
    if (size == 0) return;
    size_t i = 1;
    uint8_t last = bytes[0];
#if defined(__SSE2__)
    const __m128i bias = _mm_set1_epi8(static_cast<char>(-128));
    for (; i + 16 <= size; i += 16) {
        __m128i x = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), bias);
        // Each byte plus all before it in the 16, in four steps.
        x = _mm_add_epi8(x, _mm_slli_si128(x, 1));
        x = _mm_add_epi8(x, _mm_slli_si128(x, 2));
        x = _mm_add_epi8(x, _mm_slli_si128(x, 4));
        x = _mm_add_epi8(x, _mm_slli_si128(x, 8));
        x = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(last)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), x);
        last = bytes[i + 15];
    }
#endif
    for (; i < size; ++i) last = bytes[i] = static_cast<uint8_t>(last + bytes[i] - 128);
}

// Samples are stored as all their low bytes, then all their high bytes.
void Interleave(const uint8_t* low, const uint8_t* high, uint8_t* out, size_t samples) {
    size_t k = 0;
#if defined(__SSE2__)
    for (; k + 16 <= samples; k += 16) {
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low + k));
        const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(high + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * k), _mm_unpacklo_epi8(l, h));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * k + 16), _mm_unpackhi_epi8(l, h));
    }
#endif
    for (; k < samples; ++k) {
        out[2 * k] = low[k];
        out[2 * k + 1] = high[k];
    }
}

}  // namespace

ExrZipLines::ExrZipLines() { ready_ = inflateInit(&zip_) == Z_OK; }

ExrZipLines::~ExrZipLines() {
    if (ready_) inflateEnd(&zip_);
    std::free(inflated_);
}

bool ExrZipLines::Expand(const uint8_t* packed, size_t packedSize, int32_t lines, int32_t width, int channels,
                         uint8_t* const rows[], size_t stride) {
    if (!ready_ || lines <= 0 || width <= 0 || channels <= 0) return false;
    const size_t lineSamples = static_cast<size_t>(width) * static_cast<size_t>(channels);
    if (lineSamples > std::numeric_limits<size_t>::max() / 2 / static_cast<size_t>(lines)) return false;
    const size_t size = lineSamples * 2 * static_cast<size_t>(lines);
    if (size > std::numeric_limits<uInt>::max() || packedSize > std::numeric_limits<uInt>::max()) return false;

    const uint8_t* bytes = packed;
    // A chunk that would not shrink is stored as it is, already in order.
    if (packedSize != size) {
        if (capacity_ < size) {
            std::free(inflated_);
            capacity_ = 0;
            inflated_ = static_cast<uint8_t*>(std::malloc(size));
            if (!inflated_) return false;
            capacity_ = size;
        }
        if (inflateReset(&zip_) != Z_OK) return false;
        zip_.next_in = const_cast<Bytef*>(packed);
        zip_.avail_in = static_cast<uInt>(packedSize);
        zip_.next_out = inflated_;
        zip_.avail_out = static_cast<uInt>(size);
        // The stream's own check sum is verified too, as the library does.
        if (inflate(&zip_, Z_FINISH) != Z_STREAM_END || zip_.avail_out != 0) return false;
        UndoPredictor(inflated_, size);
        bytes = inflated_;
    }

    const size_t half = (size + 1) / 2;  // size is even
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    size_t at = 0;  // where the next run of samples starts in the ordered chunk
    for (int32_t l = 0; l < lines; ++l) {
        for (int c = 0; c < channels; ++c, at += rowBytes) {
            if (!rows[c]) continue;
            uint8_t* out = rows[c] + static_cast<size_t>(l) * stride;
            if (bytes == packed)
                std::memcpy(out, bytes + at, rowBytes);
            else
                Interleave(bytes + at / 2, bytes + half + at / 2, out, static_cast<size_t>(width));
        }
    }
    return true;
}
