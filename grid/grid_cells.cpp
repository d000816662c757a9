// CGridCtrl cell access: storing and fetching cell fields, state bits kept in step with the
// selection set, texts, colours and fonts; and the cell's compact text.
#include "grid/grid_ctrl.h"

#include <cstring>
#include <utility>

void CellText::assign(std::string_view text)
{
    // The new form is made before the old one goes, so that a text may be assigned a view of
    // itself.
    std::array<unsigned char, kInline + 1> made{};
    if (text.size() <= kInline) {
        // An empty view may carry a null pointer, which memcpy must not be given even for no
        // bytes.
        if (!text.empty())
            std::memcpy(made.data(), text.data(), text.size());
        made[kInline] = static_cast<unsigned char>(text.size());
    } else {
        // A text of 24 bytes or more gets a block of exactly its size, with no terminator. The
        // block's address and then its length go into the record, and the last byte becomes the
        // marker. Inline lengths run only to 23, so they never equal the 0xFF marker.
        char* block = new char[text.size()];
        std::memcpy(block, text.data(), text.size());
        const size_t size = text.size();
        std::memcpy(made.data(), &block, sizeof block);
        std::memcpy(made.data() + sizeof block, &size, sizeof size);
        made[kInline] = kOnHeap;
    }
    // If new throws, nothing has been freed yet, so the text keeps its old value.
    clear();
    bytes_ = made;
}

void CellText::clear()
{
    // Only the heap form owns memory. Afterwards the zeroed bytes read as an inline empty text of
    // length 0.
    if (bytes_[kInline] == kOnHeap) {
        char* block = nullptr;
        std::memcpy(&block, bytes_.data(), sizeof block);
        delete[] block;
    }
    bytes_ = {};
}

std::string_view CellText::view() const
{
    // A last byte other than the marker is the inline length, from 0 to 23.
    if (bytes_[kInline] != kOnHeap)
        return {reinterpret_cast<const char*>(bytes_.data()), bytes_[kInline]};
    const char* block = nullptr;
    size_t size = 0;
    std::memcpy(&block, bytes_.data(), sizeof block);
    std::memcpy(&size, bytes_.data() + sizeof block, sizeof size);
    return {block, size};
}

GridCell* CGridCtrl::Cell(int row, int column)
{
    // The non-const form reuses the const lookup, so the bounds check lives in one place.
    return const_cast<GridCell*>(std::as_const(*this).Cell(row, column));
}

const GridCell* CGridCtrl::Cell(int row, int column) const
{
    if (!IsValid(row, column))
        return nullptr;
    // A row's cells lie together in its block, so a cell is the row's first cell plus the column.
    return cells_.Row(size_t(row)) + column;
}

bool CGridCtrl::StoreCell(const CellData& data)
{
    GridCell* cell = Cell(data.row, data.column);
    if (!cell)
        return false;
    if (data.mask & GCF_TEXT) {
        cell->text.assign(data.text);
        // Only a text change is announced; the other fields change silently.
        AnnounceCellTextChanged(*this, data.row, data.column);
    }
    if (data.mask & GCF_IMAGE)
        cell->image = data.image;
    if (data.mask & GCF_PARAM)
        cell->param = data.param;
    if (data.mask & GCF_STATE)
        cell->state = data.state;  // deliberately past the selection set
    if (data.mask & GCF_BKCOLOR)
        cell->backColor = data.backColor;
    if (data.mask & GCF_FGCOLOR)
        cell->textColor = data.textColor;
    if (data.mask & GCF_FORMAT)
        cell->format = data.format;
    if (data.mask & GCF_FONT)
        cell->font = fonts_.Intern(data.font);
    return true;
}

bool CGridCtrl::FetchCell(CellData& data) const
{
    const GridCell* cell = Cell(data.row, data.column);
    if (!cell)
        return false;
    // Only the fields named in the mask are written; the rest of data keeps what the caller put
    // there.
    if (data.mask & GCF_TEXT)
        data.text = CellText(data.row, data.column);
    if (data.mask & GCF_IMAGE)
        data.image = cell->image;
    if (data.mask & GCF_PARAM)
        data.param = cell->param;
    if (data.mask & GCF_STATE)
        data.state = cell->state;
    if (data.mask & GCF_BKCOLOR)
        data.backColor = cell->backColor;
    if (data.mask & GCF_FGCOLOR)
        data.textColor = cell->textColor;
    if (data.mask & GCF_FORMAT)
        data.format = cell->format;
    if (data.mask & GCF_FONT)
        data.font = *cell->font;
    return true;
}

bool CGridCtrl::SetCellText(int row, int column, std::string_view text)
{
    GridCell* cell = Cell(row, column);
    if (!cell)
        return false;
    cell->text.assign(text);
    AnnounceCellTextChanged(*this, row, column);
    return true;
}

std::string CGridCtrl::CellText(int row, int column) const
{
    const GridCell* cell = Cell(row, column);
    return cell ? cell->text.str() : std::string();
}

bool CGridCtrl::SetCellState(int row, int column, uint32_t state)
{
    GridCell* cell = Cell(row, column);
    if (!cell)
        return false;
    // The selection set changes only when the selected bit flips. Setting GCS_SELECTED on an
    // unselected cell inserts it, clearing the bit erases it, and a state that keeps the bit
    // leaves the set alone.
    bool wasSelected = (cell->state & GCS_SELECTED) != 0;
    bool isSelected = (state & GCS_SELECTED) != 0;
    cell->state = state;
    if (!wasSelected && isSelected)
        selection_.insert(CellRef{row, column});
    else if (wasSelected && !isSelected)
        selection_.erase(CellRef{row, column});
    return true;
}

uint32_t CGridCtrl::CellState(int row, int column) const
{
    const GridCell* cell = Cell(row, column);
    // An out-of-range cell reads as a fresh cell's values: state 0, format 0, image -1.
    return cell ? cell->state : 0;
}

uint32_t CGridCtrl::CellFormat(int row, int column) const
{
    const GridCell* cell = Cell(row, column);
    return cell ? cell->format : 0;
}

int CGridCtrl::CellImage(int row, int column) const
{
    const GridCell* cell = Cell(row, column);
    return cell ? cell->image : -1;
}

bool CGridCtrl::SetCellBackColor(int row, int column, COLORREF colour)
{
    GridCell* cell = Cell(row, column);
    if (!cell)
        return false;
    // Storing GRID_DEFAULT_COLOR returns the cell to the grid's colour for its kind.
    cell->backColor = colour;
    return true;
}

bool CGridCtrl::SetCellTextColor(int row, int column, COLORREF colour)
{
    GridCell* cell = Cell(row, column);
    if (!cell)
        return false;
    cell->textColor = colour;
    return true;
}

bool CGridCtrl::SetCellFont(int row, int column, const LogFont& font)
{
    GridCell* cell = Cell(row, column);
    if (!cell)
        return false;
    cell->font = fonts_.Intern(font);
    return true;
}

LogFont CGridCtrl::CellFont(int row, int column) const
{
    const GridCell* cell = Cell(row, column);
    // Out of range, the grid's default font is returned instead.
    return cell ? *cell->font : defaultFont_;
}
