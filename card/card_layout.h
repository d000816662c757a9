// CardLayout: the 22 text fields of the registration card and the barcode, with what each one
// shows and where it lands when the template does not say otherwise.
//
// Positions are in hundredths of a millimetre from the top-left corner of the printable area,
// x to the right and y downward.
#pragma once

#include <array>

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
  int number;          // section "Field<number>" of the template
  CardContent content;
  int rowId;           // caption string id of the row, for CardContent::Row
  CardRect rect;       // default rectangle
};

inline constexpr int kCardFieldCount = 22;
inline constexpr int kDefaultFontHeight = 400;  // 4 mm character cell

// Caption ids of the key grid rows the card reads.
inline constexpr int kRowSerialNumber = 15004;
inline constexpr int kRowPeriod = 15014;
inline constexpr int kRowLicenceCount = 15016;
inline constexpr int kRowApplicationName = 15020;
inline constexpr int kRowReseller = 15028;
inline constexpr int kRowCompany = 15030;
inline constexpr int kRowName = 15031;
inline constexpr int kRowCountry = 15032;
inline constexpr int kRowCity = 15033;
inline constexpr int kRowAddress = 15034;
inline constexpr int kRowPhone = 15035;
inline constexpr int kRowFax = 15036;
inline constexpr int kRowEmail = 15037;
inline constexpr int kRowLicenceOwner = 15040;
inline constexpr int kRowSaleDate = 15041;

// Indexed by field number - 1.
extern const std::array<CardLayoutField, kCardFieldCount> CardLayout;

inline constexpr CardRect kDefaultBarcodeRect{4000, 28000, 12000, 28700};

// The order in which the card draws its fields: the upper and lower copies of a value are drawn
// together, the derived texts where they are first needed.
extern const std::array<int, kCardFieldCount> kCardDrawingOrder;

}  // namespace card
