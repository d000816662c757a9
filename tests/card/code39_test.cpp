// Code 39 patterns and their widths in narrow modules.
#include "card/code39.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace card {
namespace {

TEST(Code39, SingleCharacterIsFramedByStartAndStop)
{
    // Each digit is one bar or space, '0' narrow and '2' wide. The pattern is the start symbol,
    // then A, then the stop symbol without its trailing gap: 10+10+9 elements.
    EXPECT_EQ(Code39Pattern("A"),
        "0200202000"
        "2000020020"
        "020020200");
    // Reading '0' as one module and '2' as three, a symbol is 7×1+3×3 = 16 modules. The stop
    // symbol loses its one-module gap, so the total is 16+16+15 = 47.
    EXPECT_EQ(PatternWidth(Code39Pattern("A")), 47);
}

TEST(Code39, WidthGrowsBySixteenModulesPerCharacter)
{
    EXPECT_EQ(PatternWidth(Code39Pattern("")), 31);
    // Start and stop alone take 31 modules, plus 16 for each of the 20 characters: 31+320 = 351.
    EXPECT_EQ(PatternWidth(Code39Pattern("0123-456789-ABCDEFGH")), 351);
}

TEST(Code39, CharactersWithoutSymbolAreSkippedNotMapped)
{
    // Lower case is not folded to upper case; other punctuation and UTF-8 bytes vanish too.
    EXPECT_EQ(Code39Pattern("aAz"), Code39Pattern("A"));
    EXPECT_EQ(Code39Pattern("A_#\xE4\xB8\xAD!"), Code39Pattern("A"));
    EXPECT_EQ(Code39SymbolPattern('a'), "");
    EXPECT_EQ(Code39SymbolPattern('\0'), "");
}

TEST(Code39, EverySymbolHasThreeWideOfNineElementsAndANarrowGap)
{
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
    ASSERT_EQ(alphabet.size(), 44u);
    std::set<std::string_view> distinct;
    for (char c : alphabet) {
        SCOPED_TRACE(std::string(1, c));
        std::string_view pattern = Code39SymbolPattern(c);
        ASSERT_EQ(pattern.size(), 10u);
        EXPECT_EQ(std::count(pattern.begin(), pattern.end(), '2'), 3);
        // The tenth element is the narrow gap between characters.
        EXPECT_EQ(pattern.back(), '0');
        EXPECT_EQ(PatternWidth(pattern), 16);
        distinct.insert(pattern);
    }
    EXPECT_EQ(distinct.size(), 44u);
}

}  // namespace
}  // namespace card
