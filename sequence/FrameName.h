#pragma once
#include <cstdint>
#include <string>

// A frame-file name split into the text before its frame number, the number
// and the extension: shot01_v2_0010.png -> "shot01_v2_", "0010", ".png".
struct FrameName {
    std::wstring prefix;
    std::wstring digits;
    std::wstring extension;
    // 64-bit: cameras name frames by millisecond time stamps (img_1702800000000).
    int64_t number = 0;
    int32_t digitCount = 0;
    bool hasNumber = false;
};

// name has no folder part.
FrameName ParseFrameName(const std::wstring& name);

// extension includes its leading full stop; A-Z compare without case.
bool IsImageExtension(const std::wstring& extension);

// The prefix without trailing '_', '-' and '.', for titles and file names.
std::wstring DisplayStem(const std::wstring& prefix);

// Equality with only the letters A-Z folded, as frame names are compared.
bool EqualsIgnoringAsciiCase(const std::wstring& a, const std::wstring& b);
