// Accessible tables on Qt: a WindowWidget whose window implements AccessibleTable is published
// through Qt's accessible table interface, with one cell interface per cell made when assistive
// technology first asks for it (a grid may have a million rows), so that screen readers and
// AT-SPI clients read, find and follow its cells as in a native table.
#include "platform/accessible_table.h"

#include "platform/window_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <map>
#include <utility>

namespace {

// Declared ahead because CellAccessible's methods, defined after both classes, call into the
// table.
class TableAccessible;

// One table cell by row and column. It stores no text or state of its own and asks its table on
// each call, and it is a leaf with no children and no QObject behind it.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CellAccessible(TableAccessible* table, int row, int column)
        : table_(table), row_(row), column_(column)
    {
    }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    // Cells are read-only to assistive technology, so text set from outside is ignored.
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    // A cell offers only the table cell interface; every other interface kind gives null.
    void* interface_cast(QAccessible::InterfaceType kind) override
    {
        if (kind == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override { return Headers(true); }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return Headers(false); }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    // Each cell spans exactly one row and one column; the table has no merged cells.
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    // The header cells naming this cell's column (the first rows) or its row (the first columns).
    QList<QAccessibleInterface*> Headers(bool ofColumn) const;

    // The owning table, which deletes every cell it made in ForgetCells, on model changes and at
    // its own destruction.
    TableAccessible* table_;
    int row_;
    int column_;
};

// Publishes a WindowWidget as a table. Counts, texts and selection are read afresh from the
// window's AccessibleTable on every call, and only the cell interfaces are kept.
class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TableAccessible(WindowWidget* widget) : QAccessibleWidget(widget, QAccessible::Table)
    {
    }
    ~TableAccessible() override { ForgetCells(); }

    // The table the widget's window shows; null once the window object is gone.
    const AccessibleTable* Table() const
    {
        // widget() is the WindowWidget given to the constructor, which TableFactory creates only
        // for a WindowWidget.
        auto* backing = static_cast<WindowWidget*>(widget());
        return backing->Target() ? dynamic_cast<const AccessibleTable*>(backing->Target())
                                 : nullptr;
    }
    // AccessibleTable coordinates are relative to the viewport, so every mapping to and from the
    // screen goes through this widget.
    QWidget* Client() const { return static_cast<WindowWidget*>(widget())->viewport(); }
    bool Focused() const { return widget()->hasFocus(); }

