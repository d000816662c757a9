// Cut, copy, paste and select-all: the clipboard text of a span with unselected and empty cells,
// paste of tab- and line-separated text (a comma is text) with read-only cells and the grid's edges,
// cutting around read-only cells, and when each command is available.
#include "grid_input_fixture.h"

#include "grid/grid_commands.h"
#include "platform/clipboard.h"

namespace {

// Cells (1,1), (2,2) and (3,3) span rows and columns 1 to 3. Columns are joined by tabs and rows
// by CR LF, with no line end at the close. Each unselected cell gives an empty field, and the
// emptied but selected cell (2,2) gives a single space: "r1c1\t\t", "\t \t", "\t\tr3c3".
TEST(GridClipboard, CopyWritesTheSpanWithNothingForUnselectedAndASpaceForEmptyCells)
{
    InputGrid screen;
    screen.grid->SetCellText(2, 2, "");
    screen.Click(1, 1);
    // Ctrl adds the cell and keeps the earlier selection.
    screen.Click(2, 2, Qt::ControlModifier);
    screen.Click(3, 3, Qt::ControlModifier);
    screen.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardData().text, "r1c1\t\t\r\n\t \t\r\n\t\tr3c3");
    EXPECT_EQ(screen.grid->CopySelectionData(), "r1c1\t\t\r\n\t \t\r\n\t\tr3c3");

    screen.grid->ClearSelection();
    EXPECT_EQ(screen.grid->CopySelectionData(), std::nullopt) << "no selection, no data";
    SetClipboardText("kept");
    // With nothing selected, the copy command must leave the existing clipboard text in place.
    screen.grid->RunEditCommand(ID_EDIT_COPY);
    EXPECT_EQ(ClipboardData().text, "kept") << "a copy of nothing leaves the clipboard";
}

TEST(GridClipboard, CopyKeepsChineseTextAsUtf8)
{
    InputGrid screen;
    screen.grid->SetCellText(1, 1, "客户名称");
    screen.Click(1, 1);
    // Shift extends the selection from (1,1) to (1,2), so the two texts are joined by one tab.
    screen.Click(1, 2, Qt::ShiftModifier);
    screen.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardData().text, "客户名称\tr1c2");
}

TEST(GridClipboard, PasteSpreadsLinesOverRowsAndFieldsOverColumns)
{
    struct Case {
        std::string text;
        std::vector<std::pair<CellRef, std::string>> cells;  // expected texts
        const char* what;
    };
    // Each case pastes at (2,2). A cell that no field reaches keeps its fixture text, of the form
    // "rRcC".
    const Case cases[] = {
        {"a\tb\r\nc", {{{2, 2}, "a"}, {{2, 3}, "b"}, {{3, 2}, "c"}, {{3, 3}, "r3c3"}},
            "tabs and CR LF"},
        {"Acme, Inc.", {{{2, 2}, "Acme, Inc."}, {{2, 3}, "r2c3"}}, "a comma is part of the text"},
        {"青石科技有限公司, Qingshi Co., Ltd.\r\nx,y",
            {{{2, 2}, "青石科技有限公司, Qingshi Co., Ltd."}, {{2, 3}, "r2c3"}, {{3, 2}, "x,y"}},
            "a company name with commas stays whole"},
        {"a\t\tb", {{{2, 2}, "a"}, {{2, 3}, "b"}, {{2, 4}, "r2c4"}},
            "separators in a row count once"},
        {"  padded  \t x ", {{{2, 2}, "padded"}, {{2, 3}, "x"}}, "fields are trimmed"},
        {"\r\nnext", {{{2, 2}, ""}, {{3, 2}, "next"}}, "an empty first line empties the cell"},
        {"a\r\n\r\nc", {{{2, 2}, "a"}, {{3, 2}, "r3c2"}, {{4, 2}, "c"}},
            "a later empty line changes nothing in its row"},
        {"a\nb", {{{2, 2}, "a"}, {{3, 2}, "b"}}, "a bare LF ends a row, as other programs write"},
        {"中文\t文字", {{{2, 2}, "中文"}, {{2, 3}, "文字"}}, "UTF-8 text"},
    };
    for (const Case& tested : cases) {
        // Each case starts from a new grid, so texts pasted by an earlier case cannot pass for a
        // kept cell.
        InputGrid screen;
        EXPECT_TRUE(screen.grid->PasteTextAt(CellRef{2, 2}, DataOffer{tested.text})) << tested.what;
        for (const auto& [cell, text] : tested.cells)
            EXPECT_EQ(screen.grid->CellText(cell.row, cell.column), text)
                << tested.what << " at " << cell.row << "," << cell.column;
    }
}

