#pragma once
#include <cstdint>
#include <map>
#include <string>

// How wide a font draws each of some characters, read from the font file
// itself (TrueType or OpenType, or the first face of a collection, which is
// the face FFmpeg's drawtext loads): the burnt-in label is sized to fit the
// frame with these, and a font that lacks a character is passed over.
struct FontAdvances {
    uint32_t unitsPerEm = 0;              // 0: the file could not be read as a font
    std::map<uint32_t, uint32_t> widths;  // in font units, only the characters the font has
};

// fileBytes: the whole font file. characters: those asked about (UTF-16 or
// UTF-32, as wchar_t holds them).
FontAdvances ReadFontAdvances(const std::string& fileBytes, const std::wstring& characters);

// True when the font draws every one of the characters.
bool HasEveryCharacter(const FontAdvances& font, const std::wstring& characters);

// The characters of text as code points, pairs of UTF-16 surrogates joined.
std::u32string CodePoints(const std::wstring& text);
