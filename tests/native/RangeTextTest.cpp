#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "view/RangeText.h"

namespace {

TEST(ParseRangeNumber, ReadsLikeWcstolWithBase10) {
    const struct {
        const wchar_t* text;
        int64_t expected;
    } cases[] = {
        {L"1001", 1001},
        {L"0", 0},
        {L"007", 7},
        {L"", 0},
        {L"   42", 42},
        {L"\t\n\v\f\r 5", 5},
        {L"+12", 12},
        {L"-12", -12},
        {L"-0", 0},
        {L"-", 0},
        {L"+", 0},
        {L"- 5", 0},    // the sign must touch the digits
        {L"+-5", 0},
        {L"12abc", 12}, // stops at the first non-digit
        {L"12 34", 12},
        {L"abc", 0},
        {L"0x1F", 0},   // base 10 only
        {L"1.5", 1},
        {L"42 ", 42},
        {L"\x00A0" L"7", 0},  // a no-break space is not a blank here
        {L"\xFF11", 0},        // nor is a full-width digit a digit
        {L"2147483647", 2147483647},
        {L"2147483648", 2147483648},                   // past 32 bits: time stamps name frames
        {L"1702800000000", 1702800000000},
        {L"9223372036854775807", INT64_MAX},
        {L"9223372036854775808", INT64_MAX},
        {L"99999999999999999999999999", INT64_MAX},
        {L"-2147483649", -2147483649},
        {L"-9223372036854775808", INT64_MIN},
        {L"-9223372036854775809", INT64_MIN},
        {L"-99999999999999999999999999", INT64_MIN},
        {L"0000000000000000000000000000012", 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseRangeNumber(c.text), c.expected) << "text \"" << testing::PrintToString(std::wstring(c.text))
                                                        << "\"";
    }
}

}  // namespace
