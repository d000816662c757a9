// The card texts that are built from several key grid rows rather than copied from one.
#pragma once

#include <functional>
#include <string>

class CGridCtrl;

namespace card {

// The texts the grid shows at the moment of printing, by row caption id; "" for a row the grid
// does not have.
using RowValues = std::function<std::string(int captionId)>;

// The key grid's rows through GetRowValue, so that what the user typed into editable rows prints.
// The grid must outlive the returned function.
RowValues GridRowValues(const CGridCtrl& grid);

// Address parts named by the decimal digits of the template's "Address" setting, in digit order:
// 1 country, 2 city, 3 address, any other digit nothing; joined with ", ".
std::string AddressText(int addressParts, const RowValues& rows);

// Phone and fax joined by " / ", the separator left out when either is empty.
std::string PhoneFaxText(const RowValues& rows);

}  // namespace card
