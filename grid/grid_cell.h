// The grid's small records: cell addresses and spans, the cell record with its state bits, and
// CellData, through which several fields of one cell are stored or fetched at once.
#pragma once

#include "platform/log_font.h"
#include "platform/win_types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

// A cell colour of this value means: use the grid's colour for this kind of cell.
constexpr COLORREF GRID_DEFAULT_COLOR = 0xFF000000;

// Cell state bits; other bits are stored but mean nothing to the grid.
constexpr uint32_t GCS_FOCUSED = 0x01;
constexpr uint32_t GCS_SELECTED = 0x02;
constexpr uint32_t GCS_DROPTARGET = 0x04;
constexpr uint32_t GCS_READONLY = 0x08;
constexpr uint32_t GCS_MODIFIED = 0x20;

// CellData mask bits: which fields take part in StoreCell / FetchCell.
constexpr uint32_t GCF_TEXT = 0x01;
constexpr uint32_t GCF_IMAGE = 0x02;
constexpr uint32_t GCF_PARAM = 0x04;
constexpr uint32_t GCF_STATE = 0x08;
constexpr uint32_t GCF_BKCOLOR = 0x10;
constexpr uint32_t GCF_FGCOLOR = 0x20;
constexpr uint32_t GCF_FORMAT = 0x40;
constexpr uint32_t GCF_FONT = 0x80;

// A cell address; (-1, -1) is no cell.
struct CellRef {
    int32_t row = -1;
    int32_t column = -1;
    friend bool operator==(const CellRef&, const CellRef&) = default;
};

// Keys a cell by its full row and column, so that no two cells share a key.
struct CellRefHash {
    size_t operator()(const CellRef& cell) const
    {
        return std::hash<uint64_t>{}((uint64_t(uint32_t(cell.row)) << 32) | uint32_t(cell.column));
    }
};

using CellSet = std::unordered_set<CellRef, CellRefHash>;

// A rectangle of cells, bounds included.
struct CellSpan {
    int32_t minRow = -1;
    int32_t minColumn = -1;
    int32_t maxRow = -1;
    int32_t maxColumn = -1;

    bool Contains(const CellRef& cell) const
    {
        return cell.row >= minRow && cell.row <= maxRow && cell.column >= minColumn &&
            cell.column <= maxColumn;
    }
    friend bool operator==(const CellSpan&, const CellSpan&) = default;
};

// One cell. Its font is a shared, immutable copy kept by the grid's font pool: each cell still
// has its own complete description, but equal descriptions are stored once, which keeps a
// million-row grid small.
// A cell's text, UTF-8: up to 23 bytes are kept inside the record, longer texts in a block of
// their own. Most cell texts are short, so a grid of a million rows needs no allocation for them,
// and the record is 24 bytes where a std::string takes 32.
class CellText {
public:
    CellText() = default;
    CellText(const CellText& other) { assign(other.view()); }
    CellText(CellText&& other) noexcept : bytes_(other.bytes_) { other.bytes_ = {}; }
    CellText& operator=(const CellText& other)
    {
        if (this != &other)
            assign(other.view());
        return *this;
    }
    CellText& operator=(CellText&& other) noexcept
    {
        if (this != &other) {
            clear();
            bytes_ = other.bytes_;
            other.bytes_ = {};
        }
        return *this;
    }
    ~CellText() { clear(); }

    void assign(std::string_view text);
    void clear();
    std::string_view view() const;
    std::string str() const { return std::string(view()); }

private:
    static constexpr size_t kInline = 23;
    static constexpr unsigned char kOnHeap = 0xFF;
    // Inline: the text, then its length in the last byte. On the heap: the block's address and
    // the length in the first 16 bytes, kOnHeap in the last.
    std::array<unsigned char, kInline + 1> bytes_{};
};

// The wide fields come first, so that the record has no padding: 56 bytes on 64-bit systems.
struct GridCell {
    CellText text;
    const LogFont* font = nullptr;
    uint32_t state = 0;
    uint32_t format = 0;  // DT_* flags handed unchanged to DrawText
    int32_t image = -1;   // index into the grid's image list; -1 = none
    COLORREF backColor = GRID_DEFAULT_COLOR;
    COLORREF textColor = GRID_DEFAULT_COLOR;
    uint32_t param = 0;  // opaque value for the host
};

struct CellData {
    int32_t row = 0;
    int32_t column = 0;
    uint32_t mask = 0;
    uint32_t state = 0;
    uint32_t format = 0;
    std::string text;
    int32_t image = -1;
    COLORREF backColor = GRID_DEFAULT_COLOR;
    COLORREF textColor = GRID_DEFAULT_COLOR;
    uint32_t param = 0;
    LogFont font;
};
