// CGridCtrl: the grid window — a table of text cells with fixed (header) rows and columns,
// per-cell colours, fonts, formats and state bits, a selection of cells and one focus cell.
// This header owns the grid's data (settings, cells, row heights and column widths, selection
// and focus, fonts and measuring, sorting) and its life on screen: geometry, painting,
// scrolling and what it tells assistive technology. The data lives independently of the
// window; every drawing and scroll-range step is skipped while there is no window or while
// drawing is disabled.
#pragma once

#include "grid/font_pool.h"
#include "grid/grid_cell.h"
#include "grid/grid_cell_store.h"
#include "grid/grid_image_list.h"
#include "grid/grid_input_state.h"
#include "grid/grid_layout.h"
#include "grid/grid_notify.h"
#include "grid/size_list.h"
#include "platform/accessible_table.h"
#include "platform/clipboard.h"
#include "platform/device_context.h"
#include "platform/log_font.h"
#include "platform/win_types.h"
#include "platform/window.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The window class name of grids in dialog templates.
constexpr char GRID_WINDOW_CLASS[] = "ZGridCtrl";
// Registers "ZGridCtrl" unless it is registered already. Every grid's constructor calls it; a
// program that creates grids from a dialog template before constructing any calls it first.
void RegisterGridWindowClass();

class DataExchange;

// Which grid lines are drawn between the scrollable cells (never between fixed ones).
enum GridLinesSetting : int {
    GRID_LINES_NONE = 0,
    GRID_LINES_HORIZONTAL = 1,
    GRID_LINES_VERTICAL = 2,
    GRID_LINES_BOTH = 3,
};

class CGridCtrl : public Window, public AccessibleTable {
public:
    CGridCtrl(int rows = 0, int columns = 0, int fixedRows = 0, int fixedColumns = 0);
    ~CGridCtrl() override;

    // Settings: plain accessors; changing one neither redraws nor checks anything.
    COLORREF TextColor() const { return textColor_; }
    void SetTextColor(COLORREF colour) { textColor_ = colour; }
    COLORREF TextBackColor() const { return textBackColor_; }
    void SetTextBackColor(COLORREF colour) { textBackColor_ = colour; }
    COLORREF EmptyAreaColor() const { return emptyAreaColor_; }
    void SetEmptyAreaColor(COLORREF colour) { emptyAreaColor_ = colour; }
    COLORREF FixedTextColor() const { return fixedTextColor_; }
    void SetFixedTextColor(COLORREF colour) { fixedTextColor_ = colour; }
    COLORREF FixedBackColor() const { return fixedBackColor_; }
    void SetFixedBackColor(COLORREF colour) { fixedBackColor_ = colour; }
    COLORREF GridLineColor() const { return gridLineColor_; }
    void SetGridLineColor(COLORREF colour) { gridLineColor_ = colour; }
    int GridLines() const { return gridLines_; }  // a GridLinesSetting
    void SetGridLines(int lines) { gridLines_ = lines; }
    bool HorizontalLines() const
    {
        return gridLines_ == GRID_LINES_HORIZONTAL || gridLines_ == GRID_LINES_BOTH;
    }
    bool VerticalLines() const
    {
        return gridLines_ == GRID_LINES_VERTICAL || gridLines_ == GRID_LINES_BOTH;
    }
    bool EditingAllowed() const { return editingAllowed_; }
    void SetEditingAllowed(bool on) { editingAllowed_ = on; }
    bool DragDropAllowed() const { return dragDropAllowed_; }
    void SetDragDropAllowed(bool on) { dragDropAllowed_ = on; }
    bool WholeRowSelection() const { return wholeRowSelection_; }
    void SetWholeRowSelection(bool on) { wholeRowSelection_ = on; }
    bool SingleRowSelection() const { return singleRowSelection_; }
    void SetSingleRowSelection(bool on) { singleRowSelection_ = on; }
    bool DrawingEnabled() const { return drawingEnabled_; }
    void SetDrawingEnabled(bool on) { drawingEnabled_ = on; }
    bool SelectionEnabled() const { return selectionEnabled_; }
    void SetSelectionEnabled(bool on) { selectionEnabled_ = on; }
    bool SortOnHeaderClick() const { return sortOnHeaderClick_; }
    void SetSortOnHeaderClick(bool on) { sortOnHeaderClick_ = on; }
    bool HandlesTabKey() const { return handlesTabKey_; }
    void SetHandlesTabKey(bool on) { handlesTabKey_ = on; }
    bool DoubleBuffering() const { return doubleBuffering_; }
    void SetDoubleBuffering(bool on) { doubleBuffering_ = on; }
    bool TitleTips() const { return titleTips_; }
    void SetTitleTips(bool on) { titleTips_ = on; }
    int ResizeCaptureRange() const { return resizeCaptureRange_; }
    void SetResizeCaptureRange(int pixels) { resizeCaptureRange_ = pixels; }
    bool RowResizingAllowed() const { return rowResizingAllowed_; }
    void SetRowResizingAllowed(bool on) { rowResizingAllowed_ = on; }
    bool ColumnResizingAllowed() const { return columnResizingAllowed_; }
    void SetColumnResizingAllowed(bool on) { columnResizingAllowed_ = on; }
    const GridImageList* ImageList() const { return imageList_; }
    void SetImageList(const GridImageList* images) { imageList_ = images; }  // not owned
    // Rows scrolled per wheel notch, -1 for a page per notch; the desktop's setting at first.
    int WheelLines() const { return wheelScrollLines_; }
    void SetWheelLines(int lines) { wheelScrollLines_ = lines; }

