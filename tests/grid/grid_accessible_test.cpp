// The grid read through Qt's accessibility API, as screen readers and AT-SPI clients read it:
// a table of every cell with the fixed rows and columns as headers, cell texts, positions, the
// focus cell and the selection, and the events that announce their changes.
#include "grid_screen_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// 5 rows × 3 columns; row 0 and column 0 fixed. Cell (r, c) holds "r:c".
ScreenGrid Labelled()
{
    // The fixture's four arguments match the layout described above; the loop then writes a text
    // into every cell, fixed ones included.
    ScreenGrid screen(5, 3, 1, 1);
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column)
            screen.grid->SetCellText(
                row, column, std::to_string(row) + ":" + std::to_string(column));
    // Overwrites one cell with non-ASCII text after the loop, so the name check at (2, 1) shows
    // whether the UTF-8 bytes reach the accessible name intact.
    screen.grid->SetCellText(2, 1, "许可证");
    return screen;
}

// Yields null both when the widget has no accessible interface and when that interface is not a
// table.
QAccessibleTableInterface* TableOf(const ScreenGrid& screen)
{
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(screen.widget.get());
    return grid ? grid->tableInterface() : nullptr;
}

QString NameAt(QAccessibleTableInterface* table, int row, int column)
{
    QAccessibleInterface* cell = table->cellAt(row, column);
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("<none>");
}

TEST(GridAccessible, IsATableOfEveryCellWithHeaders)
{
    ScreenGrid screen = Labelled();
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(screen.widget.get());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->role(), QAccessible::Table);
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 5);
    EXPECT_EQ(table->columnCount(), 3);
    // Fixed cells count as children too: 5 rows × 3 columns gives 15.
    EXPECT_EQ(grid->childCount(), 15);
    EXPECT_EQ(NameAt(table, 3, 2), "3:2");
    EXPECT_EQ(NameAt(table, 2, 1), QString::fromUtf8("许可证"));
    // Rows run 0 to 4, so row 5 is one past the end and gets no interface, like a negative column.
    EXPECT_EQ(table->cellAt(5, 0), nullptr);
    EXPECT_EQ(table->cellAt(0, -1), nullptr);

    EXPECT_EQ(table->cellAt(0, 1)->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(table->cellAt(3, 0)->role(), QAccessible::RowHeader);
    EXPECT_EQ(table->cellAt(3, 1)->role(), QAccessible::Cell);
    // Descriptions are the texts of the fixed row and column: column 2's is that of cell (0, 2).
    EXPECT_EQ(table->columnDescription(2), "0:2");
    EXPECT_EQ(table->rowDescription(4), "4:0");
    QAccessibleTableCellInterface* cell = table->cellAt(3, 2)->tableCellInterface();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->rowIndex(), 3);
    EXPECT_EQ(cell->columnIndex(), 2);
    ASSERT_EQ(cell->columnHeaderCells().size(), 1);
    EXPECT_EQ(cell->columnHeaderCells()[0]->text(QAccessible::Name), "0:2");
    ASSERT_EQ(cell->rowHeaderCells().size(), 1);
    EXPECT_EQ(cell->rowHeaderCells()[0]->text(QAccessible::Name), "3:0");

    EXPECT_EQ(table->cellAt(3, 2), table->cellAt(3, 2)) << "one interface per cell";
    // Children are numbered row by row: (3, 2) is 3 × 3 + 2 = 11.
    EXPECT_EQ(grid->indexOfChild(table->cellAt(3, 2)), 11);
    EXPECT_EQ(grid->child(11), table->cellAt(3, 2));
}

TEST(GridAccessible, CellsKnowWhereTheyAreOnScreen)
{
    ScreenGrid screen = Labelled();
    screen.widget->resize(200, 60);  // rows 0 to 2 on screen; the last row scrolls in at 40
    QApplication::processEvents();
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(screen.widget.get());
    QAccessibleInterface* cell = grid->tableInterface()->cellAt(2, 2);  // x 100-149, y 40-59
    // Accessible rectangles are in global screen coordinates, so the viewport point is mapped
    // before comparing.
    const QPoint origin = screen.widget->viewport()->mapToGlobal(QPoint(100, 40));
    EXPECT_EQ(cell->rect(), QRect(origin, QSize(50, 20)));
    EXPECT_FALSE(cell->state().invisible);
    EXPECT_EQ(grid->childAt(origin.x() + 10, origin.y() + 5), cell);

    screen.ScrollTo(SB_VERT, 40);  // rows 1 and 2 scroll out
    EXPECT_TRUE(cell->rect().isEmpty());
    EXPECT_TRUE(cell->state().offscreen);
    // With 20-pixel rows, row 3 now starts at y 20 and row 4 at y 40, so the same screen point at
    // viewport y 45 falls in row 4.
    EXPECT_EQ(grid->childAt(origin.x() + 10, origin.y() + 5)->text(QAccessible::Name), "4:2");
}

