/*
 * Converts between UTF-8 bytes and wide text. With escaping on, each byte that starts no valid
 * sequence becomes a wide value in 0xDC80..0xDCFF and is written back as that same byte, so bytes
 * to wide to bytes gives the bytes unchanged; with it off, such bytes become U+FFFD.
 */
#include "posix/Utf8Codec.h"

#include <cstdint>

namespace {

const wchar_t kReplacement = 0xFFFD;
const wchar_t kEscapeBase = 0xDC00;  // + a byte of 0x80..0xFF

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid sequence starting at bytes[0], or 0. Overlong forms,
// surrogates and values above U+10FFFF are invalid, so every code point has
// exactly one spelling and an escaped byte can never be mistaken for text.
size_t ValidSequenceLength(const unsigned char* bytes, size_t available) {
    const unsigned char lead = bytes[0];
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 needs a second byte of A0 or more, ruling out overlong forms; ED caps it at 9F,
        // refusing the surrogates U+D800..U+DFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 needs 90 or more against overlong forms, and F4 at most 8F, so nothing passes
        // U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // 80..C1 (continuations and overlong two-byte leads) and F5..FF start nothing.
        return 0;
    }
    if (available < length) return 0;
    if (bytes[1] < low || bytes[1] > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (!IsContinuation(bytes[i])) return 0;
    }
    return length;
}

wchar_t CodePoint(const unsigned char* bytes, size_t length) {
    if (length == 1) return bytes[0];
    // The lead keeps its low 7 - length bits, so C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    uint32_t value = bytes[0] & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) value = (value << 6) | (bytes[i] & 0x3F);
    return static_cast<wchar_t>(value);
}

void AppendEncoded(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::wstring DecodeUtf8(const char* bytes, size_t size, bool escapeBytes) {
    std::wstring text;
    text.reserve(size);
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < size) {
        const size_t length = ValidSequenceLength(in + i, size - i);
        if (length == 0) {
            // ASCII is always valid, so an invalid byte here is 0x80 or more and its escape stays
            // within 0xDC80..0xDCFF.
            text += escapeBytes ? static_cast<wchar_t>(kEscapeBase + in[i]) : kReplacement;
            ++i;
        } else {
            text += CodePoint(in + i, length);
            i += length;
        }
    }
    return text;
}

std::string EncodeUtf8(const std::wstring& text, bool escapeBytes) {
    std::string bytes;
    bytes.reserve(text.size());
    for (wchar_t wide : text) {
        const uint32_t c = static_cast<uint32_t>(wide);
        // Escapes are tested first because their range lies in the surrogate block, which the next
        // test would turn into U+FFFD.
        if (escapeBytes && c >= kEscapeBase + 0x80u && c <= kEscapeBase + 0xFFu) {
            bytes += static_cast<char>(c - kEscapeBase);
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            AppendEncoded(bytes, kReplacement);
        } else {
            AppendEncoded(bytes, c);
        }
    }
    return bytes;
}
