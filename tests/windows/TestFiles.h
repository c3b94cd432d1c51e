#pragma once
#include <windows.h>
#include <string>

// A fresh folder under the temporary folder, removed with all it holds.
struct TempFolder {
    std::wstring path;
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::wstring operator/(const std::wstring& name) const { return path + L"\\" + name; }
};

void RemoveTree(const std::wstring& path);

// An image written through GDI+'s own encoders. mimeType: "image/png",
// "image/bmp", "image/jpeg" or "image/tiff". Pixels are opaque colour
// bars unless transparentLeft is set, which makes the left quarter clear:
// alpha 0 over the colour clearRgb (0xRRGGBB), which a renderer leaves there
// and only a video without alpha shows.
bool WriteImage(const std::wstring& path, UINT width, UINT height, const wchar_t* mimeType,
                bool transparentLeft = false, UINT clearRgb = 0);

// A frame for the export tests: the left quarter fully transparent, the rest
// opaque grey at ShadeOfFrame(number).
bool WriteShadedFrame(const std::wstring& path, UINT width, UINT height, int number);

bool WriteBytes(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);
// An uncompressed 32-bit TGA; a file that merely starts like an EXR.
bool WriteTga(const std::wstring& path, UINT width, UINT height);
bool WriteFakeExr(const std::wstring& path);

// Three vertical colour bars, sRGB (200,40,40), (40,200,40) and (40,40,200)
// from left to right, opaque: what a video's colours are checked against.
bool WriteColourBars(const std::wstring& path, UINT width, UINT height);
// The whole file, or nothing when it cannot be read.
std::string ReadBytes(const std::wstring& path);
