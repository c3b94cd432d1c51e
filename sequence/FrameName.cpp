#include "sequence/FrameName.h"

#include <cstdint>
#include <cwctype>

namespace {

const wchar_t* const imageExtensions[] = {
    L".png", L".jpg", L".jpeg", L".bmp", L".tif", L".tiff", L".exr", L".tga",
};

wchar_t FoldAscii(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// iswdigit may accept digits of other scripts; only '0'-'9' carry a value,
// and the reading stops at the first character that is not one of them.
// Past INT64_MAX the value stays there: more digits than 64 bits hold name no
// frame a camera or renderer writes.
int64_t DecimalValue(const std::wstring& digits) {
    int64_t value = 0;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') break;
        const int digit = c - L'0';
        if (value > (INT64_MAX - digit) / 10) return INT64_MAX;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

bool EqualsIgnoringAsciiCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

FrameName ParseFrameName(const std::wstring& name) {
    FrameName parsed;
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos || dot == 0) {
        parsed.prefix = name;
        return parsed;
    }
    parsed.extension = name.substr(dot);

    size_t runStart = dot;
    while (runStart > 0 && std::iswdigit(static_cast<wint_t>(name[runStart - 1]))) --runStart;
    if (runStart == dot) {
        parsed.prefix = name.substr(0, dot);
        return parsed;
    }
    parsed.prefix = name.substr(0, runStart);
    parsed.digits = name.substr(runStart, dot - runStart);
    parsed.digitCount = static_cast<int32_t>(parsed.digits.size());
    parsed.number = DecimalValue(parsed.digits);
    parsed.hasNumber = true;
    return parsed;
}

bool IsImageExtension(const std::wstring& extension) {
    for (const wchar_t* candidate : imageExtensions) {
        if (EqualsIgnoringAsciiCase(extension, candidate)) return true;
    }
    return false;
}

std::wstring DisplayStem(const std::wstring& prefix) {
    std::wstring stem = prefix;
    while (!stem.empty() && (stem.back() == L'_' || stem.back() == L'-' || stem.back() == L'.')) {
        stem.pop_back();
    }
    return stem;
}