    void* interface_cast(QAccessible::InterfaceType kind) override
    {
        if (kind == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(kind);
    }

    // Children are the cells in row-major order.
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface* child(int index) const override
    {
        const int columns = columnCount();
        if (index < 0 || columns == 0)
            return nullptr;
        // For example, index 7 with 3 columns is row 2, column 1. An index past the last row gives
        // null through cellAt's range check.
        return cellAt(index / columns, index % columns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // tableCellInterface is not const, hence the cast. Only a cell whose parent is this table
        // has an index here.
        auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        if (!cell || child->parent() != this)
            return -1;
        // Inverse of child(): row 2, column 1 with 3 columns gives 7.
        return cell->rowIndex() * columnCount() + cell->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const AccessibleTable* table = Table();
        // x and y are screen coordinates. A point outside the viewport gives null before
        // AccessibleCellAt is asked.
        const QPoint local = Client()->mapFromGlobal(QPoint(x, y));
        int row = 0;
        int column = 0;
        if (!table || !Client()->rect().contains(local) ||
            !table->AccessibleCellAt(Point{local.x(), local.y()}, row, column))
            return nullptr;
        return cellAt(row, column);
    }
    QAccessibleInterface* focusChild() const override
    {
        int row = 0;
        int column = 0;
        const AccessibleTable* table = Table();
        if (!table || !table->AccessibleFocusCell(row, column))
            return nullptr;
        return cellAt(row, column);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Cells are made on first request and remembered by (row, column) as registered ids. Repeated
    // calls therefore hand out the same interface, and cells_ is mutable because this method is
    // const.
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return nullptr;
        const auto key = std::make_pair(row, column);
        if (auto found = cells_.find(key); found != cells_.end())
            return QAccessible::accessibleInterface(found->second);
        auto* cell = new CellAccessible(const_cast<TableAccessible*>(this), row, column);
        cells_[key] = QAccessible::registerAccessibleInterface(cell);
        return cell;
    }
    int columnCount() const override
    {
        const AccessibleTable* table = Table();
        return table ? table->AccessibleColumnCount() : 0;
    }
    int rowCount() const override
    {
        const AccessibleTable* table = Table();
        return table ? table->AccessibleRowCount() : 0;
    }
    // Texts of the header rows in this column joined by spaces. With 2 header rows, column 3 gives
    // the text of (0, 3), a space, then the text of (1, 3); with no header rows or no table the
    // result is empty.
    QString columnDescription(int column) const override
    {
        return HeaderText(Table() ? Table()->AccessibleHeaderRowCount() : 0,
            [&](int header) { return std::make_pair(header, column); });
    }
    QString rowDescription(int row) const override
    {
        return HeaderText(Table() ? Table()->AccessibleHeaderColumnCount() : 0,
            [&](int header) { return std::make_pair(row, header); });
    }
    int selectedCellCount() const override { return int(SelectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (const AccessibleCell& cell : SelectedCells())
            cells.append(cellAt(cell.row, cell.column));
        return cells;
    }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedColumns() const override { return WhollySelected(false); }
    QList<int> selectedRows() const override { return WhollySelected(true); }
    bool isColumnSelected(int column) const override { return selectedColumns().contains(column); }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    // The selection belongs to the window's own mouse and keyboard handling.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Any change drops every cell interface, so later requests make new ones. Pointers handed out
    // before become invalid.
    void modelChange(QAccessibleTableModelChangeEvent*) override { ForgetCells(); }

private:
    std::vector<AccessibleCell> SelectedCells() const
    {
        const AccessibleTable* table = Table();
        return table ? table->AccessibleSelectedCells() : std::vector<AccessibleCell>{};
    }

    // Rows (or columns) whose every cell outside the headers is selected.
    QList<int> WhollySelected(bool rows) const
    {
        const AccessibleTable* table = Table();
        if (!table)
            return {};
        const int across = rows ? columnCount() - table->AccessibleHeaderColumnCount()
                                : rowCount() - table->AccessibleHeaderRowCount();
        std::map<int, int> counts;
        for (const AccessibleCell& cell : SelectedCells()) {
            const bool header = rows ? cell.column < table->AccessibleHeaderColumnCount()
                                     : cell.row < table->AccessibleHeaderRowCount();
            if (!header)
                ++counts[rows ? cell.row : cell.column];
        }
        QList<int> whole;
        for (const auto& [index, count] : counts)
            if (across > 0 && count == across)
                whole.append(index);
        return whole;
    }

    // Table() is called without a null check. Both callers pass 0 headers when there is no table,
    // so the loop then never runs.
    template <typename CellOf> QString HeaderText(int headers, CellOf cellOf) const
    {
        QStringList parts;
        for (int header = 0; header < headers; ++header) {
            const auto [row, column] = cellOf(header);
            parts.append(QString::fromStdString(Table()->AccessibleCellText(row, column)));
        }
        return parts.join(u' ');
    }

    // Deletes each registered cell interface through QAccessible, then empties the map so cellAt
    // makes new ones.
    void ForgetCells()
    {
        for (const auto& [key, id] : cells_)
            QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
    }

    mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

// Checks the upper bounds again because the table may have shrunk since the cell was made. With
// the table gone both counts are 0, so the cell is invalid.
bool CellAccessible::isValid() const
{
    return table_->isValid() && row_ < table_->rowCount() && column_ < table_->columnCount();
}

QWindow* CellAccessible::window() const { return table_->window(); }

QAccessibleInterface* CellAccessible::parent() const { return table_; }

QAccessibleInterface* CellAccessible::table() const { return table_; }

// Name gives the cell's text and Description the extra description. Any other text kind, an
// invalid cell or a missing table gives an empty string.
QString CellAccessible::text(QAccessible::Text kind) const
{
    const AccessibleTable* table = table_->Table();
    if (!table || !isValid())
        return QString();
    if (kind == QAccessible::Name)
        return QString::fromStdString(table->AccessibleCellText(row_, column_));
    if (kind == QAccessible::Description)
        return QString::fromStdString(table->AccessibleCellDescription(row_, column_));
    return QString();
}

// The client rectangle is moved to screen coordinates. An off-screen cell gives a null QRect, and
// since right and bottom lie just outside, Width and Height are the plain differences.
QRect CellAccessible::rect() const
{
    const AccessibleTable* table = table_->Table();
    if (!table || !isValid())
        return QRect();
    const Rect area = table->AccessibleCellRect(row_, column_);
    if (area.IsEmpty())
        return QRect();
    const QPoint topLeft = table_->Client()->mapToGlobal(QPoint(area.left, area.top));
    return QRect(topLeft, QSize(area.Width(), area.Height()));
}

// Header rows win over header columns: with one of each, cell (0, 0) is a column header.
QAccessible::Role CellAccessible::role() const
{
    const AccessibleTable* table = table_->Table();
    if (table && row_ < table->AccessibleHeaderRowCount())
        return QAccessible::ColumnHeader;
    if (table && column_ < table->AccessibleHeaderColumnCount())
        return QAccessible::RowHeader;
    return QAccessible::Cell;
}

// A cell that has no table or is out of range reports only invalid. A focused cell needs both the
// widget's keyboard focus and a matching focus cell, and an empty rectangle marks it invisible and
// offscreen.
QAccessible::State CellAccessible::state() const
{
    QAccessible::State state;
    const AccessibleTable* table = table_->Table();
    if (!table || !isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.selected = isSelected();
    int row = 0;
    int column = 0;
    state.focused = table_->Focused() && table->AccessibleFocusCell(row, column) && row == row_ &&
        column == column_;
    if (table->AccessibleCellRect(row_, column_).IsEmpty()) {
        state.invisible = true;
        state.offscreen = true;
    }
    return state;
}

bool CellAccessible::isSelected() const
{
    const AccessibleTable* table = table_->Table();
    return table && isValid() && table->AccessibleCellSelected(row_, column_);
}

// For example, with 1 header row, cell (4, 2) has the column header cell (0, 2), while cell (0, 2)
// itself has none.
QList<QAccessibleInterface*> CellAccessible::Headers(bool ofColumn) const
{
    QList<QAccessibleInterface*> headers;
    const AccessibleTable* table = table_->Table();
    if (!table)
        return headers;
    const int count =
        ofColumn ? table->AccessibleHeaderRowCount() : table->AccessibleHeaderColumnCount();
    if ((ofColumn ? row_ : column_) < count)
        return headers;  // a header has none of its own
    for (int header = 0; header < count; ++header)
        headers.append(ofColumn ? table_->cellAt(header, column_) : table_->cellAt(row_, header));
    return headers;
}

// The factory name is ignored. Any object that is not a WindowWidget showing an AccessibleTable
// gets null, which leaves it to Qt's other factories.
QAccessibleInterface* TableFactory(const QString&, QObject* object)
{
    auto* backing = qobject_cast<WindowWidget*>(object);
    if (backing && backing->Target() && dynamic_cast<AccessibleTable*>(backing->Target()))
        return new TableAccessible(backing);
    return nullptr;
}

// The table's child index of a cell, or -1 when the window shows no table or the cell is
// outside it.
int ChildIndex(Window& window, int row, int column)
{
    // The index is computed in 64 bits so a large grid gives -1 instead of wrapping. Row 1,000,000
    // with 3,000 columns is 3,000,000,000, past INT32_MAX, so -1.
    const auto* table = dynamic_cast<const AccessibleTable*>(&window);
    if (!table || row < 0 || column < 0 || row >= table->AccessibleRowCount() ||
        column >= table->AccessibleColumnCount())
        return -1;
    const int64_t index = int64_t(row) * table->AccessibleColumnCount() + column;
    return index <= INT32_MAX ? int(index) : -1;
}

// Hands an event about the window (child -1) or one of its cells to the listeners, if any.
void Announce(Window& window, QAccessible::Event type, int child)
{
    QWidget* widget = window.Widget();
    // Nothing is built while no assistive technology listens. Every event but SelectionWithin
    // needs a cell, so a -1 from ChildIndex drops it; SelectionWithin goes out with child -1, the
    // table itself.
    if (!widget || !QAccessible::isActive() || (type != QAccessible::SelectionWithin && child < 0))
        return;
    QAccessibleEvent event(widget, type);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void InstallAccessibleTables()
{
    // The static's initialiser runs once per process, so the factory is installed once however
    // many WindowWidgets call this.
    static const bool installed = [] {
        QAccessible::installFactory(TableFactory);
        return true;
    }();
    (void)installed;
}

void AnnounceFocusedCell(Window& window, int row, int column)
{
    // As native views do: a focus event only while the window holds the keyboard focus.
    QWidget* widget = window.Widget();
    if (widget && widget->isVisible() && widget->hasFocus())
        Announce(window, QAccessible::Focus, ChildIndex(window, row, column));
}

void AnnounceSelectionChanged(Window& window)
{
    Announce(window, QAccessible::SelectionWithin, -1);
}

void AnnounceCellTextChanged(Window& window, int row, int column)
{
    Announce(window, QAccessible::NameChanged, ChildIndex(window, row, column));
}
