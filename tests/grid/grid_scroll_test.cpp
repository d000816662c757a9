// Grid scrolling: every scroll request's arithmetic on both bars, wheel notches posted as line or
// page requests, the size message recomputing the ranges, and the desktop colour change rule.
#include "grid_screen_fixture.h"

#include "platform/system_metrics.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

// 10 rows × 6 columns of 20 × 50 pixels, one fixed row and column, a 200 × 100 client area.
// Vertically the page is 80 pixels of 180 (maximum 179; the thumb stops at 100); horizontally
// 150 of 250 (maximum 249; the thumb stops at 100).
ScreenGrid TenBySix() { return ScreenGrid(10, 6, 1, 1); }

// Each case starts from a fresh TenBySix grid with only the tested bar moved to start. The
// expected positions follow from its ranges: a line is one row (20) or one column (50), and a page
// is the client minus the fixed row or column (80 or 150). Results are clamped to 0 and to the
// last-page position of 100. For example, page down from 60 gives 140 and is cut to 100, and page
// up from 30 gives -50 and is cut to 0.
TEST(GridScroll, RequestsMoveThePositionAsTheTableSays)
{
    // One scroll request: the bar it targets, the position set before it, the request code, the
    // thumb value passed with it, the expected position afterwards, and a label for failure
    // output.
    struct Case {
        int bar;
        int start;
        int code;
        // Passed to the handler with every code, but only the two thumb cases give it a nonzero
        // value, and there it becomes the position as given.
        int track;
        int position;
        const char* what;
    };
    const Case cases[] = {
        {SB_VERT, 0, SB_LINEDOWN, 0, 20, "a row down"},
        {SB_VERT, 100, SB_LINEDOWN, 0, 100, "line down at the maximum does nothing"},
        {SB_VERT, 90, SB_LINEDOWN, 0, 100, "the bar stops it at its last page"},
        {SB_VERT, 40, SB_LINEUP, 0, 20, "a row up"},
        {SB_VERT, 0, SB_LINEUP, 0, 0, "line up at the top does nothing"},
        {SB_VERT, 5, SB_LINEUP, 0, 0, "never below 0"},
        {SB_VERT, 0, SB_PAGEDOWN, 0, 80, "a page is the client below the fixed rows"},
        {SB_VERT, 60, SB_PAGEDOWN, 0, 100, "page down stops at the maximum"},
        {SB_VERT, 100, SB_PAGEUP, 0, 20, "a page up"},
        {SB_VERT, 30, SB_PAGEUP, 0, 0, "page up stops at 0"},
        {SB_VERT, 60, SB_TOP, 0, 0, "top"},
        {SB_VERT, 0, SB_BOTTOM, 0, 100, "bottom"},
        {SB_VERT, 0, SB_THUMBTRACK, 37, 37, "thumb track"},
        {SB_VERT, 0, SB_THUMBPOSITION, 64, 64, "thumb position"},
        {SB_VERT, 50, SB_ENDSCROLL, 0, 50, "end scroll does nothing"},
        {SB_HORZ, 0, SB_LINERIGHT, 0, 50, "a column right"},
        {SB_HORZ, 0, SB_PAGERIGHT, 0, 100, "a page right stops at the maximum"},
        {SB_HORZ, 100, SB_LINELEFT, 0, 50, "a column left"},
        {SB_HORZ, 100, SB_LEFT, 0, 0, "left end"},
    };
    // A new grid per case keeps one case's scrolling and clamping from leaking into the next.
    for (const Case& tested : cases) {
        ScreenGrid screen = TenBySix();
        // Only the position is written (SIF_POS), so the range and page computed from the client
        // area stay as they are.
        screen.ScrollTo(tested.bar, tested.start);
        if (tested.bar == SB_VERT)
            screen.grid->OnVScroll(tested.code, tested.track);
        else
            screen.grid->OnHScroll(tested.code, tested.track);
        EXPECT_EQ(screen.Position(tested.bar), tested.position) << tested.what;
        // Every case starts both bars at 0, so the untouched bar must still read 0 afterwards.
        EXPECT_EQ(screen.Position(tested.bar == SB_VERT ? SB_HORZ : SB_VERT), 0)
            << tested.what << ": the other bar stays";
    }
}

// Records the clip boxes the grid is asked to paint.
class PaintRecordingGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    // Records the clip box before delegating, so each entry is the region a paint pass was limited
    // to.
    void OnPaint(DeviceContext& dc) override
    {
        painted.push_back(dc.GetClipBox());
        CGridCtrl::OnPaint(dc);
    }
    std::vector<Rect> painted;
};

