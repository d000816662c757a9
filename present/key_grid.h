// The key grid: a two-column grid with one row per caption string 15000 onwards (row = id -
// 15000), captions in the fixed column 0 and values in column 1. Rows whose caption begins with
// "~" are headings. Values are addressed by caption id; the rows are also the store card printing
// reads the key's values from, including what the user typed into the editable rows.
#pragma once

#include <string>
#include <string_view>

class CGridCtrl;

// Builds the rows once. Rows 15039-15041 (the licence agreement) exist only with a card template;
// rememberSeller >= 1 marks the reseller caption with " *". False when the grid could not be
// sized (out of memory).
bool SetUpKeyGrid(CGridCtrl& grid, bool cardTemplatePresent, int rememberSeller);

// A heading cell as the key grid draws one: the title centred on one line, in bold, on the grid's
// fixed background. Grids that show keys in sections (the compare window) head them alike.
void StoreHeadingCell(CGridCtrl& grid, int row, int column, std::string_view title);
// A row's caption or value cell: the text left-aligned and vertically centred on one line.
void StoreRowCell(CGridCtrl& grid, int row, int column, std::string_view text);

// Empties every value cell except the headings' titles, then repaints.
void ClearRowValues(CGridCtrl& grid);

// Sets a row's value in the grid's text colour and repaints. False, changing nothing, for an id
// without a row or a heading row.
bool SetRowValue(CGridCtrl& grid, int captionId, std::string_view text);

// The value cell's current text; the empty text for an id without a row or a heading row.
std::string GetRowValue(const CGridCtrl& grid, int captionId);

// readOnly adds the read-only state to the value cell; clearing it clears the cell's whole state
// (read-only, selection and focus). False for an id without a row or a heading row.
bool SetRowReadOnly(CGridCtrl& grid, int captionId, bool readOnly);

// Draws every row's value in grey, as the values of a salvaged key, which nothing vouches for.
// The next SetRowValue of a row gives it the grid's text colour again.
void GreyRowValues(CGridCtrl& grid);
