// The in-place editor under real key and input method events: how the first key opens it, how
// Tab, Enter, Escape and the arrows end it, the notifications and modified marks around it,
// editing carried on into the next cell, growth with the text, and Chinese from an input method.
#include "grid_input_fixture.h"

#include <QInputMethodEvent>

namespace {

TEST(GridEditing, TheFirstKeyDecidesHowTheEditorOpens)
{
    struct Case {
        int key;
        QString typed;  // typed after the first key, into the editor
        std::string stored;
        const char* what;
    };
    // Each case starts on "r2c2". Backspace removes the last "2", giving "r2c", and then "X" gives
    // "r2cX". The letter case keeps "q" in front of "rs", which gives "qrs".
    const Case cases[] = {
        {Qt::Key_Q, "rs", "qrs", "a letter replaces the text and is not lost"},
        {Qt::Key_Space, "new", "new", "a space selects the text without inserting itself"},
        {Qt::Key_Backspace, "X", "r2cX", "Backspace deletes the last character"},
        {Qt::Key_Return, "!", "r2c2!", "Enter keeps the text with the caret at the end"},
    };
    for (const Case& tested : cases) {
        InputGrid screen;
        screen.Click(2, 2);
        // The click's own notifications are dropped, so Codes shows only the start and end of the
        // edit.
        screen.parent.events.clear();
        screen.Key(tested.key);
        ASSERT_NE(screen.Editor(), nullptr) << tested.what;
        screen.Type(tested.typed);
        // Return closes the editor and stores its text, leaving the focus on (2,2).
        screen.Key(Qt::Key_Return);
        EXPECT_EQ(screen.Editor(), nullptr) << tested.what;
        EXPECT_EQ(screen.grid->CellText(2, 2), tested.stored) << tested.what;
        EXPECT_TRUE(screen.grid->CellState(2, 2) & GCS_MODIFIED) << tested.what;
        EXPECT_EQ(screen.Codes(), (std::vector<int32_t>{GN_EDITSTARTING, GN_EDITENDED}))
            << tested.what;
        EXPECT_EQ(screen.grid->FocusedCell(), (CellRef{2, 2})) << "Enter does not move";
        EXPECT_TRUE(screen.grid->HasFocus()) << tested.what;
    }
}

TEST(GridEditing, EscapeRestoresTheTextAndLeavesTheCellUnmodified)
{
    InputGrid screen;
    screen.Click(2, 2);
    screen.parent.events.clear();
    // Typing straight after the click opens the editor through the letter path, so its text is
    // only what was typed.
    screen.Type("changed");
    EXPECT_EQ(screen.Editor()->text(), "changed");
    screen.Key(Qt::Key_Escape);
    EXPECT_EQ(screen.Editor(), nullptr);
    EXPECT_EQ(screen.grid->CellText(2, 2), "r2c2");
    EXPECT_FALSE(screen.grid->CellState(2, 2) & GCS_MODIFIED);
    // The grid as a whole also stays unmodified after Escape.
    EXPECT_FALSE(screen.grid->IsModified());
    EXPECT_EQ(screen.Codes(), (std::vector<int32_t>{GN_EDITSTARTING, GN_EDITENDED}));
}

TEST(GridEditing, TabStoresTheTextAndCarriesOnInTheNextCellWithItsTextSelected)
{
    InputGrid screen;
    screen.Click(2, 5);
    screen.Type("a");
    screen.Key(Qt::Key_Tab);
    EXPECT_EQ(screen.grid->CellText(2, 5), "a");
    // From (2,5), Tab wraps to column 1 of the next row and skips column 0.
    EXPECT_EQ(screen.grid->FocusedCell(), (CellRef{3, 1})) << "Tab wrapped to the next row";
    ASSERT_NE(screen.Editor(), nullptr);
    EXPECT_EQ(screen.grid->CellEditor()->Row(), 3);
    EXPECT_EQ(screen.grid->CellEditor()->Column(), 1);
    EXPECT_EQ(screen.Editor()->selectedText(), "r3c1");
    EXPECT_TRUE(screen.Editor()->hasFocus());
    // The name joins the row heading (3,0) and the column heading (0,1) of the cell being edited.
    EXPECT_EQ(screen.Editor()->accessibleName(), "r3c0 r0c1") << "named after its headings";

    screen.Type("b");
    // Shift+Tab stores "b" in (3,1) and opens the editor on (2,5) again.
    screen.Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(screen.grid->CellText(3, 1), "b");
    ASSERT_NE(screen.grid->CellEditor(), nullptr);
    EXPECT_EQ(screen.grid->CellEditor()->Row(), 2) << "Shift+Tab carries on backwards";
    EXPECT_EQ(screen.grid->CellEditor()->Column(), 5);
    screen.Key(Qt::Key_Escape);
    // The Escape is handled once pending events run. It restores "a", the text the editor opened
    // with, so the earlier Tab result stays.
    QApplication::processEvents();
    EXPECT_EQ(screen.grid->CellText(2, 5), "a");
}

TEST(GridEditing, ArrowsEndEditingOpenedByAKeyButMoveTheCaretWhenOpenedByTheMouse)
{
    InputGrid keyed;
    keyed.Click(2, 2);
    keyed.Type("k");
    // In an editor opened by a key, Down stores "k", moves the focus to (3,2) and keeps editing
    // there.
    keyed.Key(Qt::Key_Down);
    EXPECT_EQ(keyed.grid->CellText(2, 2), "k");
    EXPECT_EQ(keyed.grid->FocusedCell(), (CellRef{3, 2}));
    ASSERT_NE(keyed.grid->CellEditor(), nullptr) << "editing goes on below";
    EXPECT_EQ(keyed.grid->CellEditor()->Row(), 3);

    InputGrid clicked;
    clicked.Click(2, 2);
    // A second click on the focus cell opens the editor by mouse.
    clicked.Click(2, 2);
    ASSERT_NE(clicked.Editor(), nullptr);
    clicked.Key(Qt::Key_Left);
    clicked.Key(Qt::Key_Home);
    clicked.Key(Qt::Key_End);
    ASSERT_NE(clicked.Editor(), nullptr) << "the arrows, Home and End stay in the edit";
    // End put the caret after "r2c2"; one Left places it before the last "2", so "+" gives
    // "r2c+2".
    clicked.Key(Qt::Key_Left);
    clicked.Type("+");
    EXPECT_EQ(clicked.Editor()->text(), "r2c+2");
    clicked.Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(clicked.grid->CellText(2, 2), "r2c+2") << "Ctrl+arrow ends it";
    EXPECT_EQ(clicked.grid->FocusedCell(), (CellRef{3, 2}));
}

TEST(GridEditing, ClickingElsewhereEndsEditingWithNoExitKey)
{
    InputGrid screen;
    screen.Click(2, 2);
    screen.Type("z");
    // The click on (4,4) stores "z" in (2,2) without any exit key.
    screen.Click(4, 4);
    EXPECT_EQ(screen.grid->CellText(2, 2), "z");
    EXPECT_EQ(screen.grid->FocusedCell(), (CellRef{4, 4}));
    EXPECT_EQ(screen.Editor(), nullptr) << "no editing carried on";
}

TEST(GridEditing, TheEditorGrowsWithItsTextUpToTheClientEdge)
{
    InputGrid screen(10, 6, 1, 1, 300, 100);
    screen.Click(2, 1);
    screen.Key(Qt::Key_Return);
    ASSERT_NE(screen.Editor(), nullptr);
    // The width before typing, taken from the editor that Return opened.
    const int start = screen.Editor()->geometry().width();
    screen.Type("wider and wider");
    const int grown = screen.Editor()->geometry().width();
    EXPECT_GT(grown, start);
    screen.Type(" and far too wide for any grid that is only three hundred pixels across");
    // Geometry is in the client area's coordinates, so a right edge of 299 ends at the 300-pixel
    // client width.
    EXPECT_EQ(screen.Editor()->geometry().right() + 1, 300) << "stops at the client edge";
}

TEST(GridEditing, ChineseFromAnInputMethodLandsInTheCell)
{
    InputGrid screen;
    screen.Click(3, 3);
    screen.Key(Qt::Key_Return);
    ASSERT_NE(screen.Editor(), nullptr);
    // The composition alone must not change the editor text; only the commit adds "中文".
    QInputMethodEvent composing(QString::fromUtf8("zhong"), {});
    QApplication::sendEvent(screen.Editor(), &composing);
    QInputMethodEvent committed;
    committed.setCommitString(QString::fromUtf8("中文"));
    QApplication::sendEvent(screen.Editor(), &committed);
    screen.Key(Qt::Key_Return);
    // Return opened the editor with the caret at the end, so the commit is appended to "r3c3".
    EXPECT_EQ(screen.grid->CellText(3, 3), "r3c3中文");
}

TEST(GridEditing, ChineseComposedOnTheGridItselfOpensTheEditorWithAllOfIt)
{
    // How the focus cell looks with "zhong" as its text in an underlined font.
    QImage composedLook;
    {
        InputGrid reference;
        reference.Click(3, 3);
        LogFont underlined = reference.grid->CellFont(3, 3);
        underlined.underline = 1;
        reference.grid->SetCellFont(3, 3, underlined);
        reference.grid->SetCellText(3, 3, "zhong");
        composedLook = reference.Render();
    }
    InputGrid screen;
    screen.Click(3, 3);
    ASSERT_EQ(screen.Editor(), nullptr);
    // The input method talks to the grid widget, while cells are placed in the viewport. That is
    // why the cell's corner is mapped from the viewport to the grid before it is compared.
    QWidget* grid = screen.widget.get();
    EXPECT_TRUE(grid->testAttribute(Qt::WA_InputMethodEnabled));
    Rect cell;
    ASSERT_TRUE(screen.grid->CellBounds(3, 3, cell));
    EXPECT_EQ(grid->inputMethodQuery(Qt::ImCursorRectangle).toRect().topLeft(),
        screen.Viewport()->mapTo(grid, QPoint(cell.left, cell.top)))
        << "the candidate list sits at the focus cell";

    // While it is composed, the text shows on the focus cell, underlined, as the cell would
    // show that text in an underlined font; the cell itself keeps its text.
    const QImage before = screen.Render();
    QInputMethodEvent composing(QString::fromUtf8("zhong"), {});
    QApplication::sendEvent(grid, &composing);
    EXPECT_EQ(screen.Editor(), nullptr) << "a composition alone types nothing";
    EXPECT_EQ(screen.grid->CellText(3, 3), "r3c3");
    const QImage shown = screen.Render();
    // The composed text must match, pixel for pixel, the reference cell showing "zhong" in an
    // underlined font.
    EXPECT_EQ(shown, composedLook) << "the composition is drawn as cell text";
    QInputMethodEvent cancelled(QString(), {});
    QApplication::sendEvent(grid, &cancelled);
    EXPECT_EQ(screen.Render(), before) << "a cancelled composition leaves nothing behind";

    QApplication::sendEvent(grid, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(QString::fromUtf8("中文"));
    // The commit opens the editor, and its text replaces the cell's text, as a typed letter does;
    // the next Return then stores "中文" alone.
    QApplication::sendEvent(grid, &committed);
    ASSERT_NE(screen.Editor(), nullptr) << "the editor has the focus before the next key";
    EXPECT_EQ(screen.Editor()->text(), QString::fromUtf8("中文"));
    screen.Key(Qt::Key_Return);
    EXPECT_EQ(screen.grid->CellText(3, 3), "中文");
}

// An input method that still holds its composition while the commit is delivered commits it
// again when the focus is about to move (IBus does so when the grid's editor takes the focus).
// Here the second commit comes as the editor is made, while the grid still has the focus: the
// grid must not open editor after editor.
TEST(GridEditing, ACompositionCommittedAgainWhileItIsTypedIsTypedOnce)
{
    InputGrid screen;
    screen.Click(3, 3);
    screen.parent.events.clear();
    QWidget* grid = screen.widget.get();
    const QString composition = QString::fromUtf8("中文");
    // The filter watches the viewport for a new child, which the editor causes when it is made
    // there. For each new child it sends the held text to the grid again, at most 20 times, so a
    // grid that kept opening editors would end the loop instead of recursing forever.
    struct RecommitOnNewChild : QObject {
        QWidget* grid;
        QString held;
        int recommits = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::ChildAdded && !held.isEmpty() && recommits < 20) {
                ++recommits;
                QInputMethodEvent again;
                again.setCommitString(held);
                QApplication::sendEvent(grid, &again);
            }
            return false;
        }
    } inputMethod;
    inputMethod.grid = grid;
    screen.Viewport()->installEventFilter(&inputMethod);
    // The text is held only while the first commit is delivered, so any later child causes no
    // recommit.
    inputMethod.held = composition;
    QInputMethodEvent committed;
    committed.setCommitString(composition);
    QApplication::sendEvent(grid, &committed);
    inputMethod.held.clear();
    screen.Viewport()->removeEventFilter(&inputMethod);

