// The two-grid window of grid-demo.
#include "grid_pair.h"

#include "grid/grid_ctrl.h"
#include "platform/system_metrics.h"
#include "platform/window_widget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>

#include <string>

namespace {

// Pixel sizes shared by both grids: row 0 and column 0 hold the header row and the numbers, and
// every other column gets COLUMN_WIDTH.
constexpr int ROW_HEIGHT = 22;
constexpr int NUMBER_WIDTH = 40;
constexpr int COLUMN_WIDTH = 90;

// Its five entries give the source grid's column count.
const char* const SOURCE_HEADINGS[] = {"#", "客户 Customer", "城市 City", "电话 Phone", "数量"};
// CUSTOMERS and CITIES both have six entries, to match the `n % 6` used to pick them in
// FillSource.
const char* const CUSTOMERS[] = {"北京 软件服务", "Shanghai Digital", "广州 网络安全",
    "Chengdu Systems", "深圳 科技", "Harbin Data"};
const char* const CITIES[] = {"北京", "上海", "广州", "成都", "深圳", "哈尔滨"};

// Header row and number column, fixed sizes so that a script can find every cell.
void LayOut(CGridCtrl& grid, int rows, int columns)
{
    // The grid gets `rows + 1` rows, with row 0 as the frozen header, so the row loops run from 0
    // through `rows` inclusive. Column 0 is the frozen number column, and data rows 1.. are
    // numbered from 1 there.
    grid.SetFont(MessageFont(), false);
    grid.SetColumnTotal(columns);
    grid.SetRowTotal(rows + 1);
    grid.SetFrozenRows(1);
    grid.SetFrozenColumns(1);
    grid.SetDragDropAllowed(true);
    for (int column = 0; column < columns; ++column)
        grid.SetColumnWidth(column, column == 0 ? NUMBER_WIDTH : COLUMN_WIDTH);
    for (int row = 0; row <= rows; ++row) {
        grid.SetRowHeight(row, ROW_HEIGHT);
        if (row > 0)
            grid.SetCellText(row, 0, std::to_string(row));
    }
    // Every cell, headers included, is stored as left-aligned single-line text; the mask names
    // only the format.
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column < columns; ++column) {
            CellData format;
            format.row = row;
            format.column = column;
            format.mask = GCF_FORMAT;
            format.format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
            grid.StoreCell(format);
        }
}

// Row r uses n = r - 1. Row 1 gets the first customer, "010-62000000" and quantity 5; row 2 gets
// "010-62001379" and 5 + 37 = 42; row 28 gets 5 + 999 % 995 = 9.
void FillSource(CGridCtrl& grid, int rows)
{
    const int columns = int(std::size(SOURCE_HEADINGS));
    LayOut(grid, rows, columns);
    for (int column = 0; column < columns; ++column)
        grid.SetCellText(0, column, SOURCE_HEADINGS[column]);
    for (int row = 1; row <= rows; ++row) {
        const int n = row - 1;
        grid.SetCellText(row, 1, CUSTOMERS[n % 6]);
        grid.SetCellText(row, 2, CITIES[n % 6]);
        grid.SetCellText(row, 3, "010-" + std::to_string(62000000 + n * 1379));
        grid.SetCellText(row, 4, std::to_string(5 + (n * 37) % 995));
    }
    // Editing is turned off once the texts are in, while the drag and drop set by LayOut stays on.
    grid.SetEditingAllowed(false);
}

// Column 0 is headed "#" and columns 1 to 4 are headed A to D. The body stays empty and editable,
// to receive pasted or dropped cells.
void FillTarget(CGridCtrl& grid, int rows)
{
    const int columns = 5;
    LayOut(grid, rows, columns);
    grid.SetCellText(0, 0, "#");
    for (int column = 1; column < columns; ++column)
        grid.SetCellText(0, column, std::string(1, char('A' + column - 1)));
}

}  // namespace

int RunGridPair(int gridWidth, int height)
{
    // Called before either CGridCtrl is created.
    RegisterGridWindowClass();
    QWidget window;
    window.setWindowTitle("Grid pair demo");
    // The layout and the widgets added to it belong to `window` and are deleted with it. The grids
    // are separate stack objects declared after `window`.
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    CGridCtrl source;
    CGridCtrl target;
    auto* sourceWidget = new WindowWidget(source);
    auto* targetWidget = new WindowWidget(target);
    sourceWidget->setAccessibleName("Source grid");
    targetWidget->setAccessibleName("Editable grid");
    // Both widgets get the same fixed size, so the window is 2 × gridWidth + 8 wide. With main's
    // 420 that is 848.
    for (WindowWidget* widget : {sourceWidget, targetWidget}) {
        widget->setFixedSize(gridWidth, height);
        layout->addWidget(widget);
    }
    FillSource(source, 60);
    FillTarget(target, 40);
    // Focus starts on the first data cell, past the frozen header row and number column.
    source.SetFocusedCell(1, 1);

    window.move(0, 0);
    window.show();
    // Focus is set after show(), so keys go to the source grid.
    sourceWidget->setFocus();
    // Returns when the window is closed, since the application quits on its last window closing by
    // default.
    const int result = QApplication::exec();
    // The grids go before their widgets: each widget then forgets its grid.
    return result;
}
