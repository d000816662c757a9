// A grid in the hand for tests: a ScreenGrid (rows 20 pixels high, columns 50 wide) in an active
// window with the keyboard focus, a parent that records notifications and commands, a font, and
// texts "r<row>c<column>" in every cell; real Qt mouse and key events go to its widget.
#pragma once

#include "grid_fixture.h"
#include "grid_screen_fixture.h"

#include "grid/grid_cell_editor.h"
#include "platform/system_metrics.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CommandRecordingParent : public RecordingParent {
public:
    void OnCommand(int id, int code, Window* control) override
    {
        commands.push_back({id, code, control});
    }
    struct Command {
        int id;
        int code;
        Window* control;
    };
    std::vector<Command> commands;
};

class InputGrid : public ScreenGrid {
public:
    InputGrid(int rows = 10, int columns = 6, int fixedRows = 1, int fixedColumns = 1,
        int width = 200, int height = 100)
        : ScreenGrid(rows, columns, fixedRows, fixedColumns, width, height)
    {
        grid->SetParent(&parent);
        grid->SetControlId(1059);
        grid->SetFont(MessageFont(), false);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                grid->SetCellText(row, column, Text(row, column));
        widget->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(widget.get()));
        grid->SetFocus();
        // Modifiers are the application's state: let none stay held from an earlier test.
        for (Qt::Key modifier : {Qt::Key_Control, Qt::Key_Shift})
            QTest::keyRelease(widget.get(), modifier);
        QApplication::processEvents();
        parent.events.clear();
    }
    ~InputGrid()
    {
        // Editors close through posted messages; let them go while the grid exists.
        QApplication::processEvents();
    }

    static std::string Text(int row, int column)
    {
        return "r" + std::to_string(row) + "c" + std::to_string(column);
    }

    QWidget* Viewport() const { return widget->viewport(); }
    // The centre of a cell on screen now.
    QPoint Centre(int row, int column) const
    {
        Rect bounds;
        EXPECT_TRUE(grid->CellBounds(row, column, bounds)) << row << "," << column;
        return QPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    }
    // Moves the pointer to a point; Qt drops a move to where the pointer already is, so it
    // passes a neighbouring point first.
    void Hover(QPoint point)
    {
        QTest::mouseMove(Viewport(), point + QPoint(0, 1));
        QTest::mouseMove(Viewport(), point);
    }
    void Click(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(Viewport(), Qt::LeftButton, modifiers, Centre(row, column));
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(FocusedWidget(), Qt::Key(key), modifiers);
    }
    // Each character goes to whatever has the focus when it is typed, as a user's would.
    void Type(const QString& text)
    {
        for (QChar character : text)
            QTest::keyClicks(FocusedWidget(), QString(character));
    }
    QWidget* FocusedWidget() const
    {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused : widget.get();
    }
    // The open editor's native edit, null when none is open.
    QLineEdit* Editor() const
    {
        CCellEditor* editor = grid->CellEditor();
        return editor ? qobject_cast<QLineEdit*>(editor->Widget()) : nullptr;
    }
    std::vector<std::pair<int, int>> SelectedCells() const
    {
        std::vector<std::pair<int, int>> cells;
        for (const CellRef& cell : grid->Selection())
            cells.emplace_back(cell.row, cell.column);
        std::sort(cells.begin(), cells.end());
        return cells;
    }
    // The notification codes the parent received, in order.
    std::vector<int32_t> Codes() const
    {
        std::vector<int32_t> codes;
        for (const GridEvent& event : parent.events)
            codes.push_back(event.code);
        return codes;
    }

    CommandRecordingParent parent;
};

// Every cell of the span, row by row.
inline std::vector<std::pair<int, int>> Cells(int minRow, int minColumn, int maxRow, int maxColumn)
{
    std::vector<std::pair<int, int>> cells;
    for (int row = minRow; row <= maxRow; ++row)
        for (int column = minColumn; column <= maxColumn; ++column)
            cells.emplace_back(row, column);
    return cells;
}
