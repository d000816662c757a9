// Address and phone/fax texts of the card.
#include "card/card_texts.h"

#include "card/card_layout.h"

namespace card {

std::string AddressText(int addressParts, const RowValues& rows) {
  std::string text;
  // Digits are taken from the right and each piece is put in front, so the text reads in the
  // order the digits are written.
  for (int parts = addressParts; parts > 0; parts /= 10) {
    int row = 0;
    switch (parts % 10) {
      case 1: row = kRowCountry; break;
      case 2: row = kRowCity; break;
      case 3: row = kRowAddress; break;
      default: continue;
    }
    text = ", " + rows(row) + text;
  }
  // Every piece starts with ", "; the first one's separator goes.
  return text.size() >= 2 ? text.substr(2) : std::string();
}

std::string PhoneFaxText(const RowValues& rows) {
  const std::string phone = rows(kRowPhone);
  const std::string fax = rows(kRowFax);
  const char* separator = phone.empty() || fax.empty() ? "" : " / ";
  return phone + separator + fax;
}

}  // namespace card
