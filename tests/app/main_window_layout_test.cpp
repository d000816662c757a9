// The main window's layout: controls where the template puts them, in dialog units of the real
// dialog font, and the anchors followed exactly when the window grows or shrinks.
#include "main_window_fixture.h"

#include "app/resource_ids.h"
#include "platform/image_resources.h"
#include "present/key_grid.h"

#include <QWidget>

namespace {

// How a control's edges move when the client area grows by (dx, dy): 1 moves with the growth,
// 0 stays.
struct Follows {
    int id;
    int left, top, right, bottom;
};

constexpr Follows kFollows[] = {
    {IDC_OPEN, 1, 0, 1, 0},
    {IDC_LOGO, 1, 0, 1, 0},
    {IDC_KEY_PATH, 0, 0, 1, 0},
    {IDC_KEY_GRID, 0, 0, 1, 1},
    {IDC_PRODUCTS, 1, 0, 1, 0},
    {IDC_LIMITS, 1, 0, 1, 0},
    {IDC_LICENCE_INFO, 1, 0, 1, 0},
    {IDC_LICENCE_LABEL, 1, 0, 1, 0},
    {IDC_SUPPORT_LABEL, 1, 0, 1, 0},
    {IDC_SUPPORT_INFO, 1, 0, 1, 1},
    {IDC_SEPARATOR, 0, 1, 1, 1},
    {IDC_PREVIOUS, 0, 1, 0, 1},
    {IDC_REFRESH, 0, 1, 0, 1},
    {IDC_NEXT, 0, 1, 0, 1},
    {IDC_COPY_TO_FLOPPY, 0, 1, 0, 1},
    {IDC_PRINT, 0, 1, 0, 1},
    {IDC_COPY_AFTER_PRINT, 0, 1, 0, 1},
    {IDC_ENABLE, 0, 1, 0, 1},
    {IDC_EXIT, 1, 1, 1, 1},
};

class MainWindowLayoutTest : public MainWindowTest { };

TEST_F(MainWindowLayoutTest, ControlsStartAtTheirTemplatePlaceInDialogUnits)
{
    InstallCardTemplate();
    auto window = OpenWindow();
    const BaseUnits base = window->DialogBaseUnits();
    ASSERT_GT(base.x, 0);
    ASSERT_GT(base.y, 0);
    const Rect client = window->ClientRect();
    EXPECT_EQ(client.Width(), MapDialogRect(0, 0, 532, 356, base).Width());
    EXPECT_EQ(client.Height(), MapDialogRect(0, 0, 532, 356, base).Height());
    for (const MainControl& entry : MainDialogControls()) {
        const ControlTemplate& control = entry.control;
        if (control.id == -1)
            continue;
        SCOPED_TRACE(control.id);
        Rect expected = MapDialogRect(control.x, control.y, control.cx, control.cy, base);
        if (control.kind == ControlKind::Bitmap) {  // an image static takes its image's size
            const Size image = BitmapResourceSize(control.resourceId);
            expected.right = expected.left + image.cx;
            expected.bottom = expected.top + image.cy;
        }
        EXPECT_EQ(window->ItemRect(control.id), expected);
    }
    EXPECT_EQ(BitmapResourceSize(IDB_LOGO), (Size{79, 21}));
    EXPECT_EQ(BitmapResourceSize(IDB_BANNER), (Size{370, 62}));
}

TEST_F(MainWindowLayoutTest, ResizingFollowsTheAnchors)
{
    InstallCardTemplate();
    auto window = OpenWindow();
    QWidget* widget = window->Widget();
    const QSize start = widget->size();
    std::map<int, Rect> before;
    for (const Follows& control : kFollows)
        before[control.id] = window->ItemRect(control.id);

    for (const QSize growth : {QSize(100, 0), QSize(0, 100), QSize(100, 100), QSize(-60, -40)}) {
        SCOPED_TRACE(testing::Message() << growth.width() << " x " << growth.height());
        widget->resize(start + growth);
        QApplication::processEvents();
        for (const Follows& control : kFollows) {
            SCOPED_TRACE(control.id);
            const Rect was = before[control.id];
            const Rect expected{was.left + control.left * growth.width(),
                was.top + control.top * growth.height(), was.right + control.right * growth.width(),
                was.bottom + control.bottom * growth.height()};
            EXPECT_EQ(window->ItemRect(control.id), expected);
        }
    }
}

// However small the user drags the window, its controls keep a size and do not pile up.
TEST_F(MainWindowLayoutTest, TheWindowStopsShrinkingBeforeControlsOverlap)
{
    InstallCardTemplate();
    auto window = OpenWindow();
    QWidget* widget = window->Widget();
    const QSize start = widget->size();
    std::map<int, Rect> before;
    for (const Follows& control : kFollows)
        before[control.id] = window->ItemRect(control.id);

    widget->resize(1, 1);
    QApplication::processEvents();
    EXPECT_LT(widget->width(), start.width());
    EXPECT_LT(widget->height(), start.height());
    auto overlap = [](const Rect& a, const Rect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    for (const Follows& first : kFollows) {
        const Rect a = window->ItemRect(first.id);
        EXPECT_GT(a.Width(), 0) << first.id;
        EXPECT_GT(a.Height(), 0) << first.id;
        for (const Follows& second : kFollows) {
            if (first.id != second.id && !overlap(before[first.id], before[second.id])) {
                EXPECT_FALSE(overlap(a, window->ItemRect(second.id)))
                    << first.id << " lies on " << second.id;
            }
        }
    }
}

TEST_F(MainWindowLayoutTest, GridValueColumnFillsTheGridButNeverNarrowerThanCaptions)
{
    auto window = OpenWindow(Sample("full-tree.key"));
    QWidget* widget = window->Widget();
    CGridCtrl& grid = window->Grid();
    for (int width : {widget->width() + 300, widget->width(), 420, 200}) {
        SCOPED_TRACE(width);
        widget->resize(width, widget->height());
        QApplication::processEvents();
        const int captions = grid.ColumnWidth(0);
        EXPECT_GT(captions, 0);
        EXPECT_EQ(grid.ColumnWidth(1), std::max(grid.ClientRect().Width() - captions, captions));
    }
}

// The grid takes the dialog's font when it is bound (a margin of one space), and the value column
// ends at the vertical scroll bar: a key taller than the grid shows no horizontal scroll bar.
TEST_F(MainWindowLayoutTest, KeyGridTakesTheDialogFontAndFitsBesideItsScrollBar)
{
    auto window = OpenWindow(Sample("full-tree.key"));
    QApplication::processEvents();
    CGridCtrl& grid = window->Grid();
    ASSERT_NE(grid.OnGetFont(), nullptr);
    EXPECT_GT(grid.Margin(), 0);
    ASSERT_GT(grid.TotalHeight(), grid.ClientRect().Height());
    EXPECT_EQ(grid.ColumnWidth(0) + grid.ColumnWidth(1), grid.ClientRect().Width());
    EXPECT_EQ(grid.HorizontalScrollMax(), 0);
}

}  // namespace
