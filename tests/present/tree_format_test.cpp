// Rendering of tree values by type, array elements, integers of values, and key dates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "keyfile/key_file.h"
#include "present/key_date.h"
#include "present/tree_format.h"
#include "present/wide_text.h"

namespace {

// Each test hangs its nodes directly under one top node and reads them back through a path of one
// id ended by 0.
class TreeFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DT_SetAllocator(std::malloc, std::free));
        top_.reset(DT_AddNode(nullptr, nullptr, 0x01080001, 0, 0));
    }
    // value holds the scalar itself, or a pointer to the data with len giving its byte length.
    TreeNode* Add(PropId id, uintptr_t value, uint32_t len = 0)
    {
        return DT_AddNode(top_.get(), nullptr, id, value, len);
    }
    TreeNode* AddDate(PropId id, uint16_t year, uint16_t month, uint16_t day)
    {
        uint8_t bytes[8] = {
            uint8_t(year), uint8_t(year >> 8), uint8_t(month), 0, 0, 0, uint8_t(day), 0};
        return Add(id, reinterpret_cast<uintptr_t>(bytes), 8);
    }
    std::string Value(PropId id, const char* format = nullptr)
    {
        const PropId path[] = {id, 0};
        return FormatTreeValue(top_.get(), path, format);
    }
    OwnedTree top_;
};

TEST_F(TreeFormat, ValuesByType)
{
    // Signed types are sign-extended (0xFFFE as a short is -2) and unsigned ones are not.
    // Character and string types come out as UTF-8, from UTF-16 or from code page 936. Void, block
    // and absent nodes give empty text.
    const char16_t wide[] = u"中文 text";
    const char cp936[] = "\xD6\xD0\xCE\xC4";  // 中文 in code page 936
    Add(DT_MakeId(PT_CHAR, 1), 'A');
    Add(DT_MakeId(PT_WCHAR, 2), 0x4E2D);
    Add(DT_MakeId(PT_SHORT, 3), 0xFFFE);
    Add(DT_MakeId(PT_LONG, 4), 0xFFFFFFFF);
    Add(DT_MakeId(PT_BYTE, 5), 200);
    Add(DT_MakeId(PT_WORD, 6), 65535);
    Add(DT_MakeId(PT_DWORD, 7), 4294967295u);
    Add(DT_MakeId(PT_BOOL, 8), 1);
    Add(DT_MakeId(PT_STRING, 9), reinterpret_cast<uintptr_t>(cp936));
    Add(DT_MakeId(PT_WSTRING, 10), reinterpret_cast<uintptr_t>(wide));
    Add(DT_MakeId(PT_STRING, 11), reinterpret_cast<uintptr_t>(""));
    Add(DT_MakeId(PT_STRING, 12), 0);  // a string property without text
    Add(DT_MakeId(PT_VOID, 13), 0);
    uint8_t block[16] = {1};
    Add(DT_MakeId(PT_BLOCK16, 14), reinterpret_cast<uintptr_t>(block));
    AddDate(DT_MakeId(PT_DATETIME, 15), 2004, 3, 5);

    struct Case {
        PropId id;
        const char* format;
        const char* expected;
    } cases[] = {
        {DT_MakeId(PT_CHAR, 1), nullptr, "A"}, {DT_MakeId(PT_WCHAR, 2), nullptr, "中"},
        {DT_MakeId(PT_SHORT, 3), nullptr, "-2"}, {DT_MakeId(PT_LONG, 4), nullptr, "-1"},
        {DT_MakeId(PT_BYTE, 5), nullptr, "200"}, {DT_MakeId(PT_WORD, 6), nullptr, "65535"},
        {DT_MakeId(PT_DWORD, 7), nullptr, "4294967295"},
        {DT_MakeId(PT_DWORD, 7), "%08X", "FFFFFFFF"}, {DT_MakeId(PT_BOOL, 8), nullptr, "1"},
        {DT_MakeId(PT_STRING, 9), nullptr, "中文"},
        {DT_MakeId(PT_WSTRING, 10), nullptr, "中文 text"}, {DT_MakeId(PT_STRING, 11), nullptr, ""},
        {DT_MakeId(PT_STRING, 12), nullptr, ""}, {DT_MakeId(PT_VOID, 13), nullptr, ""},
        {DT_MakeId(PT_BLOCK16, 14), nullptr, ""},
        {DT_MakeId(PT_DATETIME, 15), "%u", "2004/3/5"},  // the format plays no part for dates
        {DT_MakeId(PT_DWORD, 99), nullptr, ""},          // no such node
    };
    for (const Case& c : cases)
        EXPECT_EQ(Value(c.id, c.format), c.expected) << std::hex << c.id;
}

