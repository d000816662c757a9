// Code 39 table and pattern building.
#include "card/code39.h"

#include <array>
#include <utility>

namespace card {
namespace {

// The 44 symbols of Code 39, each written as nine element widths and the inter-symbol gap.
constexpr std::array<std::pair<char, std::string_view>, 44> kSymbols{{
    {'0', "0002202000"},
    {'1', "2002000020"},
    {'2', "0022000020"},
    {'3', "2022000000"},
    {'4', "0002200020"},
    {'5', "2002200000"},
    {'6', "0022200000"},
    {'7', "0002002020"},
    {'8', "2002002000"},
    {'9', "0022002000"},
    {'A', "2000020020"},
    {'B', "0020020020"},
    {'C', "2020020000"},
    {'D', "0000220020"},
    {'E', "2000220000"},
    {'F', "0020220000"},
    {'G', "0000022020"},
    {'H', "2000022000"},
    {'I', "0020022000"},
    {'J', "0000222000"},
    {'K', "2000000220"},
    {'L', "0020000220"},
    {'M', "2020000200"},
    {'N', "0000200220"},
    {'O', "2000200200"},
    {'P', "0020200200"},
    {'Q', "0000002220"},
    {'R', "2000002200"},
    {'S', "0020002200"},
    {'T', "0000202200"},
    {'U', "2200000020"},
    {'V', "0220000020"},
    {'W', "2220000000"},
    {'X', "0200200020"},
    {'Y', "2200200000"},
    {'Z', "0220200000"},
    {'-', "0200002020"},
    {'.', "2200002000"},
    {' ', "0220002000"},
    {'$', "0202020000"},
    {'/', "0202000200"},
    {'+', "0200020200"},
    {'%', "0002020200"},
    {'*', "0200202000"},
}};

// The start symbol is the same text as the table's '*' entry, gap included, so the first text
// symbol follows after one narrow space. The stop symbol below is that pattern without its last
// element.
constexpr std::string_view kStartSymbol = "0200202000";
// The stop symbol ends the code, so it carries no gap.
constexpr std::string_view kStopSymbol = "020020200";

}  // namespace

std::string_view Code39SymbolPattern(char c)
{
    // A linear search over the 44 entries with exact matching, so 'a' finds nothing. The first
    // match wins.
    for (const auto& [symbol, pattern] : kSymbols) {
        if (symbol == c)
            return pattern;
    }
    return {};
}

// Characters with an empty pattern add nothing. For an empty text the result is start and stop
// alone: 10 + 9 = 19 elements, 31 units wide.
std::string Code39Pattern(std::string_view text)
{
    std::string pattern(kStartSymbol);
    for (char c : text)
        pattern += Code39SymbolPattern(c);
    pattern += kStopSymbol;
    return pattern;
}

int PatternWidth(std::string_view pattern)
{
    int width = 0;
    // Any element other than '2' counts 1, the same rule BarcodeBars uses for bar widths.
    for (char element : pattern)
        width += element == '2' ? 3 : 1;
    return width;
}

}  // namespace card
