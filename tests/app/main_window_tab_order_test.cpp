// The main window by keyboard alone: from the key path field, Tab walks every control in the
// template's order and comes back round, Shift+Tab walks it backwards. The key grid keeps plain
// Tab for moving between its cells; Ctrl+Tab and Ctrl+Shift+Tab leave it, so no control after
// the grid is out of the keyboard's reach.
#include "main_window_fixture.h"

#include "app/resource_ids.h"
#include "grid/grid_ctrl.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

class MainWindowTabOrderTest : public MainWindowTest {
protected:
    // The controls Tab stops at now, in the template's order.
    static std::vector<QWidget*> TabStops(CMainDialog& window)
    {
        std::vector<QWidget*> stops;
        for (const MainControl& entry : MainDialogControls()) {
            if (!(entry.control.style & WS_TABSTOP))
                continue;
            QWidget* widget = window.ItemWidget(entry.control.id);
            if (widget && widget->isEnabled() && widget->isVisible())
                stops.push_back(widget);
        }
        return stops;
    }

    // Presses Tab (Shift+Tab backwards), with Ctrl while the grid has the focus, until the focus
    // is back where it started; the controls passed on the way, the start last. Stops after
    // `limit` presses.
    static std::vector<QWidget*> WalkRound(CMainDialog& window, bool backwards, size_t limit)
    {
        QWidget* start = QApplication::focusWidget();
        QWidget* grid = window.ItemWidget(IDC_KEY_GRID);
        std::vector<QWidget*> passed;
        while (passed.size() < limit) {
            QWidget* focus = QApplication::focusWidget();
            Qt::KeyboardModifiers modifiers = backwards ? Qt::ShiftModifier : Qt::NoModifier;
            if (focus == grid)
                modifiers |= Qt::ControlModifier;
            QTest::keyClick(focus, backwards ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
            passed.push_back(QApplication::focusWidget());
            if (passed.back() == start)
                break;
        }
        return passed;
    }

    // What a screen reader would say of each control.
    static std::vector<std::string> Names(const std::vector<QWidget*>& controls)
    {
        std::vector<std::string> names;
        for (QWidget* control : controls)
            names.push_back(control ? control->accessibleName().toStdString() : "(none)");
        return names;
    }
};

TEST_F(MainWindowTabOrderTest, TabAndCtrlTabReachEveryControlAndComeBackRound)
{
    InstallCardTemplate();
    auto window = OpenWindow(Sample("full-tree.key"));
    window->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->Widget()));
    QWidget* path = window->ItemWidget(IDC_KEY_PATH);
    QWidget* grid = window->ItemWidget(IDC_KEY_GRID);

    std::vector<QWidget*> forward = TabStops(*window);
    ASSERT_EQ(forward.front(), path);
    ASSERT_GE(forward.size(), 12u) << "a key with a card template enables every button";
    forward.erase(forward.begin());
    forward.push_back(path);
    std::vector<QWidget*> backward(forward.rbegin() + 1, forward.rend());
    backward.push_back(path);

    for (bool backwards : {false, true}) {
        path->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), path);
        EXPECT_EQ(Names(WalkRound(*window, backwards, 2 * forward.size())),
            Names(backwards ? backward : forward))
            << (backwards ? "Shift+Tab" : "Tab");
    }

    // Plain Tab stays in the grid: it moves the focus cell.
    grid->setFocus();
    window->Grid().SetFocusedCell(1, 1);
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(window->Grid().FocusedCell(), (CellRef{2, 1}));
}

}  // namespace