// A line down scrolls the existing picture up by one row. Only the 20-pixel strip it uncovers at
// the bottom of the 200×100 client should be repainted.
TEST(GridScroll, LineScrollsMoveThePictureByTheRowsThatLeftAndRepaintOnlyTheUncoveredStrip)
{
    ScreenGrid screen(std::make_unique<PaintRecordingGrid>(10, 6, 1, 1));
    auto& grid = static_cast<PaintRecordingGrid&>(*screen.grid);
    // Flushes the paint from showing the widget, so the later check sees only what the scroll
    // causes.
    QApplication::processEvents();
    grid.painted.clear();
    grid.OnVScroll(SB_LINEDOWN, 0);
    // The repaint arrives as an event, so it is recorded only once events are processed.
    QApplication::processEvents();
    EXPECT_EQ(grid.painted, (std::vector<Rect>{{0, 80, 200, 100}})) << "the new bottom strip";

    // A position inside a row (after dragging the thumb): rows 1 and 2 are 40 and 10 high, and a
    // line down from position 1 keeps row 2 on top, so the picture stays where it is.
    grid.SetRowHeight(1, 40);
    // Row 2 is made shorter than a line of the default 20 so the step taken from inside row 1 can
    // be told apart.
    grid.SetRowHeight(2, 10);
    // Puts the position 1 pixel into the scrollable rows, inside row 1, which is now 40 high.
    grid.OnVScroll(SB_THUMBPOSITION, 1);
    QApplication::processEvents();
    grid.painted.clear();
    grid.OnVScroll(SB_LINEDOWN, 0);
    QApplication::processEvents();
    // The line down moves the position by 10 (1 to 11), the height of row 2, yet row 2 is still
    // the top scrollable row. No pixels move, so no paint is recorded.
    EXPECT_EQ(screen.Position(SB_VERT), 11);
    EXPECT_EQ(grid.TopLeftScrollableCell().row, 2);
    EXPECT_TRUE(grid.painted.empty()) << "nothing moved, nothing to repaint";
}

// The maximum is the scrollable content minus one, and the page is the client less the frozen row
// or column. Vertically that is 200 - 20 = 180 of content, giving a maximum of 179 with a page of
// 80.
TEST(GridScroll, ScrollBarRangesComeFromTheClientAndTotalSizes)
{
    ScreenGrid screen = TenBySix();
    EXPECT_EQ(screen.grid->VerticalScrollMax(), 179);
    EXPECT_EQ(screen.grid->HorizontalScrollMax(), 249);
    const ScrollInfo vertical = screen.grid->GetScrollInfo(SB_VERT);
    EXPECT_EQ(vertical.max, 179);
    EXPECT_EQ(vertical.page, 80u);

    // 3 rows are 60 high with 40 scrollable, within the 80-pixel page. 3 columns are 150 wide with
    // 100 scrollable, within the 150-pixel page. Both maxima are therefore 0.
    ScreenGrid fits(3, 3, 1, 1);
    EXPECT_EQ(fits.grid->VerticalScrollMax(), 0) << "content no taller than the page";
    EXPECT_EQ(fits.grid->HorizontalScrollMax(), 0);
}

// Records the vertical requests that reach the grid.
class RecordingGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    // Records each request code, then lets the base class handle it, so scrolling still happens.
    void OnVScroll(int code, int trackPos) override
    {
        requests.push_back(code);
        CGridCtrl::OnVScroll(code, trackPos);
    }
    std::vector<int> requests;
};

// Each case sets the lines per notch, then sends a wheel delta in units of 120 per notch. A
// positive delta scrolls up. With -1 lines, each whole notch becomes one page request. Amounts
// under one line, or under one notch in page mode, post nothing. For example, 3 lines × 240/120
// notches gives six line-downs.
TEST(GridScroll, WheelNotchesArePostedAsLineOrPageRequests)
{
    struct Case {
        int lines;
        int delta;
        std::vector<int> requests;
    };
    const Case cases[] = {
        {3, 120, {SB_LINEUP, SB_LINEUP, SB_LINEUP}}, {3, -240, std::vector<int>(6, SB_LINEDOWN)},
        {3, 30, {}},  // less than a line's worth
        {1, -120, {SB_LINEDOWN}}, {-1, -240, {SB_PAGEDOWN, SB_PAGEDOWN}}, {-1, 120, {SB_PAGEUP}},
        {-1, 60, {}},  // less than a notch
    };
    for (const Case& tested : cases) {
        ScreenGrid screen(std::make_unique<RecordingGrid>(10, 6, 1, 1));
        auto& grid = static_cast<RecordingGrid&>(*screen.grid);
        grid.SetWheelLines(tested.lines);
        grid.OnMouseWheel(0, tested.delta, Point{});
        // The wheel handler queues its requests instead of calling OnVScroll directly, so nothing
        // is recorded until events are processed.
        EXPECT_TRUE(grid.requests.empty()) << "posted, not sent";
        QApplication::processEvents();
        EXPECT_EQ(grid.requests, tested.requests) << tested.lines << " " << tested.delta;
    }
}