TEST(GridClipboard, PasteSkipsReadOnlyCellsDropsWhatFallsOutsideAndAnnouncesEachCell)
{
    InputGrid screen;
    screen.grid->SetCellState(2, 5, GCS_READONLY);
    // Selected before the paste, so the test can see that the paste removes the selection.
    screen.grid->SetCellState(9, 4, GCS_SELECTED);
    // "c" would fall past the last column and "d" past the last row, so only "a" and "b" land.
    // That gives two pairs of edit notifications.
    EXPECT_TRUE(screen.grid->PasteTextAt(CellRef{9, 4}, DataOffer{"a\tb\tc\r\nd"}));
    EXPECT_EQ(screen.grid->CellText(9, 4), "a");
    EXPECT_EQ(screen.grid->CellText(9, 5), "b");
    EXPECT_TRUE(screen.grid->CellState(9, 4) & GCS_MODIFIED);
    EXPECT_FALSE(screen.grid->CellState(9, 4) & GCS_SELECTED) << "pasted cells lose selection";
    EXPECT_EQ(screen.Codes(),
        (std::vector<int32_t>{GN_EDITSTARTING, GN_EDITENDED, GN_EDITSTARTING, GN_EDITENDED}))
        << "the fields beyond the last row and column are dropped";

    // Column 5 was made read-only above, so "y" is skipped while "x" lands in (2,4).
    EXPECT_TRUE(screen.grid->PasteTextAt(CellRef{2, 4}, DataOffer{"x\ty"}));
    EXPECT_EQ(screen.grid->CellText(2, 4), "x");
    EXPECT_EQ(screen.grid->CellText(2, 5), "r2c5") << "read-only cells keep their text";
}

TEST(GridClipboard, PasteRefusesWithoutTextOrAnEditableTarget)
{
    InputGrid screen;
    screen.grid->SetCellState(2, 2, GCS_READONLY);
    const GridSnapshot before = Snapshot(*screen.grid);
    // The refusals are: an offer with no text, a read-only target, row 10 past the grid, an empty
    // cell reference, and a grid with editing switched off. None of them may change a cell or send
    // a notification.
    EXPECT_FALSE(screen.grid->PasteTextAt(CellRef{2, 3}, DataOffer{}));
    EXPECT_FALSE(screen.grid->PasteTextAt(CellRef{2, 2}, DataOffer{"x"}));
    EXPECT_FALSE(screen.grid->PasteTextAt(CellRef{10, 2}, DataOffer{"x"}));
    EXPECT_FALSE(screen.grid->PasteTextAt(CellRef{}, DataOffer{"x"}));
    screen.grid->SetEditingAllowed(false);
    EXPECT_FALSE(screen.grid->PasteTextAt(CellRef{3, 3}, DataOffer{"x"}));
    screen.grid->SetEditingAllowed(true);
    EXPECT_EQ(Snapshot(*screen.grid), before);
    EXPECT_TRUE(screen.parent.events.empty());
}

