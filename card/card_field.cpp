// Card template sections "Field%d", "BarCode" and "Period", and the card offsets.
#include "card/card_field.h"

#include "platform/win_types.h"
#include "present/card_template.h"

namespace card {
namespace {

// Profile texts are read into buffers of 260 characters: 259 and the terminator.
constexpr size_t kTextLimit = 259;
// The font record holds the face's character set only for the record's sake; text is drawn from
// UTF-8 whatever it says.
constexpr uint8_t kCardCharSet = 204;

CardRect ReadRect(const Profile& cardTemplate, const std::string& section,
    const CardRect& defaultRect, CardOffsets offsets)
{
    CardRect rect;
    rect.left = cardTemplate.GetInt(section, "Left", defaultRect.left) + offsets.x;
    rect.top = cardTemplate.GetInt(section, "Top", defaultRect.top) + offsets.y;
    rect.right = cardTemplate.GetInt(section, "Right", defaultRect.right) + offsets.x;
    rect.bottom = cardTemplate.GetInt(section, "Bottom", defaultRect.bottom) + offsets.y;
    return rect;
}

uint32_t HorizontalFormat(int align)
{
    switch (align) {
    case 1:
        return DT_CENTER;
    case 2:
        return DT_RIGHT;
    default:
        return DT_LEFT;
    }
}

uint32_t VerticalFormat(int align)
{
    switch (align) {
    case 1:
        return DT_VCENTER;
    case 2:
        return DT_BOTTOM;
    default:
        return DT_TOP;
    }
}

}  // namespace

CardOffsets ReadCardOffsets(const Profile& cardTemplate)
{
    return {cardTemplate.GetInt(CARD_GENERAL_SECTION, "OffsetX", 0),
        cardTemplate.GetInt(CARD_GENERAL_SECTION, "OffsetY", 0)};
}

CardField ReadCardField(const Profile& cardTemplate, int number, int defaultFontHeight,
    const CardRect& defaultRect, CardOffsets offsets)
{
    const std::string section = "Field" + std::to_string(number);
    CardField field;
    field.rect = ReadRect(cardTemplate, section, defaultRect, offsets);

    field.font.SetFaceName(cardTemplate.GetString(section, "FontName", "Arial", kTextLimit));
    field.font.height = cardTemplate.GetInt(section, "FontHeight", defaultFontHeight);
    field.font.weight = cardTemplate.GetInt(section, "FontAttrBold", 0) != 0 ? FW_BOLD : FW_NORMAL;
    field.font.italic = static_cast<uint8_t>(cardTemplate.GetInt(section, "FontAttrItalic", 0));
    field.font.charSet = kCardCharSet;

    // An ampersand is part of the value, never a mnemonic marker.
    field.format = DT_NOPREFIX;
    field.format |= HorizontalFormat(cardTemplate.GetInt(section, "AlignHoriz", 0));
    field.format |= VerticalFormat(cardTemplate.GetInt(section, "AlignVertic", 0));
    if (cardTemplate.GetInt(section, "MultiLine", 0) == 0)
        field.format |= DT_SINGLELINE;
    if (cardTemplate.GetInt(section, "WordBreak", 0) != 0)
        field.format |= DT_WORDBREAK;

    field.hidden = cardTemplate.GetInt(section, "Hide", 0) != 0;
    return field;
}

CardRect ReadBarcodeRect(
    const Profile& cardTemplate, const CardRect& defaultRect, CardOffsets offsets)
{
    return ReadRect(cardTemplate, "BarCode", defaultRect, offsets);
}

std::string PeriodText(const Profile& cardTemplate, const std::string& periodRowValue)
{
    return cardTemplate.GetString("Period", periodRowValue, periodRowValue, kTextLimit);
}

}  // namespace card