    // State the other operations maintain.
    int RowTotal() const { return rowCount_; }
    int ColumnTotal() const { return columnCount_; }
    int FrozenRows() const { return fixedRowCount_; }
    int FrozenColumns() const { return fixedColumnCount_; }
    bool IsModified() const { return gridModified_; }
    int Margin() const { return margin_; }
    int DefaultRowHeight() const { return defaultRowHeight_; }
    int DefaultColumnWidth() const { return defaultColumnWidth_; }
    const LogFont& DefaultFont() const { return defaultFont_; }
    int VerticalScrollMax() const { return vScrollMax_; }
    int HorizontalScrollMax() const { return hScrollMax_; }
    CellRef FocusedCell() const { return focus_; }
    const CellSet& Selection() const { return selection_; }
    bool IsValid(int row, int column) const;
    bool IsValid(const CellRef& cell) const { return IsValid(cell.row, cell.column); }
    bool IsValid(const CellSpan& span) const;

    // Size and structure. A negative count is refused; running out of memory while cells are
    // made leaves the grid as it was and returns false.
    bool SetRowTotal(int count);
    // Makes room for `count` rows of the present columns without adding any, so that a table
    // filled a batch at a time, whose final size is known early, never moves its cells as it
    // grows. False when the memory cannot be had.
    bool ReserveRows(int count);
    bool SetColumnTotal(int count);
    bool SetFrozenRows(int count);
    bool SetFrozenColumns(int count);
    // Inserts a row before `before`, or appends when before < 0; the new row's index, or -1.
    int AddRow(std::string_view heading, int before = -1);
    void RemoveAllCells();

    // Cell access; none of these redraws.
    bool StoreCell(const CellData& data);
    bool FetchCell(CellData& data) const;
    bool SetCellText(int row, int column, std::string_view text);
    bool SetCellState(int row, int column, uint32_t state);
    uint32_t CellState(int row, int column) const;
    uint32_t CellFormat(int row, int column) const;
    int CellImage(int row, int column) const;
    bool SetCellBackColor(int row, int column, COLORREF colour);
    bool SetCellTextColor(int row, int column, COLORREF colour);
    bool SetCellFont(int row, int column, const LogFont& font);
    // The cell's description, or the grid's default description for an invalid cell.
    LogFont CellFont(int row, int column) const;

    // Rows and columns.
    int RowHeight(int row) const;
    int ColumnWidth(int column) const;
    bool SetRowHeight(int row, int height);
    bool SetColumnWidth(int column, int width);
    int FrozenRowsHeight() const;
    int FrozenColumnsWidth() const;
    int TotalHeight() const;
    int TotalWidth() const;
    bool FitColumn(int column);
    bool FitRow(int row);
    bool FitAllRows();
    // (width + 2 × margin, height + 2 × margin) of a text in the grid font, or in the default
    // description made semi-bold; (0, 0) when no device context can be had.
    Size MeasureText(std::string_view text, bool semiBold);

    // Selection and focus.
    CellRef SetFocusedCell(int row, int column);  // returns the previous focus
    void SelectSpan(const CellSpan& span);
    void ClearSelection();
    void SelectEntireGrid();
    CellSpan SelectedSpan() const;
    bool MarkModified(bool modified, int row, int column);
    bool CanEditCell(int row, int column) const;

    // Sorting by the byte-wise order of a column's texts.
    bool SortByColumn(int column, bool ascending);
    bool SortRowRange(int column, bool ascending, int low, int high);  // high -1: the last row

