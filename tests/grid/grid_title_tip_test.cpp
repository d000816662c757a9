// The title tip under real mouse and key events: shown over a cell whose text is cut off, never
// for a text that fits and only while the program has the keyboard focus, gone when the pointer
// leaves the cell or the window, at any key, button or typed text, or when the grid scrolls, and
// never in the way of a click.
#include "grid_input_fixture.h"

#include "grid/grid_title_tip.h"

#include <QCursor>
#include <QInputMethodEvent>
#include <QLineEdit>

#include <functional>

namespace {

// Only cell r2c2 is given this text in each test, so r2c2 is the clipped cell and r3c3 serves as a
// cell whose text fits.
constexpr char LONG_TEXT[] = "a text far wider than fifty pixels";

// Counts a grid that has made no tip yet as no tip shown, so the check holds both before and after
// the tip exists.
bool TipShown(const InputGrid& screen)
{
    return screen.grid->TitleTip() && screen.grid->TitleTip()->IsVisible();
}

TEST(GridTitleTip, ShownOverAClippedTextOnlyAndPlacedOnTheCellsText)
{
    InputGrid screen;
    screen.grid->SetCellText(2, 2, LONG_TEXT);
    // Checked before any hover, so a later failure of TipShown cannot come from a tip that was
    // never made.
    ASSERT_NE(screen.grid->TitleTip(), nullptr) << "made with the grid's window";
    // Hovering a fitting cell first shows that the tip needs clipped text and that hovering a cell
    // with text is not enough.
    screen.Hover(screen.Centre(3, 3));
    EXPECT_FALSE(TipShown(screen)) << "r3c3 fits its cell";

    screen.Hover(screen.Centre(2, 2));
    ASSERT_TRUE(TipShown(screen));
    // The tip pads the text with one space on each side, so this exact match also shows the text
    // reaches the tip whole, not cut down.
    EXPECT_EQ(screen.grid->TitleTip()->ShownText(), std::string(" ") + LONG_TEXT + " ");
    Rect text;
    ASSERT_TRUE(screen.grid->CellTextBounds(2, 2, text));
    const QRect tip = screen.grid->TitleTip()->Widget()->geometry();
    // The tip's geometry is compared in screen coordinates, so the text rectangle's top-left is
    // mapped from the viewport to global coordinates before the comparison.
    EXPECT_EQ(tip.topLeft(), screen.Viewport()->mapToGlobal(QPoint(text.left, text.top)));
    // Rect bounds are inclusive, hence the +1: a text rectangle from top 10 to bottom 29 gives a
    // tip 20 pixels tall.
    EXPECT_EQ(tip.height(), text.bottom - text.top + 1);
    EXPECT_GT(tip.width(), text.right - text.left + 1) << "wider than the cell";

    // The offset (10, 2) from the centre stays inside r2c2, so a move within the same cell must
    // leave the tip standing.
    screen.Hover(screen.Centre(2, 2) + QPoint(10, 2));
    EXPECT_TRUE(TipShown(screen)) << "moves inside the cell keep it";
    screen.Hover(screen.Centre(3, 2));
    EXPECT_FALSE(TipShown(screen)) << "gone as soon as the pointer leaves the cell";
}

TEST(GridTitleTip, GoesOnAKeyAScrollOrWhenThePointerLeavesTheWindow)
{
    InputGrid screen;
    screen.grid->SetCellText(2, 2, LONG_TEXT);
    // The click gives the grid the keyboard focus, which the tip needs (see the focus test) and
    // which lets Key reach the grid.
    screen.Click(1, 1);
    // ASSERT inside a lambda only returns from the lambda, so after a failed show the test goes on
    // to the next step.
    const auto show = [&] {
        screen.Hover(screen.Centre(2, 2));
        ASSERT_TRUE(TipShown(screen));
    };
    show();
    // Shift alone types nothing, so even a bare modifier key must end the tip.
    screen.Key(Qt::Key_Shift);
    EXPECT_FALSE(TipShown(screen)) << "a key";
    show();
    // One line down moves r2c2 from under the pointer; the line up that follows restores the
    // layout, so show() again finds the clipped cell there.
    screen.grid->OnVScroll(SB_LINEDOWN, 0);
    EXPECT_FALSE(TipShown(screen)) << "a scroll";
    screen.grid->OnVScroll(SB_LINEUP, 0);
    show();
    // The same Leave event is sent twice and only the real cursor position differs, so the grid
    // must decide by where the pointer is, not by the event alone.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(screen.Viewport(), &leave);
    EXPECT_TRUE(TipShown(screen)) << "a leave with the pointer still over the grid (on the tip)";
    // (-20, -20) in viewport coordinates lies above and to the left of the viewport, outside the
    // grid.
    QCursor::setPos(screen.Viewport()->mapToGlobal(QPoint(-20, -20)));
    QApplication::sendEvent(screen.Viewport(), &leave);
    EXPECT_FALSE(TipShown(screen)) << "the pointer left the grid";
}

TEST(GridTitleTip, GoesOnEveryButtonAndKeyAndOnTextAnInputMethodTypes)
{
    InputGrid screen;
    screen.grid->SetEditingAllowed(false);  // keys and text only end the tip, they edit nothing
    screen.grid->SetCellText(2, 2, LONG_TEXT);
    const QPoint clipped = screen.Centre(2, 2);
    const auto button = [&](Qt::MouseButton pressed) {
        // Both press and release land on the clipped cell, so the tip is still there until the
        // button itself ends it.
        QTest::mousePress(screen.Viewport(), pressed, {}, clipped);
        QTest::mouseRelease(screen.Viewport(), pressed, {}, clipped);
    };
    struct Case {
        const char* what;
        std::function<void()> press;
    };
    // The left button is left out here because clicks are covered in ClicksOnTheTipReachTheGrid;
    // the comma and the at sign, the latter with Shift, cover keys that type text.
    const Case cases[] = {
        {"the right button", [&] { button(Qt::RightButton); }},
        {"the middle button", [&] { button(Qt::MiddleButton); }},
        {"a comma, a key without a key code", [&] { screen.Key(Qt::Key_Comma); }},
        {"an at sign", [&] { screen.Key(Qt::Key_At, Qt::ShiftModifier); }},
        {"text an input method commits",
            [&] {
                // An input method commit arrives without any key press, so it goes to whichever
                // widget has the focus, to check that text alone ends the tip.
                QInputMethodEvent commit;
                commit.setCommitString(QStringLiteral("中"));
                QApplication::sendEvent(screen.FocusedWidget(), &commit);
            }},
    };
    for (const Case& tested : cases) {
        // Hovering r3c3 first hides any tip left by the previous case, so each case starts from a
        // freshly shown tip.
        screen.Hover(screen.Centre(3, 3));
        screen.Hover(clipped);
        ASSERT_TRUE(TipShown(screen)) << tested.what;
        tested.press();
        EXPECT_FALSE(TipShown(screen)) << tested.what;
    }
}

TEST(GridTitleTip, ShownWhileAnyControlOfTheProgramHasTheFocusAndOnlyThen)
{
    InputGrid screen;
    screen.grid->SetCellText(2, 2, LONG_TEXT);
    QLineEdit other;  // a control of the program that is no grid
    other.show();
    // Making the line edit the active window keeps the focus inside the program while the grid
    // itself does not have it.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &other);
    screen.Hover(screen.Centre(2, 2));
    EXPECT_TRUE(TipShown(screen)) << "another control has the focus";

    // Moving off first hides the tip, so the next hover over r2c2 must decide anew with no focus
    // anywhere.
    screen.Hover(screen.Centre(3, 3));
    other.clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    screen.Hover(screen.Centre(2, 2));
    EXPECT_FALSE(TipShown(screen)) << "nothing of the program has the focus";
}

TEST(GridTitleTip, ClicksOnTheTipReachTheGrid)
{
    InputGrid screen;
    screen.grid->SetCellText(2, 2, LONG_TEXT);
    screen.Hover(screen.Centre(2, 2));
    ASSERT_TRUE(TipShown(screen));
    QWidget* tip = screen.grid->TitleTip()->Widget();
    // These four properties keep the tip from taking clicks or the focus on desktops that honour
    // them; the rest of the test covers a desktop that does not.
    EXPECT_TRUE(tip->windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_TRUE(tip->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(tip->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(tip->isActiveWindow());

    // A desktop that hands the click to the tip all the same: it goes on to the grid, where it
    // lands on the cell under the pointer — here the cell right of the clipped one.
    Rect next;
    ASSERT_TRUE(screen.grid->CellBounds(2, 3, next));
    // A point 5 pixels into r2c3 that still lies on the tip, which is wider than r2c2 and so
    // reaches over the next cell.
    const QPoint onTip = tip->mapFromGlobal(
        screen.Viewport()->mapToGlobal(QPoint(next.left + 5, (next.top + next.bottom) / 2)));
    ASSERT_TRUE(tip->rect().contains(onTip));
    // The click goes straight to the tip widget; the grid must take both press and release as its
    // own, at the cell under the pointer.
    QTest::mouseClick(tip, Qt::LeftButton, {}, onTip);
    EXPECT_FALSE(TipShown(screen));
    EXPECT_EQ(screen.grid->FocusedCell(), (CellRef{2, 3}));
    // MOUSE_NOTHING means no press is left pending, which needs the release as well as the press
    // to reach the grid.
    EXPECT_EQ(screen.grid->MouseMode(), MOUSE_NOTHING) << "the release reached the grid too";
    EXPECT_TRUE(screen.grid->HasFocus());

    screen.Hover(screen.Centre(2, 2));
    ASSERT_TRUE(TipShown(screen));
    // An ordinary click on the clipped cell itself also ends the tip and moves the focus to that
    // cell.
    screen.Click(2, 2);
    EXPECT_FALSE(TipShown(screen));
    EXPECT_EQ(screen.grid->FocusedCell(), (CellRef{2, 2}));
}

TEST(GridTitleTip, NoTipWhenTitleTipsAreOffOrDuringADrag)
{
    InputGrid screen;
    screen.grid->SetCellText(2, 2, LONG_TEXT);
    screen.grid->SetCellText(2, 3, LONG_TEXT);
    screen.grid->SetTitleTips(false);
    screen.Hover(screen.Centre(2, 2));
    EXPECT_FALSE(TipShown(screen));
    screen.grid->SetTitleTips(true);
    // The press on r2c1 starts a drag selection; moving over r2c3, whose text is also clipped,
    // must not show a tip while the button is down.
    QTest::mousePress(screen.Viewport(), Qt::LeftButton, {}, screen.Centre(2, 1));
    QTest::mouseMove(screen.Viewport(), screen.Centre(2, 3));
    EXPECT_FALSE(TipShown(screen)) << "selecting by dragging";
    // Ends the drag started above.
    QTest::mouseRelease(screen.Viewport(), Qt::LeftButton, {}, screen.Centre(2, 3));
}

}  // namespace
