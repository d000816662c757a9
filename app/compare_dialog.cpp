// The compare window: its template, the grid's rows for a comparison, and its layout.
#include "app/compare_dialog.h"

#include "app/resource_ids.h"
#include "platform/single_instance.h"
#include "platform/system_metrics.h"
#include "present/key_grid.h"
#include "present/string_table.h"

#include <algorithm>

namespace {

// A differing row's background: a pale amber that the selection colour and the headings' fixed
// background both stand apart from.
constexpr COLORREF kDifferingRowColour = Rgb(255, 236, 179);

const std::vector<AnchoredControl>& CompareControls()
{
    using K = ControlKind;
    static const std::vector<AnchoredControl> controls = [] {
        std::vector<AnchoredControl> list = {
            {MakeControl(IDC_COMPARE_SUMMARY, K::Static, "", 5, 6, 230, 9),
                Anchors{true, true, true, false}},
            {MakeControl(IDC_ONLY_DIFFERENCES, K::CheckBox,
                 std::string(LoadText(IDS_COMPARE_ONLY_DIFFERENT)), 240, 4, 115, 12,
                 BS_AUTOCHECKBOX | WS_TABSTOP),
                Anchors{false, true, true, false}},
            {MakeControl(IDC_COMPARE_GRID, K::Custom, "", 5, 19, 350, 209, WS_BORDER | WS_TABSTOP,
                 std::string(LoadText(IDS_COMPARE_GRID))),
                Anchors{true, true, true, true}},
            {MakeControl(IDCANCEL, K::PushButton, std::string(LoadText(IDS_COMPARE_CLOSE)), 305,
                 233, 50, 12, WS_TABSTOP),
                Anchors{false, false, true, true}},
        };
        list[2].control.className = GRID_WINDOW_CLASS;
        return list;
    }();
    return controls;
}

std::string FileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

DialogTemplate CompareDialogTemplate()
{
    // Small enough to stand beside the main window, and on a 1280 × 1024 screen at twice the
    // scale.
    return SizableWindowTemplate(
        IDD_COMPARE, std::string(LoadText(IDS_COMPARE_TITLE)), Size{360, 250}, CompareControls());
}

CCompareDialog::CCompareDialog(Window* owner) : Dialog(CompareDialogTemplate(), owner)
{
    MapCommand(IDC_ONLY_DIFFERENCES, [this] { FillGrid(); });
}

void CCompareDialog::DoDataExchange(DataExchange& exchange)
{
    Dialog::DoDataExchange(exchange);
    BindToDialogItem(exchange, IDC_COMPARE_GRID, grid_);
}

bool CCompareDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    // A grid to read, not to change: no editing, no sorting by a click on a file's title, no
    // dragging rows away.
    grid_.SetEditingAllowed(false);
    grid_.SetSortOnHeaderClick(false);
    grid_.SetDragDropAllowed(false);
    grid_.SetRowResizingAllowed(false);
    grid_.SetEmptyAreaColor(SysColor(COLOR_WINDOW));
    grid_.SetColumnTotal(3);
    grid_.SetRowTotal(1);
    grid_.SetFrozenRows(1);
    grid_.SetFrozenColumns(1);
    layout_.AddControls(*this, CompareControls());
    return true;
}

void CCompareDialog::ShowComparison(const KeySide& a, const KeySide& b)
{
    if (!Exists())
        Create();
    else if (QWidget* window = Widget())
        BringToFront(*window);
    comparison_ = CompareKeys(a.key, b.key);
    pathA_ = a.path;
    pathB_ = b.path;
    const int differences = comparison_.DifferenceCount();
    std::string summary(LoadText(differences ? IDS_COMPARE_DIFFERENCES : IDS_COMPARE_SAME));
    if (size_t slot = summary.find("%d"); slot != std::string::npos)
        summary.replace(slot, 2, std::to_string(differences));
    SetItemText(IDC_COMPARE_SUMMARY, summary);
    CheckButton(IDC_ONLY_DIFFERENCES, differences ? 1 : 0);
    FillGrid();
}

void CCompareDialog::FillGrid()
{
    const std::vector<CompareLine> lines =
        CompareLines(comparison_, IsButtonChecked(IDC_ONLY_DIFFERENCES) != 0);
    // Fresh cells each time: rows that were headings or differed keep nothing of it.
    grid_.SetRowTotal(1);
    grid_.SetRowTotal(int(lines.size()) + 1);
    StoreRowCell(grid_, 0, 0, LoadText(IDS_COMPARE_FIELD));
    StoreRowCell(grid_, 0, 1, FileName(pathA_));
    StoreRowCell(grid_, 0, 2, FileName(pathB_));
    grid_.SetFilePaths(pathA_, pathB_);

    std::vector<bool> differing(lines.size() + 1, false);
    for (size_t i = 0; i < lines.size(); ++i) {
        const CompareLine& line = lines[i];
        const int row = int(i) + 1;
        if (line.Heading()) {
            StoreHeadingCell(grid_, row, 1, line.a);
            grid_.SetCellBackColor(row, 2, grid_.FixedBackColor());
            continue;
        }
        StoreRowCell(grid_, row, 0, line.caption);
        StoreRowCell(grid_, row, 1, line.a);
        StoreRowCell(grid_, row, 2, line.b);
        if (line.differs) {
            differing[size_t(row)] = true;
            for (int column = 0; column < 3; ++column)
                grid_.SetCellBackColor(row, column, kDifferingRowColour);
        }
    }
    grid_.SetDifferingRows(std::move(differing));
    grid_.FitAllRows();
    grid_.FitColumn(1);
    grid_.FitColumn(2);
    fittedA_ = grid_.ColumnWidth(1);
    fittedB_ = grid_.ColumnWidth(2);
    grid_.FitColumn(0);
    FitColumns();
    grid_.Invalidate();
}

void CCompareDialog::FitColumns()
{
    if (!grid_.Exists())
        return;
    // The rows just filled in may have brought the vertical scroll bar.
    grid_.SettleScrollBars();
    const int share = (grid_.ClientRect().Width() - grid_.ColumnWidth(0)) / 2;
    grid_.SetColumnWidth(1, std::max(share, fittedA_));
    grid_.SetColumnWidth(2, std::max(share, fittedB_));
    grid_.UpdateScrollBars();
}

void CCompareDialog::OnSize(int, int)
{
    layout_.Apply(*this);
    FitColumns();
    Invalidate();
}
