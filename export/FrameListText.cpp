#include "export/FrameListText.h"

#include <algorithm>
#include <cstdio>

namespace {

// Reads the decimal number at the start of text from position pos (sign,
// digits, an optional '.' fraction) and moves pos past it; 0 when there is
// none. Done by hand because the C library's readers follow the locale's
// decimal separator.
double ReadDecimal(const std::wstring& text, size_t& pos) {
    double sign = 1.0;
    if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) {
        if (text[pos] == L'-') sign = -1.0;
        ++pos;
    }
    // All digits as one whole number, divided once at the end: a single
    // rounding, like the library readers.
    double digits = 0.0;
    double divisor = 1.0;
    bool inFraction = false;
    for (; pos < text.size(); ++pos) {
        const wchar_t c = text[pos];
        if (c == L'.' && !inFraction) {
            inFraction = true;
        } else if (c >= L'0' && c <= L'9') {
            digits = digits * 10.0 + (c - L'0');
            if (inFraction) divisor *= 10.0;
        } else {
            break;
        }
    }
    return sign * digits / divisor;
}

// "%.8f" with '.' as the decimal point whatever the locale: printf rounds
// correctly, and the separator it chose (any number of bytes) is put back to
// '.'. %f never groups digits, so the text is integer digits, the separator
// and exactly eight digits.
std::string FormatSeconds(double seconds) {
    const int length = std::snprintf(nullptr, 0, "%.8f", seconds);
    if (length <= 0) return "0.00000000";
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%.8f", seconds);
    text.resize(static_cast<size_t>(length));

    size_t integerEnd = 0;
    while (integerEnd < text.size() && (text[integerEnd] == '-' || (text[integerEnd] >= '0' && text[integerEnd] <= '9'))) {
        ++integerEnd;
    }
    if (text.size() < integerEnd + 8) return text;  // not a number (inf, nan): leave as printed
    return text.substr(0, integerEnd) + "." + text.substr(text.size() - 8);
}

}  // namespace

double FrameDuration(const std::wstring& frameRateArgument) {
    size_t pos = 0;
    double rate = ReadDecimal(frameRateArgument, pos);
    const size_t slash = frameRateArgument.find(L'/');
    if (slash != std::wstring::npos) {
        size_t divisorPos = slash + 1;
        const double divisor = ReadDecimal(frameRateArgument, divisorPos);
        if (divisor > 0.0) rate = rate / divisor;
    }
    if (!(rate > 0.0)) rate = 24.0;
    return 1.0 / rate;
}

std::string ConcatFileName(const std::string& utf8Path) {
    // Byte-wise is safe: '\\' and '\'' never occur inside a UTF-8 multi-byte
    // character.
    std::string name;
    name.reserve(utf8Path.size());
    for (char c : utf8Path) {
        if (c == '\\') {
            name += '/';
        } else if (c == '\'') {
            // Close the quote, add an escaped apostrophe, reopen the quote.
            name += "'\\''";
        } else {
            name += c;
        }
    }
    return name;
}

std::string FrameListText(const std::vector<std::string>& utf8Paths, double frameDuration) {
    return FrameListText(utf8Paths, frameDuration, {});
}

std::string FrameListText(const std::vector<std::string>& utf8Paths, double frameDuration,
                          const std::vector<int64_t>& frameTimes, int64_t maxExtraEntries) {
    std::vector<std::string> quotedNames;
    quotedNames.reserve(utf8Paths.size());
    for (const std::string& path : utf8Paths) quotedNames.push_back(ConcatFileName(path));
    return FrameListTextOfQuoted(quotedNames, frameDuration, frameTimes, maxExtraEntries);
}

std::string FrameListTextOfQuoted(const std::vector<std::string>& quotedNames, double frameDuration,
                                  const std::vector<int64_t>& frameTimes, int64_t maxExtraEntries) {
    const std::string durationLine = "duration " + FormatSeconds(frameDuration) + "\n";
    std::string text = "ffconcat version 1.0\n";
    int64_t extraLeft = maxExtraEntries;
    for (size_t i = 0; i < quotedNames.size(); ++i) {
        const std::string fileLine = "file '" + quotedNames[i] + "'\n";
        const int64_t times = i < frameTimes.size() && frameTimes[i] > 1 ? frameTimes[i] : 1;
        const int64_t extra = std::min(times - 1, std::max<int64_t>(extraLeft, 0));
        extraLeft -= extra;
        for (int64_t repeat = 0; repeat < extra; ++repeat) text += fileLine + durationLine;
        text += fileLine;
        if (i + 1 >= quotedNames.size()) break;
        const int64_t rest = times - extra;
        // From the exact frame duration, not a sum of rounded ones.
        text += rest == 1 ? durationLine
                          : "duration " + FormatSeconds(frameDuration * static_cast<double>(rest)) + "\n";
    }
    return text;
}
