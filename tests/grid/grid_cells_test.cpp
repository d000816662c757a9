// Grid cell access: masked store and fetch, state bits and the selection set, fonts.
#include "grid_fixture.h"

#include "platform/device_context.h"

#include <gtest/gtest.h>

namespace {

// Every field gets a value that a fresh cell does not have, so any field copied by StoreCell shows
// in the fetched record. The text is non-ASCII, and the state carries one more bit besides
// GCS_READONLY.
CellData FullRecord(int row, int column)
{
    CellData data;
    data.row = row;
    data.column = column;
    data.state = GCS_READONLY | 0x100;
    data.format = DT_RIGHT | DT_SINGLELINE;
    data.text = "值";
    data.image = 3;
    data.backColor = Rgb(1, 2, 3);
    data.textColor = Rgb(4, 5, 6);
    data.param = 77;
    data.font.height = -20;
    data.font.weight = FW_BOLD;
    data.font.SetFaceName("Liberation Sans");
    return data;
}

// For each mask bit, the test stores the full record with only that bit set and fetches with a
// wide mask. Exactly the field named by that bit must match the full record; every other field
// must keep the fresh cell's value.
TEST(GridCells, StoreCellCopiesExactlyTheMaskedFields)
{
    const CellData full = FullRecord(1, 1);
    struct Case {
        uint32_t mask;
        // Despite the name, the function returns true when the fetched field equals the stored
        // one.
        bool (*changed)(const CellData& fetched, const CellData& stored);
    };
    const Case cases[] = {
        {GCF_TEXT, [](const CellData& f, const CellData& s) { return f.text == s.text; }},
        {GCF_IMAGE, [](const CellData& f, const CellData& s) { return f.image == s.image; }},
        {GCF_PARAM, [](const CellData& f, const CellData& s) { return f.param == s.param; }},
        {GCF_STATE, [](const CellData& f, const CellData& s) { return f.state == s.state; }},
        {GCF_BKCOLOR,
            [](const CellData& f, const CellData& s) { return f.backColor == s.backColor; }},
        {GCF_FGCOLOR,
            [](const CellData& f, const CellData& s) { return f.textColor == s.textColor; }},
        {GCF_FORMAT, [](const CellData& f, const CellData& s) { return f.format == s.format; }},
        {GCF_FONT, [](const CellData& f, const CellData& s) { return f.font == s.font; }},
    };
    for (const Case& tested : cases) {
        SCOPED_TRACE(tested.mask);
        // A fresh grid for each case keeps fields stored by earlier cases out of the comparison.
        CGridCtrl grid(2, 2, 0, 0);
        CellData stored = full;
        stored.mask = tested.mask;
        ASSERT_TRUE(grid.StoreCell(stored));

        CellData fetched;
        fetched.row = 1;
        fetched.column = 1;
        // The wide 0xFF mask is expected to fetch every field compared below.
        fetched.mask = 0xFF;
        ASSERT_TRUE(grid.FetchCell(fetched));
        for (const Case& other : cases)
            EXPECT_EQ(other.changed(fetched, full), other.mask == tested.mask)
                << "field " << other.mask;
    }
}

// A grid whose texts come from elsewhere: FetchCell must ask CellText.
class ComputedTextGrid : public CGridCtrl {
public:
    ComputedTextGrid() : CGridCtrl(2, 2, 0, 0) { }
    // Each text is built from its position, so row 1, column 0 yields "r1c0" and never reaches the
    // cell store.
    std::string CellText(int row, int column) const override
    {
        return "r" + std::to_string(row) + "c" + std::to_string(column);
    }
};

TEST(GridCells, FetchCellTakesTheTextFromCellText)
{
    ComputedTextGrid grid;
    CellData data;
    data.row = 1;
    data.column = 0;
    data.mask = GCF_TEXT;
    ASSERT_TRUE(grid.FetchCell(data));
    EXPECT_EQ(data.text, "r1c0");
}

TEST(GridCells, SelectionSetFollowsSetCellStateButNotStoreCell)
{
    CGridCtrl grid(3, 3, 0, 0);
    grid.SetCellState(0, 0, GCS_SELECTED);
    grid.SetCellState(2, 1, GCS_SELECTED | GCS_READONLY);
    // Selecting a cell that is already selected leaves a single entry, so the set still compares
    // equal to two cells.
    grid.SetCellState(2, 1, GCS_SELECTED);  // already selected: still one entry
    grid.SetCellState(1, 1, GCS_READONLY);
    EXPECT_EQ(grid.Selection(), (CellSet{{0, 0}, {2, 1}}));

    // A new state without GCS_SELECTED removes the entry.
    grid.SetCellState(0, 0, GCS_READONLY);
    EXPECT_EQ(grid.Selection(), (CellSet{{2, 1}}));

    CellData data;
    data.row = 1;
    data.column = 2;
    data.mask = GCF_STATE;
    data.state = GCS_SELECTED;
    grid.StoreCell(data);
    EXPECT_EQ(grid.CellState(1, 2), GCS_SELECTED);
    EXPECT_EQ(grid.Selection(), (CellSet{{2, 1}})) << "StoreCell bypasses the selection set";
    data.row = 2;
    data.column = 1;
    data.state = 0;
    grid.StoreCell(data);
    EXPECT_EQ(grid.Selection(), (CellSet{{2, 1}})) << "nor does it remove entries";
}

TEST(GridCells, CellsBeyondRow65535DoNotShareASelectionEntry)
{
    // Rows 5 and 65541 differ by exactly 65536, so a key that kept only 16 bits of the row would
    // give both cells one entry.
    CGridCtrl grid(65536 + 6, 2, 0, 0);
    grid.SetCellState(5, 0, GCS_SELECTED);
    grid.SetCellState(65536 + 5, 0, GCS_SELECTED);
    EXPECT_EQ(grid.Selection().size(), 2u);
    grid.SetCellState(5, 0, 0);
    EXPECT_EQ(grid.Selection(), (CellSet{{65536 + 5, 0}}));
    // SelectedSpan bounds the selection. With one cell left, both corners are row 65541, column 0.
    EXPECT_EQ(grid.SelectedSpan(), (CellSpan{65541, 0, 65541, 0}));
}

TEST(GridCells, CellsBeyondColumn65535DoNotShareASelectionEntry)
{
    CGridCtrl grid(2, 65536 + 2, 0, 0);
    // Packed into 32 bits as (column << 16) | row, column 65537 would land on column 1.
    grid.SetCellState(1, 1, GCS_SELECTED);
    grid.SetCellState(1, 65537, GCS_SELECTED);
    // Clearing column 1 must leave column 65537 selected, which fails if the two share a key.
    grid.SetCellState(1, 1, 0);
    EXPECT_EQ(grid.Selection(), (CellSet{{1, 65537}}));
}

TEST(GridCells, SettingAFontOverwritesEveryCellFontButNoRowHeight)
{
    CGridCtrl grid(3, 2, 0, 1);
    LogFont bold = grid.CellFont(0, 1);
    bold.weight = FW_BOLD;
    ASSERT_TRUE(grid.SetCellFont(0, 1, bold));
    EXPECT_EQ(grid.CellFont(0, 1).weight, FW_BOLD);
    // An explicit row height that the font change must not reset.
    grid.SetRowHeight(1, 33);

    LogFont font;
    font.height = -17;
    font.weight = FW_NORMAL;
    font.SetFaceName("Liberation Sans");
    grid.OnSetFont(font, true);

    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            EXPECT_EQ(grid.CellFont(row, column), font) << row << "," << column;
    EXPECT_EQ(grid.DefaultFont(), font);
    ASSERT_NE(grid.OnGetFont(), nullptr);
    EXPECT_EQ(*grid.OnGetFont(), font);
    EXPECT_EQ(grid.RowHeight(1), 33);
    // Row 0 keeps its earlier height of 10 and does not become the new DefaultRowHeight.
    EXPECT_EQ(grid.RowHeight(0), 10);

    auto dc = DeviceContext::ForMeasuring();
    dc->SelectFont(font);
    TextMetrics metrics = dc->GetTextMetrics();
    // The margin is the width of one space in the new font. For example, a margin of 4, a height
    // of 17 and a leading of 0 give a default row height of 25. An average character width of 7
    // gives a default column width of 2 × (4 + 42) = 92.
    int margin = dc->GetTextExtent(" ").cx;
    EXPECT_GT(margin, 0);
    EXPECT_EQ(grid.Margin(), margin);
    EXPECT_EQ(grid.DefaultRowHeight(), metrics.externalLeading + 2 * margin + metrics.height);
    EXPECT_EQ(grid.DefaultColumnWidth(), 2 * (margin + 6 * metrics.aveCharWidth));

    // A row added after the change takes the new default height and the new font.
    grid.SetRowTotal(4);
    EXPECT_EQ(grid.RowHeight(3), grid.DefaultRowHeight());
    EXPECT_EQ(grid.CellFont(3, 0), font);
}

}  // namespace
