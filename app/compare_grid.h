// CCompareGrid: the compare window's grid. It is a plain grid that also knows which rows differ
// and which files its two value columns come from, so that assistive technology reads "不同" on a
// differing row's caption (the colour alone says nothing to a screen reader) and a file column's
// title gives the file's full path where the column shows only its name.
#pragma once

#include "grid/grid_ctrl.h"

#include <string>
#include <vector>

class CCompareGrid : public CGridCtrl {
public:
    // The full paths behind the titles of columns 1 and 2.
    void SetFilePaths(std::string a, std::string b);
    // Which rows differ, by row index (rows beyond the list do not).
    void SetDifferingRows(std::vector<bool> differing);
    bool RowDiffers(int row) const;

    std::string AccessibleCellDescription(int row, int column) const override;
    std::string TitleTipText(int row, int column) const override;

private:
    // The full path of the file behind a title cell; null for any other cell.
    const std::string* FilePathAt(int row, int column) const;

    std::string pathA_;
    std::string pathB_;
    std::vector<bool> differing_;
};
