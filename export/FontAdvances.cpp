/*
 * Reads just enough of a TrueType or OpenType file to give each asked character's advance width.
 * It finds the head, hhea, hmtx and cmap tables in the table directory (the first face's, for a
 * collection), maps each code point to a glyph through cmap's Unicode subtable, and takes that
 * glyph's advance from hmtx. Every number is big-endian and read through Bytes, whose reads past
 * the end give 0. A damaged file therefore ends as a FontAdvances with unitsPerEm 0 or with
 * characters missing.
 */
#include "export/FontAdvances.h"

#include <vector>

namespace {

// Every read is checked against the file's end: a font file is input like
// any other, and a cut-off or foreign file must read as "no font".
struct Bytes {
    const std::string& data;
    bool Has(uint64_t at, uint64_t count) const { return at + count <= data.size(); }
    uint32_t U16(uint64_t at) const {
        // Big-endian, as every font number is; 0 when either byte lies past the end.
        if (!Has(at, 2)) return 0;
        return (static_cast<uint32_t>(static_cast<unsigned char>(data[at])) << 8) |
               static_cast<unsigned char>(data[at + 1]);
    }
    // The two halves are read separately, so a field cut off halfway gives 0 for the missing half
    // instead of reading past the end.
    uint32_t U32(uint64_t at) const { return (U16(at) << 16) | U16(at + 2); }
};

struct Table {
    uint64_t offset = 0;
    uint64_t length = 0;
    bool found = false;
};

// The table count is at face + 4, then come 16-byte records from face + 12 holding tag, checksum,
// offset and length, the offset counted from the file's start. A table whose bytes run past the
// file's end counts as not found.
Table FindTable(const Bytes& bytes, uint64_t face, const char* tag) {
    const uint32_t count = bytes.U16(face + 4);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t record = face + 12 + 16ull * i;
        if (!bytes.Has(record, 16)) break;
        if (bytes.data.compare(record, 4, tag) != 0) continue;
        Table table{bytes.U32(record + 8), bytes.U32(record + 12), true};
        if (!bytes.Has(table.offset, table.length)) return Table();
        return table;
    }
    return Table();
}

// Glyph 0 is the font's "missing" glyph, so 0 means the font lacks it.
uint32_t GlyphInFormat4(const Bytes& bytes, uint64_t at, uint32_t c) {
    // Format 4 holds 16-bit code points only, so anything outside the Basic Multilingual Plane is
    // missing here.
    if (c > 0xFFFF) return 0;
    // The count is stored doubled; four arrays follow one another, each segments entries long:
    // ends, starts (after a 2-byte pad), deltas and range offsets.
    const uint32_t segments = bytes.U16(at + 6) / 2;
    const uint64_t ends = at + 14, starts = ends + 2ull * segments + 2, deltas = starts + 2ull * segments,
                   ranges = deltas + 2ull * segments;
    for (uint32_t s = 0; s < segments; ++s) {
        // Segments are in order of their end, so the first one ending at or after c is the only
        // one that can hold it.
        if (c > bytes.U16(ends + 2ull * s)) continue;
        const uint32_t start = bytes.U16(starts + 2ull * s);
        if (c < start) return 0;
        const uint32_t delta = bytes.U16(deltas + 2ull * s);
        const uint32_t rangeOffset = bytes.U16(ranges + 2ull * s);
        // Delta arithmetic is modulo 65536: with c = 0x41 and delta 0xFFE3, (0x41 + 0xFFE3) &
        // 0xFFFF gives glyph 0x24.
        if (rangeOffset == 0) return (c + delta) & 0xFFFF;
        // A range offset counts in bytes from its own entry in the range-offset array into the
        // glyph array after it.
        const uint64_t place = ranges + 2ull * s + rangeOffset + 2ull * (c - start);
        const uint32_t glyph = bytes.U16(place);
        return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
    }
    return 0;
}

