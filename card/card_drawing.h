// Drawing the registration card: the 22 fields of CardLayout and the serial number's Code 39
// barcode, placed by the card template, onto a device context in hundredths of a millimetre.
// The same drawing serves the printer chosen in the print dialog, PDF files and images.
#pragma once

#include <string>
#include <vector>

#include "card/card_field.h"
#include "card/card_texts.h"
#include "platform/device_context.h"
#include "platform/profile.h"

namespace card {

// Sets MM_HIMETRIC and transparent text backgrounds, draws the card and puts the context's
// state back as it was. Row values come from rows at the moment of drawing.
void DrawCard(DeviceContext& dc, const Profile& cardTemplate, const RowValues& rows);

// One field, unless its section hides it: black text in the field's font and format.
void DrawCardField(DeviceContext& dc, const Profile& cardTemplate, int number,
    const std::string& text, int defaultFontHeight, const CardRect& defaultRect,
    CardOffsets offsets);

// The bars of text's Code 39 barcode in a rectangle (template coordinates, y downward): the
// module is the rectangle's width divided by the pattern's units, whole units only, and the code
// starts at the left edge; what the division leaves over stays empty at the right.
std::vector<CardRect> BarcodeBars(const std::string& text, const CardRect& rect);

// The barcode in the template's "BarCode" rectangle, bars as black rectangles.
void DrawBarcode(DeviceContext& dc, const Profile& cardTemplate, const std::string& text,
    const CardRect& defaultRect, CardOffsets offsets);

}  // namespace card
