// The wsprintfA-style number formatter.
#include <gtest/gtest.h>

#include "present/win_format.h"

namespace {

struct FormatCase {
    const char* format;
    std::initializer_list<uint32_t> args;
    const char* expected;
};

TEST(FormatNumbers, Conversions)
{
    const FormatCase cases[] = {
        {"%u", {4294967295u}, "4294967295"},
        {"%d", {4294967295u}, "-1"},
        {"%d", {0x80000000u}, "-2147483648"},
        {"%d (%06Xh)", {4294967295u, 4294967295u}, "-1 (FFFFFFFFh)"},
        {"%d (%06Xh)", {1000, 1000}, "1000 (0003E8h)"},
        {"%d (%04Xh)", {1000, 1000}, "1000 (03E8h)"},
        {"%04X", {0xAB}, "00AB"},
        {"%04X", {0x1ABCDE}, "1ABCDE"},
        {"%08X", {0}, "00000000"},
        {"%x", {0xBEEF}, "beef"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%05d", {static_cast<uint32_t>(-42)}, "-0042"},
        {"%ld", {7}, "7"},
        {"100%%", {}, "100%"},
        {"%q%", {}, "q%"},
        {"%d-%d", {1}, "1-"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatNumbers(c.format, c.args), c.expected) << c.format;
}

TEST(FormatNumbers, DottedDatesPadDayAndMonth)
{
    EXPECT_EQ(FormatDottedDate(5, 3, 2004), "05.03.2004");
    EXPECT_EQ(FormatDottedDate(31, 12, 1904), "31.12.1904");
    EXPECT_EQ(FormatDottedDate(0, 15, 2031), "00.15.2031");
}

}  // namespace
