// The grid under real mouse events: clicks and Shift / Ctrl clicks, drag selection with the
// auto-scroll timer, header clicks (whole columns, rows, everything, sorting), editing from a
// click on the focus cell, and the command to the owner after a release.
#include "grid_input_fixture.h"

#include <QCursor>

namespace {

// The focus cell anchors Shift: a Shift-click on (3, 3) selects the rectangle from (2, 2) and
// moves the focus there. Ctrl adds the clicked cell to the kept selection; a plain click drops
// everything kept.
TEST(GridMouse, ClickShiftClickAndCtrlClickSelect)
{
    InputGrid screen;
    screen.Click(2, 2);
    EXPECT_EQ(screen.grid->FocusedCell(), (CellRef{2, 2}));
    EXPECT_EQ(screen.SelectedCells(), Cells(2, 2, 2, 2));

    screen.Click(3, 3, Qt::ShiftModifier);
    EXPECT_EQ(screen.SelectedCells(), Cells(2, 2, 3, 3)) << "Shift extends from the focus cell";
    EXPECT_EQ(screen.grid->FocusedCell(), (CellRef{3, 3}));

    screen.Click(1, 1, Qt::ControlModifier);
    std::vector<std::pair<int, int>> expected = Cells(2, 2, 3, 3);
    // SelectedCells reports (1, 1) ahead of the block from (2, 2), so it goes in front.
    expected.insert(expected.begin(), {1, 1});
    EXPECT_EQ(screen.SelectedCells(), expected) << "Ctrl keeps the earlier selection";

    screen.Click(4, 1);
    EXPECT_EQ(screen.SelectedCells(), Cells(4, 1, 4, 1)) << "a plain click starts afresh";

    screen.Click(5, 1, Qt::ControlModifier);
    // Clearing after a Ctrl-click leaves nothing, so no earlier selection is held back to return.
    screen.grid->ClearSelection();
    EXPECT_TRUE(screen.SelectedCells().empty()) << "what Ctrl kept does not come back";
}

// With whole rows and a single row, the Ctrl-click on row 3 selects its scrollable columns 1-5 and
// drops row 1.
TEST(GridMouse, SingleRowSelectionDropsTheEarlierRowsOnCtrlClick)
{
    InputGrid screen;
    screen.grid->SetWholeRowSelection(true);
    screen.grid->SetSingleRowSelection(true);
    screen.Click(1, 2);
    screen.Click(3, 2, Qt::ControlModifier);
    EXPECT_EQ(screen.SelectedCells(), Cells(3, 1, 3, 5));
}

TEST(GridMouse, DraggingSelectsARectangleAndMovesTheFocus)
{
    InputGrid screen;
    // The press on a scrollable cell starts cell selection; the release ends it, and the focus
    // follows the last cell under the pointer.
    QTest::mousePress(screen.Viewport(), Qt::LeftButton, {}, screen.Centre(1, 1));
    EXPECT_EQ(screen.grid->MouseMode(), MOUSE_SELECT_CELLS);
    QTest::mouseMove(screen.Viewport(), screen.Centre(2, 2));
    QTest::mouseMove(screen.Viewport(), screen.Centre(3, 3));
    QTest::mouseRelease(screen.Viewport(), Qt::LeftButton, {}, screen.Centre(3, 3));
    EXPECT_EQ(screen.SelectedCells(), Cells(1, 1, 3, 3));
    EXPECT_EQ(screen.grid->FocusedCell(), (CellRef{3, 3}));
    EXPECT_EQ(screen.grid->MouseMode(), MOUSE_NOTHING);
}

TEST(GridMouse, HeaderClicksSelectColumnsRowsOrEverything)
{
    struct Case {
        int row, column;
        std::vector<std::pair<int, int>> selected;
        CellRef focus;
        const char* what;
    };
    // The default grid has scrollable rows 1-9 and columns 1-5, so a column header gives 9 cells,
    // and the focus goes to the first scrollable cell of what was selected.
    const Case cases[] = {
        {0, 2, Cells(1, 2, 9, 2), {1, 2}, "a column header selects the column's scrollable rows"},
        {2, 0, Cells(2, 1, 2, 5), {2, 1}, "a row header selects the row's scrollable columns"},
        {0, 0, Cells(1, 1, 9, 5), {1, 1}, "the corner selects everything"},
    };
    for (const Case& tested : cases) {
        InputGrid screen;
        screen.Click(tested.row, tested.column);
        EXPECT_EQ(screen.SelectedCells(), tested.selected) << tested.what;
        EXPECT_EQ(screen.grid->FocusedCell(), tested.focus) << tested.what;
    }

    InputGrid screen;
    QTest::mousePress(screen.Viewport(), Qt::LeftButton, {}, screen.Centre(0, 1));
    QTest::mouseMove(screen.Viewport(), screen.Centre(0, 2));
    QTest::mouseRelease(screen.Viewport(), Qt::LeftButton, {}, screen.Centre(0, 2));
    // Pressing on header 1 and releasing on header 2 selects columns 1 and 2: 2 × 9 = 18 cells.
    EXPECT_EQ(screen.SelectedCells().size(), 18u) << "dragging over headers takes more columns";
}

TEST(GridMouse, HeaderClickWithWholeRowSelectionSortsAndFlips)
{
    // 5 rows and 3 columns with one fixed each: texts go to rows 1-4 of column 2, and row 0 keeps
    // its default text.
    InputGrid screen(5, 3, 1, 1);
    const char* texts[] = {"pear", "apple", "fig", "kiwi"};
    for (int row = 1; row <= 4; ++row)
        screen.grid->SetCellText(row, 2, texts[row - 1]);
    screen.grid->SetWholeRowSelection(true);
    // With whole-row selection a header click sorts rows 1-4 by that column, ascending first and
    // descending on the next click; the fixed row stays on top.
    screen.Click(0, 2);
    EXPECT_EQ(ColumnTexts(*screen.grid, 2),
        (std::vector<std::string>{"r0c2", "apple", "fig", "kiwi", "pear"}));
    screen.Click(0, 2);
    EXPECT_EQ(ColumnTexts(*screen.grid, 2),
        (std::vector<std::string>{"r0c2", "pear", "kiwi", "fig", "apple"}));

    screen.grid->SetSortOnHeaderClick(false);
    // Rows keep the descending order of the last sort, so row 1 still holds pear.
    screen.Click(0, 2);
    EXPECT_EQ(screen.grid->CellText(1, 2), "pear") << "no sorting when it is off";

    screen.Click(2, 2);
    // This grid's scrollable columns are 1 and 2.
    EXPECT_EQ(screen.SelectedCells(), Cells(2, 1, 2, 2)) << "a click selects the whole row";
}

TEST(GridMouse, ClickOnTheFocusCellEditsOnReleaseUnlessReadOnly)
{
    InputGrid screen;
    screen.Click(2, 2);
    ASSERT_EQ(screen.Editor(), nullptr);
    // A press on the focus cell only prepares editing; the editor opens on the release, holding
    // the cell's text with the caret after its 4 characters.
    QTest::mousePress(screen.Viewport(), Qt::LeftButton, {}, screen.Centre(2, 2));
    EXPECT_EQ(screen.grid->MouseMode(), MOUSE_PREPARE_EDIT);
    EXPECT_EQ(screen.Editor(), nullptr) << "not before the release";
    QTest::mouseRelease(screen.Viewport(), Qt::LeftButton, {}, screen.Centre(2, 2));
    ASSERT_NE(screen.Editor(), nullptr);
    EXPECT_EQ(screen.Editor()->text(), "r2c2");
    EXPECT_EQ(screen.Editor()->cursorPosition(), 4) << "the caret at the end";
    EXPECT_FALSE(screen.Editor()->hasSelectedText());
    EXPECT_EQ(screen.SelectedCells(), Cells(2, 2, 2, 2)) << "the selection is unchanged";

    InputGrid readOnly;
    // Neither clicks on the read-only focus cell nor typing open an editor or change its text.
    readOnly.grid->SetCellState(2, 2, GCS_READONLY);
    readOnly.Click(2, 2);
    readOnly.Click(2, 2);
    EXPECT_EQ(readOnly.Editor(), nullptr);
    readOnly.Key(Qt::Key_A);
    EXPECT_EQ(readOnly.Editor(), nullptr);
    EXPECT_EQ(readOnly.grid->CellText(2, 2), "r2c2");
}

TEST(GridMouse, ReleaseOnACellPostsTheCommandToTheOwner)
{
    InputGrid screen;
    screen.Click(2, 2);
    // The command is queued, so it arrives only once the event loop runs.
    EXPECT_TRUE(screen.parent.commands.empty()) << "posted, not sent";
    QApplication::processEvents();
    ASSERT_EQ(screen.parent.commands.size(), 1u);
    EXPECT_EQ(screen.parent.commands[0].id, 1059);
    EXPECT_EQ(screen.parent.commands[0].code, 0);
    EXPECT_EQ(screen.parent.commands[0].control, screen.grid.get());

    // Outside every cell (the grid is 10 × 6 cells, the client area larger) nothing happens.
    InputGrid small(2, 2, 1, 1, 300, 200);
    QTest::mouseClick(small.Viewport(), Qt::LeftButton, {}, QPoint(250, 150));
    QApplication::processEvents();
    EXPECT_TRUE(small.parent.commands.empty());
    // With no cell under the click there is no command, and the focus keeps its empty default.
    EXPECT_EQ(small.grid->FocusedCell(), CellRef{});
}

TEST(GridMouse, AutoScrollTimerExtendsTheSelectionWhileThePointerIsBelow)
{
    InputGrid screen;
    QTest::mousePress(screen.Viewport(), Qt::LeftButton, {}, screen.Centre(1, 1));
    // The pointer leaves the client area downwards: moves outside are ignored, the timer works.
    const QPoint below = screen.Viewport()->mapToGlobal(QPoint(75, 140));
    // Both the global cursor and the synthetic move put the pointer 140 pixels down, below the
    // client area.
    QCursor::setPos(below);
    QTest::mouseMove(screen.Viewport(), QPoint(75, 140));
    // Ticks come every 25 ms; a loaded machine may deliver the first ones late.
    (void)QTest::qWaitFor(
        [&] { return screen.Position(SB_VERT) > 0 && screen.grid->SelectedSpan().maxRow > 4; },
        5000);
    // The wait's result is dropped; these checks report a timeout with their own messages.
    const CellSpan span = screen.grid->SelectedSpan();
    EXPECT_GT(screen.Position(SB_VERT), 0) << "the grid scrolled down";
    EXPECT_GT(span.maxRow, 4) << "the selection followed";
    // The anchor row stays where the press was.
    EXPECT_EQ(span.minRow, 1);
    QTest::mouseRelease(screen.Viewport(), Qt::LeftButton, {}, QPoint(75, 140));
    const int position = screen.Position(SB_VERT);
    // 80 ms is more than three 25 ms ticks, enough for a running timer to scroll again.
    QTest::qWait(80);
    EXPECT_EQ(screen.Position(SB_VERT), position) << "the release stops the timer";
    // OnTimer is called directly with an id other than the grid's own.
    screen.grid->OnTimer(512);
    EXPECT_EQ(screen.Position(SB_VERT), position) << "other timer ids mean nothing";
}

}  // namespace
