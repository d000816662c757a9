// CCompareGrid: the marks of differing rows and the paths behind the file columns' titles.
#include "app/compare_grid.h"

#include "present/string_table.h"

void CCompareGrid::SetFilePaths(std::string a, std::string b)
{
    pathA_ = std::move(a);
    pathB_ = std::move(b);
}

void CCompareGrid::SetDifferingRows(std::vector<bool> differing)
{
    differing_ = std::move(differing);
}

bool CCompareGrid::RowDiffers(int row) const
{
    // A negative row or one past the end of the list counts as not differing, so a list shorter
    // than the grid never reads out of range.
    return row >= 0 && size_t(row) < differing_.size() && differing_[size_t(row)];
}

const std::string* CCompareGrid::FilePathAt(int row, int column) const
{
    // A title cell is row 0 while the grid has frozen rows; column 1 gives pathA_, column 2
    // pathB_.
    if (row != 0 || FrozenRows() == 0)
        return nullptr;
    return column == 1 ? &pathA_ : column == 2 ? &pathB_ : nullptr;
}

std::string CCompareGrid::AccessibleCellDescription(int row, int column) const
{
    if (const std::string* path = FilePathAt(row, column))
        return *path;
    // Only the caption column says "不同", once per differing row; other cells get empty text.
    if (column == 0 && RowDiffers(row))
        return std::string(LoadText(IDS_COMPARE_DIFFERENT));
    return {};
}

std::string CCompareGrid::TitleTipText(int row, int column) const
{
    if (const std::string* path = FilePathAt(row, column))
        return *path;
    // Any cell other than a file title keeps the grid's usual tip.
    return CGridCtrl::TitleTipText(row, column);
}