uint32_t GlyphInFormat12(const Bytes& bytes, uint64_t at, uint32_t c) {
    // Groups are 12 bytes each from at + 16: first code point, last code point, glyph of the
    // first. A group 0x4E00..0x9FFF starting at glyph 500 maps 0x4E02 to 502.
    const uint32_t groups = bytes.U32(at + 12);
    for (uint32_t g = 0; g < groups; ++g) {
        const uint64_t group = at + 16 + 12ull * g;
        if (!bytes.Has(group, 12)) break;
        const uint32_t first = bytes.U32(group), last = bytes.U32(group + 4);
        if (c >= first && c <= last) return bytes.U32(group + 8) + (c - first);
    }
    return 0;
}

// The Unicode subtable: the full repertoire (format 12) when there is one,
// else the Basic Multilingual Plane (format 4).
uint64_t UnicodeSubtable(const Bytes& bytes, const Table& cmap, uint32_t& format) {
    uint64_t best = 0;
    format = 0;
    const uint32_t count = bytes.U16(cmap.offset + 2);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t record = cmap.offset + 4 + 8ull * i;
        const uint32_t platform = bytes.U16(record), encoding = bytes.U16(record + 2);
        // Platform 0 in any encoding, or Windows with encoding 1 (BMP) or 10 (full repertoire).
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode) continue;
        const uint64_t at = cmap.offset + bytes.U32(record + 4);
        const uint32_t kind = bytes.U16(at);
        // The first format 12 subtable wins outright; a format 4 one is kept only while nothing
        // has been chosen; other formats are ignored.
        if ((kind == 12 && format != 12) || (kind == 4 && format == 0)) {
            best = at;
            format = kind;
        }
    }
    return best;
}

}  // namespace

std::u32string CodePoints(const std::wstring& text) {
    std::u32string points;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t c = static_cast<uint32_t>(text[i]);
        // A high surrogate followed by a low one is one code point: 0xD83D 0xDE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate, or a 32-bit wchar_t value, passes
        // through unchanged.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            const uint32_t low = static_cast<uint32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                points += static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        points += static_cast<char32_t>(c);
    }
    return points;
}

FontAdvances ReadFontAdvances(const std::string& fileBytes, const std::wstring& characters) {
    FontAdvances font;
    const Bytes bytes{fileBytes};
    uint64_t face = 0;
    // A collection's header lists its faces' directory offsets from byte 12; only the first face
    // is read.
    if (fileBytes.compare(0, 4, "ttcf") == 0) face = bytes.U32(12);
    const Table head = FindTable(bytes, face, "head"), hhea = FindTable(bytes, face, "hhea"),
                hmtx = FindTable(bytes, face, "hmtx"), cmap = FindTable(bytes, face, "cmap");
    if (!head.found || !hhea.found || !hmtx.found || !cmap.found) return font;
    const uint32_t unitsPerEm = bytes.U16(head.offset + 18);
    const uint32_t metrics = bytes.U16(hhea.offset + 34);
    uint32_t format = 0;
    const uint64_t subtable = UnicodeSubtable(bytes, cmap, format);
    // Each long metric is 4 bytes (advance, then left side bearing), so a shorter hmtx cannot hold
    // them all.
    if (unitsPerEm == 0 || metrics == 0 || format == 0 || hmtx.length < 4ull * metrics) return font;
    font.unitsPerEm = unitsPerEm;
    for (char32_t c : CodePoints(characters)) {
        const uint32_t glyph = format == 12 ? GlyphInFormat12(bytes, subtable, c) : GlyphInFormat4(bytes, subtable, c);
        // A character the font lacks gets no entry in widths, which is how HasEveryCharacter finds
        // it.
        if (glyph == 0) continue;
        // Glyphs past the last full metric share its advance.
        const uint32_t metric = glyph < metrics ? glyph : metrics - 1;
        font.widths[c] = bytes.U16(hmtx.offset + 4ull * metric);
    }
    return font;
}

bool HasEveryCharacter(const FontAdvances& font, const std::wstring& characters) {
    // An unreadable font has no characters; a readable one has every character of an empty text.
    if (font.unitsPerEm == 0) return false;
    for (char32_t c : CodePoints(characters)) {
        if (font.widths.count(c) == 0) return false;
    }
    return true;
}
