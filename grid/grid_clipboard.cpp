// CGridCtrl and the clipboard: the selection as text (tab-separated cells, CR LF between rows,
// a single space for a selected empty cell, nothing for a cell of the span that is not
// selected), cut, paste of text from this or any other program, select-all, and when each of
// those commands is available.
#include "grid/grid_ctrl.h"

#include "grid/grid_commands.h"

#include <algorithm>
#include <vector>

namespace {

// Fields are cut at tabs only (and lines at line ends): a comma is text, as in the company names
// that the editable rows take ("Acme, Inc."), and every editable cell of the viewer's grids is
// the last of its row, so a comma-separated paste could only ever have lost text.
constexpr std::string_view FIELD_SEPARATORS = "\t\n";
constexpr std::string_view BLANKS = " \t\r\n\v\f";

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

// The lines of a pasted text. Rows end with CR LF in the grid's own format; other programs on
// this desktop end them with a bare LF, which ends a row too.
std::vector<std::string_view> LinesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        const size_t cut = end > start && text[end - 1] == '\r' ? end - 1 : end;
        lines.push_back(text.substr(start, cut - start));
        start = end + 1;
    }
}

// The fields of one line: separators in a row count once, so empty fields vanish.
std::vector<std::string_view> FieldsOf(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (start <= line.size()) {
        size_t end = line.find_first_of(FIELD_SEPARATORS, start);
        if (end == std::string_view::npos)
            end = line.size();
        if (end > start)
            fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

}  // namespace

std::optional<std::string> CGridCtrl::CopySelectionData()
{
    const CellSpan span = SelectedSpan();
    if (!IsValid(span))
        return std::nullopt;
    std::string text;
    for (int row = span.minRow; row <= span.maxRow; ++row) {
        if (row > span.minRow)
            text += "\r\n";
        for (int column = span.minColumn; column <= span.maxColumn; ++column) {
            if (column > span.minColumn)
                text += '\t';
            if (!(CellState(row, column) & GCS_SELECTED))
                continue;
            const std::string cellText = CellText(row, column);
            text += cellText.empty() ? std::string_view(" ") : std::string_view(cellText);
        }
    }
    return text;
}

void CGridCtrl::CutSelection()
{
    if (!editingAllowed_)
        return;
    // In row order, and taken apart first: emptying a cell takes it out of the selection.
    std::vector<CellRef> cells(selection_.begin(), selection_.end());
    std::sort(cells.begin(), cells.end(), [](const CellRef& a, const CellRef& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const CellRef& cell : cells) {
        if (!CanEditCell(cell.row, cell.column))
            continue;
        NotifyParent(cell.row, cell.column, GN_EDITSTARTING);
        DisposeCellObject(*Cell(cell.row, cell.column), cell.row, cell.column);
        MarkModified(true, cell.row, cell.column);
        NotifyParent(cell.row, cell.column, GN_EDITENDED);
    }
    InvalidateGrid();
}

bool CGridCtrl::PasteTextAt(const CellRef& target, const DataOffer& data)
{
    if (!IsValid(target) || !CanEditCell(target.row, target.column) || !data.OffersText())
        return false;
    const std::vector<std::string_view> lines = LinesOf(*data.text);
    for (size_t n = 0; n < lines.size(); ++n) {
        // A text that starts with an empty line empties the target cell.
        const std::string_view line = n == 0 && lines[n].empty() ? std::string_view(" ") : lines[n];
        const std::vector<std::string_view> fields = FieldsOf(line);
        for (size_t k = 0; k < fields.size(); ++k) {
            const int64_t row = int64_t(target.row) + int64_t(n);
            const int64_t column = int64_t(target.column) + int64_t(k);
            if (row >= RowTotal() || column >= columnCount_)
                continue;
            const int r = int(row);
            const int c = int(column);
            if (CellState(r, c) & GCS_READONLY)
                continue;
            EditCellText(r, c, Trimmed(fields[k]));
            SetCellState(r, c, CellState(r, c) & ~GCS_SELECTED);
        }
    }
    InvalidateGrid();
    return true;
}

bool CGridCtrl::CanCopy() const { return IsValid(SelectedSpan()); }

bool CGridCtrl::CanCut() const { return editingAllowed_ && IsValid(SelectedSpan()); }

bool CGridCtrl::CanPaste() const
{
    return IsValid(focus_) && CanEditCell(focus_.row, focus_.column) && ClipboardOffersText();
}

bool CGridCtrl::CanSelectAll() const { return selectionEnabled_; }

void CGridCtrl::OnEditCopy()
{
    if (std::optional<std::string> text = CopySelectionData())
        SetClipboardText(*text);
}

void CGridCtrl::OnEditCut()
{
    if (!editingAllowed_)
        return;
    OnEditCopy();
    CutSelection();
}

void CGridCtrl::OnEditPaste()
{
    if (!editingAllowed_)
        return;
    CellRef target = focus_;
    if (!IsValid(target)) {
        const CellSpan span = SelectedSpan();
        target = CellRef{span.minRow, span.minColumn};
    }
    PasteTextAt(target, ClipboardData());
}

void CGridCtrl::OnEditSelectAll() { SelectEntireGrid(); }

bool CGridCtrl::IsEditCommandEnabled(int commandId) const
{
    switch (commandId) {
    case ID_EDIT_COPY:
        return CanCopy();
    case ID_EDIT_CUT:
        return CanCut();
    case ID_EDIT_PASTE:
        return CanPaste();
    case ID_EDIT_SELECT_ALL:
        return CanSelectAll();
    default:
        return false;
    }
}

bool CGridCtrl::RunEditCommand(int commandId)
{
    switch (commandId) {
    case ID_EDIT_COPY:
        OnEditCopy();
        return true;
    case ID_EDIT_CUT:
        OnEditCut();
        return true;
    case ID_EDIT_PASTE:
        OnEditPaste();
        return true;
    case ID_EDIT_SELECT_ALL:
        OnEditSelectAll();
        return true;
    default:
        return false;
    }
}
