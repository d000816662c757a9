// The grid under real key events: moving the focus within the scrollable cells, Tab wrapping
// between rows, Page Up / Down, Home and End, Shift extending from the anchor, Delete, the edit
// shortcuts, and which keys the grid asks the dialog manager for.
#include "grid_input_fixture.h"

#include "platform/clipboard.h"

namespace {

// Each case gets a fresh 10 × 6 grid, brings the start cell into view and clicks it to focus it
// before the key. Page Down from row 2 moves four rows because the 80-pixel page holds four
// 20-pixel rows. Every target must end up shown, so moves scroll as needed.
TEST(GridKeyboard, KeysMoveTheFocusWithinTheScrollableCells)
{
    struct Case {
        CellRef from;
        int key;
        Qt::KeyboardModifiers modifiers;
        CellRef to;
        const char* what;
    };
    const Case cases[] = {
        {{2, 2}, Qt::Key_Right, {}, {2, 3}, "right"},
        {{2, 2}, Qt::Key_Left, {}, {2, 1}, "left"},
        {{2, 1}, Qt::Key_Left, {}, {2, 1}, "not into the fixed column"},
        {{1, 2}, Qt::Key_Up, {}, {1, 2}, "not into the fixed row"},
        {{9, 2}, Qt::Key_Down, {}, {9, 2}, "not beyond the last row"},
        {{2, 5}, Qt::Key_Right, {}, {2, 5}, "not beyond the last column"},
        {{2, 4}, Qt::Key_Tab, {}, {2, 5}, "Tab: the next column"},
        {{2, 5}, Qt::Key_Tab, {}, {3, 1}, "Tab wraps to the first scrollable column"},
        {{9, 5}, Qt::Key_Tab, {}, {9, 5}, "Tab stops at the very last cell"},
        {{3, 2}, Qt::Key_Backtab, Qt::ShiftModifier, {3, 1}, "Shift+Tab: the previous column"},
        {{3, 1}, Qt::Key_Backtab, Qt::ShiftModifier, {2, 5}, "Shift+Tab wraps to the last column"},
        {{1, 1}, Qt::Key_Backtab, Qt::ShiftModifier, {1, 1}, "never above the first row"},
        {{3, 3}, Qt::Key_End, {}, {9, 3}, "End: the last row"},
        {{7, 3}, Qt::Key_Home, {}, {1, 3}, "Home: the first scrollable row"},
        {{2, 2}, Qt::Key_PageDown, {}, {6, 2}, "Page Down: as many rows as the view moved"},
        {{9, 2}, Qt::Key_PageDown, {}, {9, 2}, "Page Down at the end: the last row"},
        {{3, 2}, Qt::Key_PageUp, {}, {1, 2}, "Page Up with nothing above: the first row"},
    };
    for (const Case& tested : cases) {
        InputGrid screen;
        screen.grid->ScrollIntoView(tested.from.row, tested.from.column);
        screen.Click(tested.from.row, tested.from.column);
        screen.Key(tested.key, tested.modifiers);
        EXPECT_EQ(screen.grid->FocusedCell(), tested.to) << tested.what;
        EXPECT_TRUE(screen.grid->IsCellShown(tested.to.row, tested.to.column)) << tested.what;
    }
}

// A plain Down moves the anchor with the focus to 3, 2. Shift+Right and Shift+Down then span 3, 2
// to 4, 3, and Shift+Up shrinks that span back from the same anchor.
TEST(GridKeyboard, PlainMovesSelectTheNewCellAndShiftExtendsFromTheAnchor)
{
    InputGrid screen;
    screen.Click(2, 2);
    screen.Key(Qt::Key_Down);
    EXPECT_EQ(screen.SelectedCells(), Cells(3, 2, 3, 2));
    screen.Key(Qt::Key_Right, Qt::ShiftModifier);
    screen.Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(screen.SelectedCells(), Cells(3, 2, 4, 3));
    screen.Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(screen.SelectedCells(), Cells(3, 2, 3, 3)) << "the anchor stays where it was";
    screen.Key(Qt::Key_Tab);
    EXPECT_EQ(screen.SelectedCells(), Cells(3, 4, 3, 4)) << "Tab always starts afresh";
}

// With 200 rows, most of them start below the 100-pixel client area, so the last row is shown only
// after scrolling.
TEST(GridKeyboard, ShiftCtrlEndSelectsEveryRowToTheLast)
{
    InputGrid screen(200, 3, 1, 1);
    screen.Click(1, 1);
    screen.Key(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(screen.grid->SelectedSpan(), (CellSpan{1, 1, 199, 1}));
    EXPECT_EQ(screen.grid->FocusedCell(), (CellRef{199, 1}));
    EXPECT_TRUE(screen.grid->IsCellShown(199, 1)) << "scrolled to the bottom";
}

// The cell counts as edited: it is emptied and marked modified on both cell and grid, with start
// and end notifications around it. A read-only cell gets neither a change nor a notification, and
// with editing disallowed the text stays.
TEST(GridKeyboard, DeleteEmptiesAnEditableFocusCellOnly)
{
    InputGrid screen;
    screen.Click(2, 2);
    screen.parent.events.clear();
    screen.Key(Qt::Key_Delete);
    EXPECT_EQ(screen.grid->CellText(2, 2), "");
    EXPECT_TRUE(screen.grid->CellState(2, 2) & GCS_MODIFIED);
    EXPECT_TRUE(screen.grid->IsModified());
    EXPECT_EQ(screen.Codes(), (std::vector<int32_t>{GN_EDITSTARTING, GN_EDITENDED}));

    screen.grid->SetCellState(3, 2, GCS_READONLY);
    screen.Click(3, 2);
    screen.parent.events.clear();
    screen.Key(Qt::Key_Delete);
    EXPECT_EQ(screen.grid->CellText(3, 2), "r3c2");
    EXPECT_TRUE(screen.parent.events.empty());

    screen.grid->SetEditingAllowed(false);
    screen.Click(4, 2);
    screen.Key(Qt::Key_Delete);
    EXPECT_EQ(screen.grid->CellText(4, 2), "r4c2");
}

// Copy writes the selection 1, 1 to 2, 2 as tab-separated cells and CR LF-separated rows. A paste
// lays that block out from the focus cell, so 5, 3 gets r1c1 and 6, 4 gets r2c2.
TEST(GridKeyboard, ShortcutsRunTheEditCommands)
{
    InputGrid screen;
    screen.Click(1, 1);
    screen.Click(2, 2, Qt::ShiftModifier);
    screen.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardData().text, "r1c1\tr1c2\r\nr2c1\tr2c2");
    EXPECT_EQ(screen.Editor(), nullptr) << "Ctrl+C types nothing";

    // The clipboard is overwritten first so the check proves that Ctrl+Insert copied again.
    SetClipboardText("x");
    screen.Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(ClipboardData().text, "r1c1\tr1c2\r\nr2c1\tr2c2") << "Ctrl+Insert copies too";

    screen.Click(5, 3);
    screen.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(screen.grid->CellText(5, 3), "r1c1");
    EXPECT_EQ(screen.grid->CellText(6, 4), "r2c2");

    SetClipboardText("shifted");
    screen.Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(screen.grid->CellText(5, 3), "shifted");

    EXPECT_FALSE(screen.grid->CellState(5, 3) & GCS_SELECTED) << "pasted cells are deselected";
    screen.Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(screen.grid->CellText(5, 3), "shifted") << "so a cut finds nothing to cut";
    // Clicking 5, 4 and pressing Left refocuses 5, 3 as a plain move, which selects it for the
    // cut.
    screen.Click(5, 4);
    screen.Key(Qt::Key_Left);
    screen.Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(screen.grid->CellText(5, 3), "") << "the selected focus cell is cut";
    EXPECT_EQ(ClipboardData().text, "shifted");

    screen.Click(7, 1);
    screen.Key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(screen.grid->CellText(7, 1), "");
    EXPECT_EQ(ClipboardData().text, "r7c1") << "Shift+Delete cuts";

    // Ctrl+A selects every scrollable cell, rows 1–9 and columns 1–5, leaving the fixed row and
    // column out.
    screen.Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(screen.grid->SelectedSpan(), (CellSpan{1, 1, 9, 5}));
}

// Turning off Tab handling drops only the Tab flag from the dialog code.
TEST(GridKeyboard, DialogCodeAsksForTabOnlyWhenTheGridHandlesItAndCtrlIsUp)
{
    InputGrid screen;
    EXPECT_EQ(screen.grid->OnGetDlgCode(), DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS);
    screen.grid->SetHandlesTabKey(false);
    EXPECT_EQ(screen.grid->OnGetDlgCode(), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

// No click is made, so the grid has no focus cell. None of these keys, including Delete and a
// letter, may change the grid or open an editor.
TEST(GridKeyboard, KeysWithoutAFocusCellChangeNothing)
{
    InputGrid screen;
    const GridSnapshot before = Snapshot(*screen.grid);
    for (int key : {Qt::Key_Down, Qt::Key_Tab, Qt::Key_End, Qt::Key_Delete, Qt::Key_A})
        screen.Key(key);
    EXPECT_EQ(Snapshot(*screen.grid), before);
    EXPECT_EQ(screen.Editor(), nullptr);
}

}  // namespace