TEST_F(TreeFormat, ArrayElements)
{
    const uint32_t serial[] = {0xAB, 0x1234, 0xDEADBEEF};
    // Elements are indexed from 0, and an index at or past the element count gives empty text.
    // Without a format the element prints as unsigned decimal: 0xDEADBEEF is 3735928559.
    Add(0x4901000A, reinterpret_cast<uintptr_t>(serial), sizeof serial);
    Add(DT_MakeId(PT_DWORD, 0x0B), 7);
    const PropId array[] = {0x4901000A, 0}, scalar[] = {DT_MakeId(PT_DWORD, 0x0B), 0};
    EXPECT_EQ(FormatTreeItem(top_.get(), array, 0, "%04X"), "00AB");
    EXPECT_EQ(FormatTreeItem(top_.get(), array, 1, "%06X"), "001234");
    EXPECT_EQ(FormatTreeItem(top_.get(), array, 2, "%08X"), "DEADBEEF");
    EXPECT_EQ(FormatTreeItem(top_.get(), array, 2), "3735928559");
    EXPECT_EQ(FormatTreeItem(top_.get(), array, 3, "%08X"), "");
    EXPECT_EQ(FormatTreeItem(top_.get(), scalar, 0), "");  // not an array
}

TEST_F(TreeFormat, TreeNumberByType)
{
    Add(DT_MakeId(PT_VOID, 1), 0);
    Add(DT_MakeId(PT_SHORT, 2), 0x8000);
    Add(DT_MakeId(PT_DWORD, 3), 4294967295u);
    Add(DT_MakeId(PT_BYTE, 4), 255);
    Add(DT_MakeId(PT_WORD, 5), 65535);
    Add(DT_MakeId(PT_STRING, 6), reinterpret_cast<uintptr_t>("12"));
    struct Case {
        PropId id;
        int32_t expected;
    } cases[] = {{DT_MakeId(PT_VOID, 1), 1}, {DT_MakeId(PT_SHORT, 2), -32768},
        {DT_MakeId(PT_DWORD, 3), -1}, {DT_MakeId(PT_BYTE, 4), 255}, {DT_MakeId(PT_WORD, 5), 65535},
        {DT_MakeId(PT_STRING, 6), 0}, {DT_MakeId(PT_DWORD, 77), 0}};
    for (const Case& c : cases) {
        const PropId path[] = {c.id, 0};
        EXPECT_EQ(TreeNumber(top_.get(), path), c.expected) << std::hex << c.id;
    }
}

TEST(KeyDate, Plausibility)
{
    // Fields run year, month, weekday, day. Plausible means year 1070 to 2037, month 1 to 12 and
    // day 1 to 31, with no check against the month's length.
    struct Case {
        TreeDate date;
        bool plausible;
    } cases[] = {
        {{1070, 1, 0, 1}, true},
        {{2037, 12, 0, 31}, true},
        {{2003, 2, 0, 31}, true},
        {{1069, 12, 0, 31}, false},
        {{2038, 1, 0, 1}, false},
        {{2004, 0, 0, 5}, false},
        {{2004, 13, 0, 5}, false},
        {{2004, 3, 0, 0}, false},
        {{2004, 3, 0, 32}, false},
        {{0, 0, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlausibleDate(c.date), c.plausible)
            << c.date.year << "-" << c.date.month << "-" << c.date.day;
}

TEST(KeyDate, ShortAndNumericForms)
{
    // The short form prints year/month/day only for a real calendar date; otherwise it falls back
    // to the dashed numeric form.
    EXPECT_EQ(FormatShortDate({2004, 3, 0, 5}), "2004/3/5");
    EXPECT_EQ(FormatShortDate({2003, 2, 0, 31}), "2003-2-31");  // passes the rule, not the calendar
    EXPECT_EQ(FormatNumericDate({0, 0, 0, 0}), "0-0-0");
    // Bytes 0 and 1 hold the year little-endian (0x07D4 is 2004), byte 2 the month, byte 4 the
    // weekday and byte 6 the day.
    const uint8_t bytes[8] = {0xD4, 0x07, 3, 0, 5, 0, 5, 0};
    TreeDate d = DecodeTreeDate(bytes);
    EXPECT_EQ(d.year, 2004);
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.weekday, 5);
    EXPECT_EQ(d.day, 5);
}

TEST(WideToNarrow, ConvertsAndTrimsTrailingWhiteSpace)
{
    // Converts UTF-16 to UTF-8 and trims trailing space, tab, CR, LF, VT and FF, but never leading
    // blanks.
    EXPECT_EQ(WideToNarrow(u"ABC"), "ABC");
    EXPECT_EQ(WideToNarrow(u"张三"), "张三");
    EXPECT_EQ(WideToNarrow(u"中"), "中");  // not its low byte 0x2D
    EXPECT_EQ(WideToNarrow(u"name \t\r\n\v\f"), "name");
    EXPECT_EQ(WideToNarrow(u"  lead"), "  lead");
    EXPECT_EQ(WideToNarrow(u""), "");
    EXPECT_EQ(WideToNarrow(u"   "), "");
}

}  // namespace