    // Geometry in client pixels; the scroll positions are pixel offsets of the scrollable area.
    // Cell rectangles are inclusive: right and bottom name the cell's last pixel column and row.
    // The operations below ask the layout of the grid as it is now.
    GridLayout Layout() const;
    // The left-most and top-most scrollable cell on screen.
    CellRef TopLeftScrollableCell() const;
    // The scrollable rows and columns on screen; `covered` receives (0, 0, right, bottom) of
    // the area the fixed and scrollable cells cover (right and bottom just outside it).
    CellSpan VisibleScrollableSpan(Rect* covered = nullptr) const;
    // False for an invalid cell and a scrollable one scrolled out above or to the left.
    bool CellOrigin(int row, int column, Point& origin) const;
    bool CellBounds(int row, int column, Rect& bounds) const;
    // The bounds right of the cell's image.
    bool CellTextBounds(int row, int column, Rect& bounds) const;
    // The cell under a point, -1 for a coordinate outside every cell (and, unless fixed cells
    // are allowed, inside the fixed rows or columns).
    CellRef CellAtPoint(Point point, bool allowFixed = true) const;
    // Whether any part of the cell is on screen.
    bool IsCellShown(int row, int column) const;
    // Scrolls by lines until the cell is on screen, as the keyboard does.
    void ScrollIntoView(int row, int column);
    // Scroll pages and maxima from the client size and the total size.
    void UpdateScrollBars();
    // Draws one cell now on `dc`, or, without one, marks its bounds for repainting.
    void RepaintCell(int row, int column, DeviceContext* dc = nullptr);

    // Messages.
    void OnSetFont(const LogFont& font, bool redraw) override;
    const LogFont* OnGetFont() const override;
    void OnPaint(DeviceContext& dc) override;
    void OnSize(int width, int height) override;
    bool OnMouseWheel(unsigned keyFlags, int delta, Point point) override;
    void OnVScroll(int code, int trackPos) override;
    void OnHScroll(int code, int trackPos) override;
    void OnSysColorChange() override;
    void OnAttached() override;
    void OnLButtonDown(unsigned keyFlags, Point point) override;
    void OnLButtonUp(unsigned keyFlags, Point point) override;
    void OnLButtonDblClk(unsigned keyFlags, Point point) override;
    void OnMouseMove(unsigned keyFlags, Point point) override;
    bool OnSetCursor() override;
    void OnCaptureChanged(Window* newCapture) override;
    void OnTimer(uintptr_t timerId) override;
    void OnKeyDown(unsigned virtualKey) override;
    void OnChar(unsigned character) override;
    bool OnGetCaretRect(Rect& rect) const override;
    void OnComposition(const std::string& text) override;
    void OnKillFocus() override;
    unsigned OnGetDlgCode() override;
    // The in-place editor's GN_EDITENDED.
    intptr_t OnNotify(int controlId, NotifyHeader& header) override;

    // Mouse and keyboard state: the mouse mode (GridMouseMode) and the anchor that Shift
    // extends the selection from.
    GridMouseMode MouseMode() const { return input_.mouseMode; }
    CellRef SelectionAnchor() const { return input_.anchor; }
    CellRef DropTargetCell() const { return input_.dropTarget; }
    unsigned AutoScrollPeriod() const { return input_.autoScrollPeriod; }
    void SetAutoScrollPeriod(unsigned milliseconds) { input_.autoScrollPeriod = milliseconds; }
    // Selects from the anchor to the cell as the mouse mode says (everything, whole columns,
    // whole rows or a rectangle).
    void SelectByMode(const CellRef& cell);
    // The title tip and the open in-place editor, null when there is none.
    CCellTextTip* TitleTip() const { return input_.titleTip.get(); }
    CCellEditor* CellEditor() const { return input_.editor.get(); }

    // The edit commands (ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL) and
    // whether each can run now; running one does not ask.
    bool RunEditCommand(int commandId);
    bool IsEditCommandEnabled(int commandId) const;
    bool CanCut() const;
    bool CanCopy() const;
    bool CanPaste() const;
    bool CanSelectAll() const;

    // The steps of a drag over the grid's window, in client coordinates, answering DROPEFFECT_
    // values; its drop target hands them on while drag and drop is allowed.
    int OnDragEnter(const DataOffer& data, unsigned keyFlags, Point point);
    int OnDragOver(const DataOffer& data, unsigned keyFlags, Point point);
    void OnDragLeave();
    bool OnDrop(const DataOffer& data, int effect, Point point);

