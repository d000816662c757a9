// CCellEditor: the in-place editor of a grid cell — a single-line edit over the cell's text,
// control id 8, with the grid's font and the cell's text. How it opens depends on the key that
// started it (a typed letter replaces the text, Backspace deletes its last character, Enter or
// a click keeps it with the caret at the end, Tab, space and the navigation keys select it
// whole). It grows to the right with its text up to the grid's edge. Tab, Enter, Escape (which
// restores the text) and, unless it was opened by the mouse, the arrows and Page Up / Down end
// it; Home and End stay in it. When it loses the focus it reports its text and the key that
// ended it to the grid (GN_EDITENDED) and closes.
#pragma once

#include "grid/grid_cell.h"
#include "platform/edit_window.h"

#include <string>
#include <string_view>

// The payload of the editor's GN_EDITENDED notification: row, column, the edited text
// (GCF_TEXT) and the exit key as the user value (GCF_PARAM; 0 when the focus went elsewhere).
struct CellEditNotify {
    NotifyHeader header;  // first, so that a handler given the header reaches the whole record
    CellData data;
};

class CCellEditor : public EditWindow {
public:
    // Opens the editor over `rect` of the grid (the cell's inclusive text bounds) with the
    // alignment style, the grid's font and the cell's text, and gives it the keyboard focus;
    // false when the grid has no window.
    bool Create(Window& grid, const Rect& rect, unsigned style, int id, int row, int column,
        std::string_view text, unsigned firstKey);

    int Row() const { return row_; }
    int Column() const { return column_; }
    unsigned ExitKey() const { return exitKey_; }
    bool ExitsOnNavigation() const { return exitOnNavigation_; }
    bool Closing() const { return closing_; }

    bool OnEditKey(unsigned virtualKey, bool ctrl) override;
    void OnTextEdited() override;
    void OnKillFocus() override;

private:
    // Stores the key that ends editing and gives the focus back to the grid, which ends it.
    void EndWith(unsigned exitKey);

    Window* grid_ = nullptr;
    int row_ = -1;
    int column_ = -1;
    std::string startText_;
    unsigned exitKey_ = 0;
    bool exitOnNavigation_ = true;
    bool closing_ = false;
};
