// Text dragged onto a grid, as Qt delivers drags: the editable cell under the pointer is
// highlighted as the drop target, Ctrl makes the drop a copy, read-only cells and grids without
// drag and drop refuse, and the drop pastes the text there. A click on the selection of a grid
// that allows dragging prepares a drag and clears the selection when no drag follows.
#include "grid_input_fixture.h"

#include <QDropEvent>
#include <QMimeData>

namespace {

// The event objects take the mime data by pointer, so a Drag must outlive every event it sends.
struct Drag {
    QMimeData data;
    explicit Drag(const QString& text) { data.setText(text); }
    Drag() = default;

    // Sends one drag event to the grid's client area; the action it accepted, or IgnoreAction.
    Qt::DropAction Send(
        InputGrid& screen, QEvent::Type type, QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        // Both actions are offered, so the result shows which one the grid chose.
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        if (type == QEvent::DragLeave) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(screen.Viewport(), &leave);
            return Qt::IgnoreAction;
        }
        if (type == QEvent::Drop) {
            QDropEvent drop(QPointF(point), actions, &data, Qt::NoButton, modifiers);
            // The drop proposes copy with Ctrl and move otherwise. The returned action is the one
            // left after the grid handled the event.
            drop.setDropAction((modifiers & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction);
            QApplication::sendEvent(screen.Viewport(), &drop);
            return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        }
        // One QDragMoveEvent serves both entering and moving; only its type comes from the
        // argument.
        QDragMoveEvent move(point, actions, &data, Qt::LeftButton, modifiers,
            type == QEvent::DragEnter ? QEvent::DragEnter : QEvent::DragMove);
        QApplication::sendEvent(screen.Viewport(), &move);
        return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }
};

TEST(GridDragDrop, TheCellUnderTheDragIsTheDropTargetAndTheDropPastesThere)
{
    InputGrid screen;
    screen.grid->SetDragDropAllowed(true);
    Drag drag("a\tb\r\nc");
    // Without Ctrl the grid keeps the proposed move action.
    EXPECT_EQ(drag.Send(screen, QEvent::DragEnter, screen.Centre(2, 2)), Qt::MoveAction);
    EXPECT_EQ(screen.grid->DropTargetCell(), (CellRef{2, 2}));
    EXPECT_TRUE(screen.grid->CellState(2, 2) & GCS_DROPTARGET);

    EXPECT_EQ(drag.Send(screen, QEvent::DragMove, screen.Centre(3, 3), Qt::ControlModifier),
        Qt::CopyAction)
        << "Ctrl copies";
    EXPECT_FALSE(screen.grid->CellState(2, 2) & GCS_DROPTARGET) << "the highlight moved";
    EXPECT_TRUE(screen.grid->CellState(3, 3) & GCS_DROPTARGET);

    // The dropped text spreads as a paste does: tabs go to the next column and CR LF to the next
    // row, starting at (3,3).
    EXPECT_EQ(
        drag.Send(screen, QEvent::Drop, screen.Centre(3, 3), Qt::ControlModifier), Qt::CopyAction);
    EXPECT_EQ(screen.grid->CellText(3, 3), "a");
    EXPECT_EQ(screen.grid->CellText(3, 4), "b");
    EXPECT_EQ(screen.grid->CellText(4, 3), "c");
    EXPECT_FALSE(screen.grid->CellState(3, 3) & GCS_DROPTARGET);
    EXPECT_EQ(screen.grid->DropTargetCell(), CellRef{});
}

TEST(GridDragDrop, ReadOnlyCellsFixedCellsAndOtherDataRefuse)
{
    InputGrid screen;
    screen.grid->SetDragDropAllowed(true);
    screen.grid->SetCellState(2, 2, GCS_READONLY);
    Drag drag("x");
    // Entering over the read-only cell (2,2) is refused at once.
    EXPECT_EQ(drag.Send(screen, QEvent::DragEnter, screen.Centre(2, 2)), Qt::IgnoreAction);
    EXPECT_EQ(drag.Send(screen, QEvent::DragMove, screen.Centre(0, 2)), Qt::IgnoreAction)
        << "fixed cells take no drop";
    EXPECT_EQ(drag.Send(screen, QEvent::DragMove, screen.Centre(3, 3)), Qt::MoveAction);
    // Refusing over a read-only cell leaves the last accepted cell highlighted.
    EXPECT_EQ(drag.Send(screen, QEvent::DragMove, screen.Centre(2, 2)), Qt::IgnoreAction);
    EXPECT_TRUE(screen.grid->CellState(3, 3) & GCS_DROPTARGET)
        << "over a read-only cell the highlight stays";
    drag.Send(screen, QEvent::DragLeave, {});
    EXPECT_FALSE(screen.grid->CellState(3, 3) & GCS_DROPTARGET) << "leaving removes it";

    // The mime data holds only an image and no text, so both entering and dropping are refused and
    // (3,3) keeps its text.
    Drag image;
    image.data.setImageData(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_EQ(image.Send(screen, QEvent::DragEnter, screen.Centre(3, 3)), Qt::IgnoreAction);
    EXPECT_EQ(image.Send(screen, QEvent::Drop, screen.Centre(3, 3)), Qt::IgnoreAction);
    EXPECT_EQ(screen.grid->CellText(3, 3), "r3c3");
}

TEST(GridDragDrop, AGridWithoutDragAndDropTakesNothing)
{
    InputGrid screen;
    Drag drag("x");
    // Drag and drop is never switched on here, so every stage is ignored. State 0 afterwards shows
    // that no drop-target bit was set.
    EXPECT_EQ(drag.Send(screen, QEvent::DragEnter, screen.Centre(2, 2)), Qt::IgnoreAction);
    EXPECT_EQ(drag.Send(screen, QEvent::DragMove, screen.Centre(2, 2)), Qt::IgnoreAction);
    EXPECT_EQ(drag.Send(screen, QEvent::Drop, screen.Centre(2, 2)), Qt::IgnoreAction);
    EXPECT_EQ(screen.grid->CellText(2, 2), "r2c2");
    EXPECT_EQ(screen.grid->CellState(2, 2), 0u);
}

TEST(GridDragDrop, AClickOnTheSelectionPreparesADragAndAPlainReleaseClearsIt)
{
    InputGrid screen;
    screen.grid->SetDragDropAllowed(true);
    screen.Click(2, 2);
    screen.Click(3, 3, Qt::ShiftModifier);
    // The press lands on (2,3), inside the selection from (2,2) to (3,3), so the grid only
    // prepares a drag. A release with no movement then clears the selection and the focus cell.
    QTest::mousePress(screen.Viewport(), Qt::LeftButton, {}, screen.Centre(2, 3));
    EXPECT_EQ(screen.grid->MouseMode(), MOUSE_PREPARE_DRAG);
    QTest::mouseRelease(screen.Viewport(), Qt::LeftButton, {}, screen.Centre(2, 3));
    EXPECT_TRUE(screen.grid->Selection().empty());
    EXPECT_EQ(screen.grid->FocusedCell(), CellRef{});
}

}  // namespace
