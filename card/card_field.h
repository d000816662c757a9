// Reading the card template: where one field lands and how it is set (font, alignment, line
// flags, hidden), where the barcode lands, the offsets that move the whole card, and the period
// text. Everything is read at each print, so edits to the template apply without a restart.
#pragma once

#include <cstdint>
#include <string>

#include "card/card_layout.h"
#include "platform/log_font.h"
#include "platform/profile.h"

namespace card {

// "OffsetX" / "OffsetY" of the general section, added to every field and the barcode.
struct CardOffsets {
    int x = 0;
    int y = 0;
};
CardOffsets ReadCardOffsets(const Profile& cardTemplate);

struct CardField {
    CardRect rect;  // effective rectangle: template edges plus offsets, y downward
    LogFont font;
    uint32_t format = 0;  // DrawText flags
    bool hidden = false;
};

// Section "Field<number>"; missing keys take the given defaults.
CardField ReadCardField(const Profile& cardTemplate, int number, int defaultFontHeight,
    const CardRect& defaultRect, CardOffsets offsets);

// Section "BarCode": only the four edges.
CardRect ReadBarcodeRect(
    const Profile& cardTemplate, const CardRect& defaultRect, CardOffsets offsets);

// The text the template's "Period" section puts in place of the licence period row's text;
// the row's text itself when the section has no such key.
std::string PeriodText(const Profile& cardTemplate, const std::string& periodRowValue);

}  // namespace card
