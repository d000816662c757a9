// Address and phone/fax texts of the card.
#include "card/card_texts.h"

#include "present/key_grid.h"
#include "present/key_rows.h"

namespace card {

RowValues GridRowValues(const CGridCtrl& grid)
{
    return [&grid](int captionId) { return GetRowValue(grid, captionId); };
}

std::string AddressText(int addressParts, const RowValues& rows)
{
    std::string text;
    // Digits are taken from the right and each piece is put in front, so the text reads in the
    // order the digits are written.
    for (int parts = addressParts; parts > 0; parts /= 10) {
        KeyRow row;
        switch (parts % 10) {
        case 1:
            row = ROW_COUNTRY;
            break;
        case 2:
            row = ROW_CITY;
            break;
        case 3:
            row = ROW_ADDRESS;
            break;
        default:
            continue;
        }
        text = ", " + rows(row) + text;
    }
    // Every piece starts with ", "; the first one's separator goes.
    return text.size() >= 2 ? text.substr(2) : std::string();
}

std::string PhoneFaxText(const RowValues& rows)
{
    const std::string phone = rows(ROW_PHONE);
    const std::string fax = rows(ROW_FAX);
    const char* separator = phone.empty() || fax.empty() ? "" : " / ";
    return phone + separator + fax;
}

}  // namespace card