    // What assistive technology reads: every cell, the fixed rows and columns as headers.
    int AccessibleRowCount() const override { return RowTotal(); }
    int AccessibleColumnCount() const override { return ColumnTotal(); }
    int AccessibleHeaderRowCount() const override { return FrozenRows(); }
    int AccessibleHeaderColumnCount() const override { return FrozenColumns(); }
    std::string AccessibleCellText(int row, int column) const override;
    bool AccessibleFocusCell(int& row, int& column) const override;
    bool AccessibleCellSelected(int row, int column) const override;
    std::vector<AccessibleCell> AccessibleSelectedCells() const override;
    Rect AccessibleCellRect(int row, int column) const override;
    bool AccessibleCellAt(Point point, int& row, int& column) const override;

    // Overridable operations. The cut, copy and paste operations with their command handlers
    // and the fixed-cell click handlers come between CellText and MeasureCell; the in-place
    // editor and painting operations between MeasureCell and CreateCellObject.
    virtual std::string CellText(int row, int column) const;  // "" for an invalid cell
    // What the title tip over the cell shows when it does not fit: the cell's text, unless a
    // grid says more there (a file name's full path).
    virtual std::string TitleTipText(int row, int column) const { return CellText(row, column); }
    // Empties every selected cell that can be edited, marking it modified (with editing allowed).
    virtual void CutSelection();
    // The selected span as text, cells separated by tabs and rows by CR LF; a selected empty
    // cell is a single space, a cell of the span that is not selected is nothing. None when
    // nothing is selected.
    virtual std::optional<std::string> CopySelectionData();
    // Pastes text at the cell: lines go to successive rows, fields (separated by tabs; a comma
    // is text) to successive columns, skipping read-only cells and dropping what falls outside
    // the grid. False when the cell cannot be edited or the data has no text.
    virtual bool PasteTextAt(const CellRef& cell, const DataOffer& data);
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditSelectAll();
    virtual void FixedColumnClicked(const CellRef& cell);
    virtual void FixedRowClicked(const CellRef& cell);
    virtual Size MeasureCell(int row, int column, DeviceContext& dc);
    // Stores an edited text; the cell is marked modified only when the text changed.
    virtual bool FinishCellEdit(int row, int column, std::string_view text);
    // Opens the in-place editor on an editable cell that is on screen; `firstKey` is the key or
    // character that started it (VK_LBUTTON for the mouse).
    virtual void BeginCellEdit(int row, int column, unsigned firstKey);
    virtual void CreateCellEditor(const Rect& rect, unsigned style, int id, int row, int column,
        std::string_view text, unsigned firstKey);
    // Draw the whole grid on any context (window, memory image, printer): background, fixed
    // cells, scrollable cells and grid lines, each only where it meets the clip box.
    virtual void PaintGrid(DeviceContext& dc);
    // One cell in its inclusive rectangle, its background always filled; false while drawing is
    // disabled or for an invalid cell.
    virtual bool PaintFixedCell(DeviceContext& dc, int row, int column, Rect rect);
    virtual bool PaintCell(DeviceContext& dc, int row, int column, Rect rect);
    // Makes the cell for a new (row, column) position; it takes the format of the cell directly
    // above when there is one. The grid stores it by value.
    virtual GridCell CreateCellObject(int row, int column);
    // Called before a cell is freed: clears its state through SetCellState (so a selected
    // cell leaves the selection set) and empties its text.
    virtual void DisposeCellObject(GridCell& cell, int row, int column);

protected:
    GridCell* Cell(int row, int column);
    const GridCell* Cell(int row, int column) const;
    const LogFont* InternFont(const LogFont& font) { return fonts_.Intern(font); }
    void NotifyParent(int row, int column, int32_t code);
    // Fills what the cells do not cover: the fixed backgrounds, the scrollable background and
    // the empty area right of and below the cells.
    void PaintBackground(DeviceContext& dc);

private:
    bool CanDraw() const { return drawingEnabled_ && Exists(); }
    void InvalidateGrid();
    void RepaintFixedCellsOfColumn(int column);
    void RepaintFixedCellsOfRow(int row);
    std::unique_ptr<DeviceContext> AcquireDC() const;
    // Whether the cell's image index is one the image list knows, and that image's size.
    bool HasImage(const GridCell& cell) const;
    Size ImageSize(const GridCell& cell) const;
    void FitRowWith(int row, DeviceContext& dc);
    void DropRowsFrom(int count);
    void DropColumnsFrom(int count);
    void DisposeRow(int row);
    // Exchanges the cells of two rows (their heights stay with the caller).
    void SwapRowCells(int a, int b);
    void SortRows(int column, bool ascending, int low, int high);
    // One scroll bar's request; vertical moves rows, horizontal columns.
    void Scroll(int bar, int code, int trackPos);
    // Inside the rectangle less the margin on the left and right: the cell's image, when it has
    // one the image list knows, at the top-left corner, then its text right of the image.
    void PaintCellContent(DeviceContext& dc, int row, int column, const GridCell& cell, Rect rect);
    // The grid line pixels of a scrollable cell, as the whole-grid paint draws them.
    void PaintCellGridLines(DeviceContext& dc, const Rect& rect) const;
    // Input (grid_mouse.cpp, grid_resize.cpp, grid_editing.cpp, grid_drag_drop.cpp).
    void CreateInputWindows();
    void HideTitleTip();
    void OfferTitleTip(Point point);
    void StopMouseTracking();
    void PostCommandToOwner();
    // Whether the point is over a column (row) border, and the column (row) it would size.
    bool OverBorder(bool columns, Point point, int* sized) const;
    // Sets the mouse mode and the pointer shape for what a pointer without a drag rests on: a
    // column or row border that can be dragged, else nothing.
    void SetHoverModeAt(Point point);
    void StartBorderDrag(Point point);
    Point ClampToSizedArea(Point point) const;
    void ShowTrackingLine(Point at);
    void TrackBorder(Point point);
    void FinishBorderDrag(Point point);
    void FitBorderAt(Point point);
    void RetireEditor(Window* editor);
    // A change of a cell's text by the user, between GN_EDITSTARTING and GN_EDITENDED.
    void EditCellText(int row, int column, std::string_view text);
    void StartSelectionDrag();
    void SetDropTarget(const CellRef& cell);

