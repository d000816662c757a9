// Code page 936 and UTF-16 conversion. iconv's own encoder is the oracle for the round trip.
#include "keyfile/code_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/cp936_text.h"

namespace {

TEST(CodePage936, RoundTripsThroughIconv)
{
    for (const std::string text :
        {"", "Plain ASCII 123", "许可所有者", "青石市 Road 7号", "混合 mixed 文本，标点。€"}) {
        const std::string encoded = Utf8ToCp936(text);
        const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0; });
        EXPECT_EQ(encoded == text, ascii);  // Chinese text really was re-encoded
        EXPECT_EQ(Cp936ToUtf8(encoded), text);
    }
}

TEST(CodePage936, InvalidBytesBecomeReplacementCharactersAndConversionGoesOn)
{
    // 0xFF is no lead byte; a lead byte at the very end has lost its trail byte.
    EXPECT_EQ(Cp936ToUtf8("a\xFF"
                          "b"),
        "a\xEF\xBF\xBD"
        "b");
    EXPECT_EQ(Cp936ToUtf8("\xC4\xE3\xC4"), "你\xEF\xBF\xBD");
    EXPECT_EQ(Cp936ToUtf8(std::string("x\0y", 3)), std::string("x\0y", 3));
}

TEST(Utf16, ConvertsSurrogatePairsAndMarksUnpairedOnes)
{
    EXPECT_EQ(Utf16ToUtf8(u"客户名称"), "客户名称");
    EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(Utf16ToUtf8(u"x" + std::u16string(1, char16_t(0xDC00))), "x\xEF\xBF\xBD");
}

TEST(Utf16, LittleEndianFieldEndsAtZeroUnitOrOddByte)
{
    const unsigned char field[] = {'A', 0, 0x60, 0x4F, 0, 0, 'B', 0};
    EXPECT_EQ(Utf16LeToUtf8(field, sizeof field), "A你");
    EXPECT_EQ(Utf16LeToUtf8(field, 3), "A");
    EXPECT_EQ(Utf16LeToUtf8(nullptr, 4), "");
}

TEST(Utf8, Validity)
{
    struct Case {
        std::string text;
        bool valid;
    };
    for (const Case& c : std::initializer_list<Case>{{"abc", true}, {"许可", true},
             {"\xF0\x9F\x98\x80", true}, {"\xC4\xE3", false},  // code page 936 bytes of 你
             {"\xC0\xAF", false},                              // overlong
             {"\xED\xA0\x80", false},                          // surrogate
             {"\xE4\xBD", false}})                             // cut short
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

}  // namespace
