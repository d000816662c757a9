// The report list view on QTreeWidget, drawn flat: no root decoration, one row per item.
#include "platform/list_view.h"

#include <QHeaderView>
#include <QPointer>
#include <QTreeWidget>

#include <algorithm>

// Holds the tree widget behind a QPointer, and every method reads it first; with no control,
// counts come back 0, texts come back empty, inserts return -1 and setters do nothing.
struct ListView::Native {
    QPointer<QTreeWidget> control;  // clears itself when the dialog's window goes
};

namespace {

// LVCFMT_LEFT and any unknown format fall to the default left alignment, and every case adds
// vertical centring.
Qt::Alignment AlignmentOf(int format)
{
    switch (format) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

ListView::ListView(QTreeWidget* control) : native_(std::make_unique<Native>())
{
    native_->control = control;
}

ListView::~ListView() = default;

uint32_t ListView::GetExtendedStyle() const { return extendedStyle_; }

void ListView::SetExtendedStyle(uint32_t style)
{
    // The style is kept even without a control, so GetExtendedStyle still reports it; only the
    // full-row bit is acted on, choosing whole-row or single-cell selection.
    extendedStyle_ = style;
    if (QTreeWidget* control = native_->control)
        control->setSelectionBehavior((style & LVS_EX_FULLROWSELECT)
                ? QAbstractItemView::SelectRows
                : QAbstractItemView::SelectItems);
}

int ListView::InsertColumn(int column, const std::string& title, int format, int width)
{
    QTreeWidget* control = native_->control;
    if (!control || column < 0)
        return -1;
    // The header columns are not spliced in place: every existing title, width and alignment is
    // read, the new column's values are inserted at `at`, and the header is rebuilt. For example,
    // with 3 columns and column 7 asked for, `at` is 3, so the column is appended and 3 is
    // returned.
    const int existing = control->columnCount();
    const int at = std::min(column, existing);
    QStringList titles;
    for (int i = 0; i < existing; ++i)
        titles << control->headerItem()->text(i);
    titles.insert(at, QString::fromStdString(title));
    std::vector<int> widths;
    for (int i = 0; i < existing; ++i)
        widths.push_back(control->columnWidth(i));
    widths.insert(widths.begin() + at, width);
    std::vector<Qt::Alignment> alignments;
    for (int i = 0; i < existing; ++i)
        alignments.push_back(Qt::Alignment(control->headerItem()->textAlignment(i)));
    alignments.insert(alignments.begin() + at, AlignmentOf(format));

    control->setColumnCount(int(titles.size()));
    control->setHeaderLabels(titles);
    // Reapplying widths and alignments by index puts each old value back at its new position,
    // since columns from `at` on moved one to the right.
    for (int i = 0; i < int(titles.size()); ++i) {
        control->setColumnWidth(i, widths[size_t(i)]);
        control->headerItem()->setTextAlignment(i, alignments[size_t(i)]);
    }
    return at;
}

int ListView::ColumnCount() const
{
    QTreeWidget* control = native_->control;
    return control ? control->columnCount() : 0;
}

std::string ListView::ColumnTitle(int column) const
{
    // ColumnCount is 0 without a control, so this bound also keeps the dereference below from
    // reaching a null control.
    if (column < 0 || column >= ColumnCount())
        return {};
    return native_->control->headerItem()->text(column).toStdString();
}

int ListView::ColumnWidth(int column) const
{
    if (column < 0 || column >= ColumnCount())
        return 0;
    return native_->control->columnWidth(column);
}

int ListView::InsertItem(int item, const std::string& text)
{
    QTreeWidget* control = native_->control;
    if (!control || item < 0)
        return -1;
    // Clamped like InsertColumn, so an index past the last row appends.
    const int at = std::min(item, control->topLevelItemCount());
    auto* row = new QTreeWidgetItem();
    // Only the first column gets text here; the other cells are filled through SetItemText.
    row->setText(0, QString::fromStdString(text));
    // Each cell takes its column's header alignment at the moment the row is inserted.
    for (int i = 0; i < control->columnCount(); ++i)
        row->setTextAlignment(i, Qt::Alignment(control->headerItem()->textAlignment(i)));
    control->insertTopLevelItem(at, row);
    return at;
}

bool ListView::SetItemText(int item, int column, const std::string& text)
{
    QTreeWidget* control = native_->control;
    // An item or column out of range changes nothing and reports false.
    if (!control || item < 0 || item >= control->topLevelItemCount() || column < 0 ||
        column >= ColumnCount())
        return false;
    control->topLevelItem(item)->setText(column, QString::fromStdString(text));
    return true;
}

std::string ListView::ItemText(int item, int column) const
{
    QTreeWidget* control = native_->control;
    if (!control || item < 0 || item >= control->topLevelItemCount() || column < 0 ||
        column >= ColumnCount())
        return {};
    return control->topLevelItem(item)->text(column).toStdString();
}

int ListView::ItemCount() const
{
    QTreeWidget* control = native_->control;
    return control ? control->topLevelItemCount() : 0;
}

void ListView::DeleteAllItems()
{
    // Only rows are removed; the header columns, their widths and the extended style stay.
    if (QTreeWidget* control = native_->control)
        control->clear();
}