    COLORREF textColor_;
    COLORREF textBackColor_;
    COLORREF emptyAreaColor_;
    COLORREF fixedTextColor_;
    COLORREF fixedBackColor_;
    COLORREF gridLineColor_ = Rgb(192, 192, 192);
    // The system colours the colours above were taken from, for following a colour change.
    COLORREF sysWindowTextColor_;
    COLORREF sysWindowColor_;
    COLORREF sysBtnFaceColor_;
    COLORREF sysBtnShadowColor_;
    int gridLines_ = GRID_LINES_BOTH;
    bool editingAllowed_ = true;
    bool gridModified_ = false;
    bool dragDropAllowed_ = false;
    bool wholeRowSelection_ = false;
    bool singleRowSelection_ = false;
    bool drawingEnabled_ = true;
    bool selectionEnabled_ = true;
    bool sortOnHeaderClick_ = true;
    bool handlesTabKey_ = true;
    bool doubleBuffering_ = true;
    bool titleTips_ = true;
    int fixedRowCount_ = 0;
    int columnCount_ = 0;
    int fixedColumnCount_ = 0;
    SizeList rowHeights_;
    SizeList columnWidths_;
    int margin_ = 0;
    int defaultColumnWidth_ = 30;
    int defaultRowHeight_ = 10;
    int vScrollMax_ = 0;
    int hScrollMax_ = 0;
    FontPool fonts_;
    LogFont defaultFont_;
    const LogFont* sharedDefaultFont_;  // defaultFont_ as the pool keeps it, for new cells
    std::optional<LogFont> gridFont_;
    const GridImageList* imageList_ = nullptr;
    // Every cell, row after row, ColumnTotal() to a row, in blocks of rows rather than a block
    // per row or per cell, which keeps a grid of a million rows within 170 bytes a row.
    GridCellStore cells_;
    int rowCount_ = 0;
    CellRef focus_;
    // What an input method is composing on the focus cell, shown there until it is committed.
    std::string composition_;
    int resizeCaptureRange_ = 3;
    bool rowResizingAllowed_ = true;
    bool columnResizingAllowed_ = true;
    int wheelScrollLines_;
    // A size message that comes while this grid handles one (its scroll bars coming or going
    // change its client area) is dropped. The flag is the grid's own: another grid's size
    // message is no re-entry, and dropping it would leave that grid's scroll bars stale.
    bool handlingSize_ = false;
    CellSet selection_;
    CellSet previousSelection_;
    GridInputState input_;
};

// The data exchange step for a grid on a dialog: the grid takes over the dialog's "ZGridCtrl"
// control with that id, the first time only, and takes its default font description as its
// window font. False when there is no such control.
bool BindToDialogItem(DataExchange& exchange, int controlId, CGridCtrl& grid);
