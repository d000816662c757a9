// CCompareDialog: the window "比较密钥" that shows two keys side by side — the key on the main
// window's screen and another — in one grid: a caption column and a column per file, the main
// grid's sections, then the products, the limits and the two panes. Differing rows stand out in
// colour and carry "不同" for assistive technology; "只显示不同之处" hides the rest. The window is
// modeless and keeps what it shows until it is given another pair: stepping through keys in the
// main window leaves it alone.
#pragma once

#include "app/anchor_layout.h"
#include "app/compare_grid.h"
#include "platform/dialog.h"
#include "present/key_compare.h"

#include <string>

DialogTemplate CompareDialogTemplate();

class CCompareDialog : public Dialog {
public:
    explicit CCompareDialog(Window* owner);

    // Shows the comparison of two keys that were both shown, creating the window or bringing it
    // to the front. "只显示不同之处" starts ticked when anything differs.
    void ShowComparison(const KeySide& a, const KeySide& b);

    const KeyComparison& Comparison() const { return comparison_; }
    CCompareGrid& Grid() { return grid_; }

    void DoDataExchange(DataExchange& exchange) override;
    bool OnInitDialog() override;
    void OnSize(int width, int height) override;

private:
    // Rebuilds the grid's rows for the comparison and the state of "只显示不同之处".
    void FillGrid();
    // Column 0 fits its captions; the two file columns share the rest, each at least as wide as
    // its widest text.
    void FitColumns();

    CCompareGrid grid_;
    CAnchorLayout layout_;
    KeyComparison comparison_;
    std::string pathA_;
    std::string pathB_;
    int fittedA_ = 0;
    int fittedB_ = 0;
};