    ASSERT_NE(screen.Editor(), nullptr);
    // A single GN_EDITSTARTING shows that the recommit opened no second editor. The final text of
    // "中文" shows it was not typed twice.
    EXPECT_EQ(screen.Codes(), (std::vector<int32_t>{GN_EDITSTARTING})) << "one editor opened";
    screen.Key(Qt::Key_Return);
    EXPECT_EQ(screen.grid->CellText(3, 3), "中文");
}

TEST(GridEditing, NothingOpensOnCellsThatCannotBeEditedOrShown)
{
    InputGrid screen;
    screen.grid->SetCellState(2, 2, GCS_READONLY);
    screen.Click(2, 2);
    screen.parent.events.clear();
    const QImage readOnly = screen.Render();
    QInputMethodEvent composing(QString::fromUtf8("zhong"), {});
    QApplication::sendEvent(screen.widget.get(), &composing);
    EXPECT_EQ(screen.Render(), readOnly) << "no composition shows on a read-only cell";
    QInputMethodEvent cancelled(QString(), {});
    QApplication::sendEvent(screen.widget.get(), &cancelled);
    // Each call is refused: (2,2) is read-only, row 99 is past the grid, and (3,3) is refused
    // because editing has just been switched off.
    screen.grid->BeginCellEdit(2, 2, 'a');
    screen.grid->BeginCellEdit(99, 1, 'a');
    screen.grid->SetEditingAllowed(false);
    screen.grid->BeginCellEdit(3, 3, 'a');
    EXPECT_EQ(screen.Editor(), nullptr);
    EXPECT_TRUE(screen.parent.events.empty()) << "no notification either";
}

TEST(GridEditing, FinishCellEditMarksOnlyAChangedText)
{
    InputGrid screen;
    // Storing the cell's current text succeeds but sets no mark. A different text sets
    // GCS_MODIFIED, and row 42 is outside the grid, so that call fails.
    EXPECT_TRUE(screen.grid->FinishCellEdit(2, 2, "r2c2"));
    EXPECT_FALSE(screen.grid->CellState(2, 2) & GCS_MODIFIED);
    EXPECT_TRUE(screen.grid->FinishCellEdit(2, 2, "other"));
    EXPECT_TRUE(screen.grid->CellState(2, 2) & GCS_MODIFIED);
    EXPECT_FALSE(screen.grid->FinishCellEdit(42, 2, "x"));
}

TEST(GridEditing, ResizingTheGridEndsEditing)
{
    InputGrid screen;
    screen.Click(2, 2);
    screen.Type("sized");
    // The resize takes effect once pending events run. It closes the editor and stores the text
    // typed so far.
    screen.widget->resize(220, 120);
    QApplication::processEvents();
    EXPECT_EQ(screen.Editor(), nullptr);
    EXPECT_EQ(screen.grid->CellText(2, 2), "sized");
}

}  // namespace