TEST(GridAccessible, FocusAndSelectionAreThoseOfTheGrid)
{
    ScreenGrid screen = Labelled();
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(screen.widget.get());
    QAccessibleTableInterface* table = grid->tableInterface();
    // No cell is focused until the grid sets one.
    EXPECT_EQ(grid->focusChild(), nullptr);
    screen.grid->SetFocusedCell(3, 1);
    EXPECT_EQ(grid->focusChild(), table->cellAt(3, 1));

    // Rows 2 to 3 by columns 1 to 2 gives the 2 × 2 = 4 selected cells checked next.
    screen.grid->SelectSpan(CellSpan{2, 1, 3, 2});
    EXPECT_EQ(table->selectedCellCount(), 4);
    EXPECT_TRUE(table->cellAt(2, 2)->tableCellInterface()->isSelected());
    EXPECT_TRUE(table->cellAt(2, 2)->state().selected);
    EXPECT_FALSE(table->cellAt(1, 1)->state().selected);
    EXPECT_EQ(table->selectedRows(), (QList<int>{2, 3})) << "every scrollable cell of the row";
    EXPECT_TRUE(table->isRowSelected(3));
    // Neither column is wholly selected, because the scrollable rows 1 and 4 stay out of the span.
    EXPECT_TRUE(table->selectedColumns().isEmpty());
    EXPECT_FALSE(table->selectRow(1)) << "selection belongs to the grid's own input";
}

TEST(GridAccessible, CellsOfRemovedRowsBecomeInvalid)
{
    ScreenGrid screen = Labelled();
    QAccessibleTableInterface* table = TableOf(screen);
    QAccessibleInterface* cell = table->cellAt(4, 2);
    EXPECT_TRUE(cell->isValid());
    // Cutting the total to 3 drops rows 3 and 4, so the interface held for (4, 2) turns invalid
    // and reads as empty.
    screen.grid->SetRowTotal(3);
    EXPECT_FALSE(cell->isValid());
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_TRUE(cell->text(QAccessible::Name).isEmpty());
}

// Collects the accessibility events Qt would hand to the desktop's bridge.
std::vector<std::pair<QAccessible::Event, int>> events;

// Keeps the event type and the child index; the child is -1 when the event concerns the table
// itself.
void Collect(QAccessibleEvent* event) { events.emplace_back(event->type(), event->child()); }

TEST(GridAccessible, ChangesAreAnnounced)
{
    ScreenGrid screen = Labelled();
    // The bridge turns active once the session's accessibility bus answers.
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 3000))
        GTEST_SKIP() << "no accessibility bridge on this platform; the xcb run covers it";
    QAccessible::installUpdateHandler(Collect);
    screen.widget->activateWindow();
    QApplication::setActiveWindow(screen.widget.get());
    screen.widget->setFocus();
    // Events raised while activating and focusing the window are dropped, so only the three
    // changes below are checked.
    events.clear();

    screen.grid->SetFocusedCell(2, 2);
    screen.grid->SetCellText(4, 1, "changed");
    screen.grid->SelectSpan(CellSpan{1, 1, 1, 2});
    // Removed before the checks, so that no later event is appended to the vector while it is
    // searched.
    QAccessible::installUpdateHandler(nullptr);

    const auto has = [](QAccessible::Event type, int child) {
        return std::find(events.begin(), events.end(), std::make_pair(type, child)) != events.end();
    };
    // Child indexes again run row by row: (2, 2) is 2 × 3 + 2 = 8 and (4, 1) is 4 × 3 + 1 = 13.
    EXPECT_TRUE(has(QAccessible::Focus, 2 * 3 + 2));
    EXPECT_TRUE(has(QAccessible::NameChanged, 4 * 3 + 1));
    EXPECT_TRUE(has(QAccessible::SelectionWithin, -1));
}

}  // namespace
