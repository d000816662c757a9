// Address and phone/fax texts built from the key grid rows.
#include "card/card_texts.h"

#include <gtest/gtest.h>

#include <map>

#include "grid/grid_ctrl.h"
#include "present/key_grid.h"
#include "present/key_rows.h"

namespace card {
namespace {

RowValues Rows(std::map<int, std::string> values)
{
    return [values = std::move(values)](int id) {
        auto found = values.find(id);
        return found == values.end() ? std::string() : found->second;
    };
}

TEST(AddressText, DigitsNameThePartsInPrintedOrder)
{
    const RowValues rows =
        Rows({{ROW_COUNTRY, "中国"}, {ROW_CITY, "北京"}, {ROW_ADDRESS, "长安街 1 号"}});
    const struct {
        int parts;
        const char* text;
    } cases[] = {
        {123, "中国, 北京, 长安街 1 号"},
        {21, "北京, 中国"},
        {31, "长安街 1 号, 中国"},
        {303, "长安街 1 号, 长安街 1 号"},  // the 0 adds nothing
        {3, "长安街 1 号"},
        {4, ""},
        {0, ""},
        {-123, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parts);
        EXPECT_EQ(AddressText(c.parts, rows), c.text);
    }
}

TEST(AddressText, EmptyPartsKeepTheirSeparators)
{
    EXPECT_EQ(AddressText(123, Rows({{ROW_CITY, "Shanghai"}})), ", Shanghai, ");
}

TEST(PhoneFaxText, SeparatorOnlyBetweenTwoValues)
{
    EXPECT_EQ(PhoneFaxText(Rows({{ROW_PHONE, "010-1234"}, {ROW_FAX, "010-5678"}})),
        "010-1234 / 010-5678");
    EXPECT_EQ(PhoneFaxText(Rows({{ROW_PHONE, "010-1234"}})), "010-1234");
    EXPECT_EQ(PhoneFaxText(Rows({{ROW_FAX, "010-5678"}})), "010-5678");
    EXPECT_EQ(PhoneFaxText(Rows({})), "");
}

}  // namespace
}  // namespace card

namespace card {
namespace {

TEST(GridRowValues, CardReadsWhatTheGridShowsNow)
{
    CGridCtrl grid;
    ASSERT_TRUE(SetUpKeyGrid(grid, /*cardTemplatePresent=*/false, 0));
    ASSERT_TRUE(SetRowValue(grid, ROW_PHONE, "010-1234"));
    const RowValues rows = GridRowValues(grid);
    // A value typed in after the function was made is what prints.
    ASSERT_TRUE(SetRowValue(grid, ROW_FAX, "010-5678"));
    EXPECT_EQ(PhoneFaxText(rows), "010-1234 / 010-5678");
    // Without a card template the grid has no licence owner row: the field prints empty.
    EXPECT_EQ(rows(ROW_LICENCE_OWNER), "");
}

}  // namespace
}  // namespace card