TEST(GridClipboard, CutEmptiesEditableSelectedCellsAndKeepsReadOnlyOnes)
{
    InputGrid screen;
    screen.grid->SetCellState(2, 3, GCS_READONLY);
    screen.Click(2, 2);
    screen.Click(3, 3, Qt::ShiftModifier);
    // The clicks send notifications of their own; clearing them leaves only those sent by the cut.
    screen.parent.events.clear();
    screen.Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(ClipboardData().text, "r2c2\tr2c3\r\nr3c2\tr3c3") << "everything is copied";
    EXPECT_EQ(screen.grid->CellText(2, 2), "");
    EXPECT_EQ(screen.grid->CellText(3, 2), "");
    EXPECT_EQ(screen.grid->CellText(3, 3), "");
    EXPECT_EQ(screen.grid->CellText(2, 3), "r2c3");
    // The state is exactly GCS_MODIFIED, so the selection bit is gone as well.
    EXPECT_EQ(screen.grid->CellState(2, 2), GCS_MODIFIED) << "state cleared, marked modified";
    EXPECT_EQ(screen.grid->CellState(3, 3), GCS_MODIFIED);
    EXPECT_TRUE(screen.grid->CellState(2, 3) & GCS_SELECTED) << "the read-only cell is untouched";
    // Six events are one start and end pair for each of the three editable cells, beginning at
    // (2,2) under the control id 1059.
    EXPECT_EQ(screen.parent.events.size(), 6u);
    EXPECT_EQ(screen.parent.events[0], (GridEvent{1059, GN_EDITSTARTING, 2, 2}));

    screen.grid->SetEditingAllowed(false);
    screen.grid->SelectEntireGrid();
    // With editing switched off, even a whole-grid selection cuts nothing.
    screen.grid->CutSelection();
    EXPECT_EQ(screen.grid->CellText(5, 5), "r5c5") << "no cutting without editing";
}

// Copy and cut need a selection, and cut also needs editing. Paste needs clipboard text and an
// editable focus cell. Select-all needs selection to be enabled. Command 0 is neither enabled nor
// run.
TEST(GridClipboard, CommandsAreEnabledByTheirRules)
{
    InputGrid screen;
    // The clipboard holds text, so each refusal of paste below comes from the focus cell alone.
    SetClipboardText("x");
    auto enabled = [&](int command) { return screen.grid->IsEditCommandEnabled(command); };
    EXPECT_FALSE(enabled(ID_EDIT_COPY)) << "nothing selected";
    EXPECT_FALSE(enabled(ID_EDIT_CUT));
    EXPECT_FALSE(enabled(ID_EDIT_PASTE)) << "no focus cell";
    EXPECT_TRUE(enabled(ID_EDIT_SELECT_ALL));

    screen.Click(2, 2);
    EXPECT_TRUE(enabled(ID_EDIT_COPY));
    EXPECT_TRUE(enabled(ID_EDIT_CUT));
    EXPECT_TRUE(enabled(ID_EDIT_PASTE));

    screen.grid->SetCellState(2, 2, screen.grid->CellState(2, 2) | GCS_READONLY);
    EXPECT_FALSE(enabled(ID_EDIT_PASTE)) << "a read-only focus cell";
    screen.grid->SetEditingAllowed(false);
    EXPECT_TRUE(enabled(ID_EDIT_COPY)) << "copying works on every cell";
    EXPECT_FALSE(enabled(ID_EDIT_CUT));
    screen.grid->SetSelectionEnabled(false);
    EXPECT_FALSE(enabled(ID_EDIT_SELECT_ALL));
    EXPECT_FALSE(enabled(0));
    EXPECT_FALSE(screen.grid->RunEditCommand(0));
}

TEST(GridClipboard, PasteCommandTargetsTheFocusCellElseTheSelectionsTopLeft)
{
    InputGrid screen;
    SetClipboardText("p");
    // SelectSpan sets no focus cell, so the paste lands on the span's top-left cell, (3,2).
    screen.grid->SelectSpan(CellSpan{3, 2, 4, 4});
    screen.grid->RunEditCommand(ID_EDIT_PASTE);
    EXPECT_EQ(screen.grid->CellText(3, 2), "p");
    screen.Click(5, 5);
    screen.grid->RunEditCommand(ID_EDIT_PASTE);
    EXPECT_EQ(screen.grid->CellText(5, 5), "p");
}

}  // namespace
