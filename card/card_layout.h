// CardLayout: the 22 text fields of the registration card and the barcode, with what each one
// shows and where it lands when the template does not say otherwise.
//
// Positions are in hundredths of a millimetre from the top-left corner of the printable area,
// x to the right and y downward.
#pragma once

#include <array>

#include "present/key_rows.h"

namespace card {

struct CardRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const CardRect&) const = default;
};

// What a field prints: the value of one key grid row, or one of the texts built from several.
enum class CardContent { Row, Address, PhoneFax, Period };

struct CardLayoutField {
    int number;  // section "Field<number>" of the template
    CardContent content;
    KeyRow row;     // the row printed (Row) or looked up (Period); ROW_GENERAL for the others
    CardRect rect;  // default rectangle
};

inline constexpr int kCardFieldCount = 22;
inline constexpr int kDefaultFontHeight = 400;  // 4 mm character cell

// Indexed by field number - 1.
extern const std::array<CardLayoutField, kCardFieldCount> CardLayout;

inline constexpr CardRect kDefaultBarcodeRect{4000, 28000, 12000, 28700};

// The order in which the card draws its fields: the upper and lower copies of a value are drawn
// together, the derived texts where they are first needed.
extern const std::array<int, kCardFieldCount> kCardDrawingOrder;

}  // namespace card
