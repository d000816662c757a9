// A grid on a dialog: the dialog makes its "ZGridCtrl" control, and the dialog's own grid object
// takes it over in the data exchange (BindToDialogItem), with its font as the window font.
#include "grid/grid_ctrl.h"
#include "platform/dialog.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The template gives the grid control this id; DoDataExchange binds it, and the test checks that
// ControlId reports the same value.
constexpr int GRID_ID = 1059;

// Builds a 200 by 120 dialog holding one custom control of class GRID_WINDOW_CLASS, placed at 5,5
// with size 190 by 110.
DialogTemplate GridDialogTemplate()
{
    DialogTemplate dialog;
    dialog.caption = "Grid";
    dialog.cx = 200;
    dialog.cy = 120;
    ControlTemplate grid = MakeControl(GRID_ID, ControlKind::Custom, "", 5, 5, 190, 110);
    grid.className = GRID_WINDOW_CLASS;
    dialog.controls.push_back(grid);
    return dialog;
}

class GridDialog : public Dialog {
public:
    GridDialog() : Dialog(GridDialogTemplate()) { }
    void DoDataExchange(DataExchange& exchange) override
    {
        Dialog::DoDataExchange(exchange);
        // The base exchange runs first, then the grid object takes over the control that the
        // dialog made from the template.
        bound = BindToDialogItem(exchange, GRID_ID, grid);
        // The template has no control with id 999, so this bind should fail and leave other with
        // no window.
        missing = BindToDialogItem(exchange, 999, other);
    }
    CGridCtrl grid{3, 2, 1, 1};
    CGridCtrl other;
    // Both flags start with the opposite of the expected result, so the test can only pass if the
    // exchange wrote them.
    bool bound = false;
    bool missing = true;
};

TEST(GridBind, TheDialogsGridObjectTakesOverItsControl)
{
    GridDialog dialog;
    // The flags are checked right after Create, so the exchange has already run inside it.
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.bound);
    EXPECT_FALSE(dialog.missing) << "no control with that id";
    EXPECT_FALSE(dialog.other.Exists());

    CGridCtrl& grid = dialog.grid;
    ASSERT_TRUE(grid.Exists());
    EXPECT_EQ(grid.Widget(), dialog.ItemWidget(GRID_ID));
    // The widget maps back to the grid object, so events on the control reach this CGridCtrl.
    EXPECT_EQ(Window::FromWidget(grid.Widget()), &grid);
    EXPECT_EQ(grid.ControlId(), GRID_ID);
    EXPECT_EQ(grid.Parent(), &dialog);
    ASSERT_NE(grid.OnGetFont(), nullptr) << "the default font became the window font";
    EXPECT_EQ(*grid.OnGetFont(), grid.DefaultFont());
    EXPECT_GT(grid.Margin(), 0);
    EXPECT_FALSE(grid.ClientRect().IsEmpty());

    QWidget* taken = grid.Widget();
    DataExchange again(dialog, false);
    // A second exchange on the same grid must report success and must not replace the widget it
    // already holds.
    EXPECT_TRUE(BindToDialogItem(again, GRID_ID, grid)) << "bound once, it stays bound";
    EXPECT_EQ(grid.Widget(), taken);
}

}  // namespace