// A real Qt wheel event on the viewport must reach the grid. One notch down at 3 lines of 20
// pixels moves the position to 60.
TEST(GridScroll, WheelThroughTheWidgetScrollsTheGrid)
{
    ScreenGrid screen = TenBySix();
    screen.grid->SetWheelLines(3);
    QWheelEvent wheel(QPointF(60, 60),
        QPointF(screen.widget->viewport()->mapToGlobal(QPoint(60, 60))), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(screen.widget->viewport(), &wheel);
    QApplication::processEvents();
    EXPECT_EQ(screen.Position(SB_VERT), 60);
}

// The grid sits in a dialog beside a line edit that holds the focus. The resize must shrink the
// range without the grid taking the focus.
TEST(GridScroll, ResizingRecomputesTheRangesAndKeepsTheFocusWhereItIs)
{
    QWidget dialog;
    QLineEdit edit(&dialog);
    ScreenGrid screen = TenBySix();
    screen.widget->setParent(&dialog);
    screen.widget->show();
    dialog.show();
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    edit.setFocus();
    // 100 is the last-page position for the original 100-pixel client.
    screen.ScrollTo(SB_VERT, 100);

    // The client becomes 150 high, so the page is 150 - 20 = 130. With 180 of content, the
    // position 100 has to be pulled back to 50.
    screen.widget->resize(200, 150);  // page 130: the thumb now stops at 50
    QApplication::processEvents();
    EXPECT_EQ(screen.grid->GetScrollInfo(SB_VERT).page, 130u);
    EXPECT_EQ(screen.Position(SB_VERT), 50);
    EXPECT_TRUE(edit.hasFocus()) << "another control keeps the focus";
    // Detaches the widget so it is not a child of dialog; Qt deletes a widget's children with it,
    // and this widget is owned by screen.
    screen.widget->setParent(nullptr);
}

// Once the as-needed bars appear, they take space from the viewport. Each page must be measured
// from the viewport that is left, minus the 20-pixel fixed row or 50-pixel fixed column.
TEST(GridScroll, PagesFitTheClientAreaLeftBesideScrollBarsThatAppear)
{
    // At 400×300 the 300×200 grid fits entirely, so it starts with no bars.
    ScreenGrid screen(10, 6, 1, 1, 400, 300);  // everything fits: no scroll bars
    screen.widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    screen.widget->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QApplication::processEvents();
    screen.widget->resize(200, 150);
    QApplication::processEvents();
    const QWidget* viewport = screen.widget->viewport();
    // These asserts stop the test if the bars did not appear, since the page checks below rely on
    // them.
    ASSERT_LT(viewport->width(), 200) << "the vertical bar came";
    ASSERT_LT(viewport->height(), 150) << "the horizontal bar came";
    EXPECT_EQ(screen.grid->GetScrollInfo(SB_VERT).page, unsigned(viewport->height() - 20));
    EXPECT_EQ(screen.grid->GetScrollInfo(SB_HORZ).page, unsigned(viewport->width() - 50));
}

// Colours still at their desktop defaults follow a palette change. A colour the host has set
// itself does not follow.
TEST(GridScroll, DesktopColourChangeMovesOnlyColoursThatFollowedTheDesktop)
{
    // The application palette is global, so it is saved here and restored at the end for any test
    // that runs afterwards.
    const QPalette original = QApplication::palette();
    CGridCtrl grid(2, 2, 1, 1);
    grid.SetEmptyAreaColor(Rgb(1, 2, 3));
    QPalette changed = original;
    changed.setColor(QPalette::Active, QPalette::Base, QColor(10, 20, 30));
    changed.setColor(QPalette::Active, QPalette::Button, QColor(40, 50, 60));
    changed.setColor(QPalette::Active, QPalette::Dark, QColor(70, 80, 90));
    QApplication::setPalette(changed);
    // The grid re-reads desktop colours only when told of the change.
    grid.OnSysColorChange();
    EXPECT_EQ(grid.TextBackColor(), Rgb(10, 20, 30));
    EXPECT_EQ(grid.FixedBackColor(), Rgb(40, 50, 60));
    // Set explicitly before the change, so the palette does not move it.
    EXPECT_EQ(grid.EmptyAreaColor(), Rgb(1, 2, 3)) << "the host's own colour stays";

    // Setting the text background explicitly stops it from following later palette changes.
    grid.SetTextBackColor(Rgb(200, 0, 0));
    QApplication::setPalette(original);
    grid.OnSysColorChange();
    EXPECT_EQ(grid.TextBackColor(), Rgb(200, 0, 0));
    // The fixed background was never set, so it follows the restored palette back to the button
    // face colour.
    EXPECT_EQ(grid.FixedBackColor(), SysColor(COLOR_BTNFACE)) << "followed twice";
}

}  // namespace
