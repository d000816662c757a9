// Filling the key view from the fixed records: Palm key databases and "ZNKF" files.
#include <ctime>

#include "keyfile/code_page.h"
#include "present/code_tables.h"
#include "present/key_grid.h"
#include "present/key_rows.h"
#include "present/key_view.h"
#include "present/wide_text.h"
#include "present/win_format.h"

namespace {

// A "ZNKF" time as its UTC calendar date, "%d.%m.%Y". Times from 2^31 seconds on were beyond the
// calendar conversion of the systems that wrote these keys; they show as the empty text.
std::string UtcDate(uint32_t seconds)
{
    // The range check comes before the conversion, so times from 2^31 seconds on never reach
    // time_t. The result then does not depend on how wide time_t is on this platform.
    if (seconds >= 0x80000000u)
        return {};
    std::time_t time = seconds;
    std::tm calendar{};
    // A failed conversion shows as the empty text, like an out-of-range time.
    if (gmtime_r(&time, &calendar) == nullptr)
        return {};
    // tm_mon counts from 0 and tm_year from 1900, so both are shifted to calendar numbers. For
    // example, tm_mon 0 and tm_year 100 give month 1 of year 2000.
    return FormatDottedDate(calendar.tm_mday, calendar.tm_mon + 1, calendar.tm_year + 1900);
}

}  // namespace

// Fills only the type, serial, days-of-use and expiry rows and the licence pane. Every other row
// keeps whatever it held before. The container kind picks the key type: PalmRecord gives the Palm
// code, and any other kind gives the TX Palm code.
void FillFromPalm(KeyView& view, KeyContainerKind kind, const PalmKeyRecord& record)
{
    CGridCtrl& grid = view.grid;
    SetRowValue(grid, ROW_TYPE,
        CodeText(
            CT_KEY_TYPE, kind == KeyContainerKind::PalmRecord ? KEY_TYPE_PALM : KEY_TYPE_TX_PALM));
    // The record's serial bytes are code page 936 text, converted to UTF-8 as the grid expects.
    SetRowValue(grid, ROW_SERIAL, Cp936ToUtf8(record.serialNumber));
    SetRowValue(grid, ROW_DAYS_OF_USE, SignedText(record.daysOfUse));
    SetRowValue(grid, ROW_EXPIRY,
        FormatDottedDate(record.expiry.Day(), record.expiry.Month(), record.expiry.Year()));
    // The licence text goes to the view's pane field rather than to a grid row.
    view.licenceInfo = Cp936ToUtf8(record.licenceInfo);
}

// A "ZNKF" key is always shown as the PDA key type, whatever its own fields say.
void FillFromZnkf(KeyView& view, const ZnkfKeyRecord& key)
{
    CGridCtrl& grid = view.grid;
    SetRowValue(grid, ROW_TYPE, CodeText(CT_KEY_TYPE, KEY_TYPE_PDA));
    SetRowValue(grid, ROW_DESCRIPTION, std::string_view(key.magic.data(), key.magic.size()));
    SetRowValue(grid, ROW_VERSION, SignedText(static_cast<uint32_t>(key.version)));
    // The three serial parts are padded to 4, 6 and 8 hex digits. For example, {1, 0x2A, 0xFF}
    // gives "0001-00002A-000000FF", the same layout the tree keys build from their serial items.
    SetRowValue(grid, ROW_SERIAL,
        FormatNumbers("%04X-%06X-%08X", {key.serial[0], key.serial[1], key.serial[2]}));
    // Goes through UtcDate, so a time from 2^31 seconds on leaves this row empty.
    SetRowValue(grid, ROW_CREATED, UtcDate(key.created));
    SetRowValue(grid, ROW_REQUEST_GUID, Cp936ToUtf8(key.requestGuid));
    // A parent number of 0 means none. The row is then left as it was rather than showing "0".
    if (key.parentNumber != 0)
        SetRowValue(grid, ROW_PARENT_NUMBER, SignedText(key.parentNumber));
    // A code outside its table's range shows as the empty text (see CodeText), never as a
    // neighbouring table's text.
    SetRowValue(grid, ROW_CATEGORY, CodeText(CT_CATEGORY, key.category));
    SetRowValue(grid, ROW_LICENCE_TYPE, CodeText(CT_LICENCE_TYPE, key.licenceType));
    SetRowValue(grid, ROW_PERSONAL, YesNoText(key.personal));
    SetRowValue(grid, ROW_DAYS_OF_USE, SignedText(static_cast<uint32_t>(key.daysOfUse)));
    SetRowValue(grid, ROW_EXPIRY, UtcDate(key.expires));
    SetRowValue(grid, ROW_SUPPORT, YesNoText(key.support));
    // Application and product ids show in decimal and as six hex digits; the partner id below uses
    // four.
    SetRowValue(grid, ROW_APPLICATION_ID, IdText(key.applicationId, "%d (%06Xh)"));
    SetRowValue(grid, ROW_APPLICATION_NAME, WideToNarrow(key.applicationName));
    SetRowValue(grid, ROW_PRODUCT_ID, IdText(key.productId, "%d (%06Xh)"));
    SetRowValue(grid, ROW_PRODUCT_VERSION, WideToNarrow(key.productVersion));
    SetRowValue(grid, ROW_PURCHASE_FORM, CodeText(CT_PURCHASE_FORM, key.purchaseForm));
    SetRowValue(grid, ROW_SALES_CHANNEL, CodeText(CT_SALES_CHANNEL, key.salesChannel));
    SetRowValue(grid, ROW_PARTNER_ID, IdText(key.partnerId, "%d (%04Xh)"));
    SetRowValue(grid, ROW_PARTNER_NAME, WideToNarrow(key.partnerName));
    SetRowValue(grid, ROW_RESELLER, WideToNarrow(key.reseller));
    SetRowValue(grid, ROW_COMPANY, WideToNarrow(key.customerCompany));
    SetRowValue(grid, ROW_NAME, WideToNarrow(key.customerName));
    SetRowValue(grid, ROW_COUNTRY, WideToNarrow(key.customerCountry));
    SetRowValue(grid, ROW_CITY, WideToNarrow(key.customerCity));
    SetRowValue(grid, ROW_ADDRESS, WideToNarrow(key.customerAddress));
    SetRowValue(grid, ROW_PHONE, WideToNarrow(key.customerPhone));
    SetRowValue(grid, ROW_FAX, WideToNarrow(key.customerFax));
    SetRowValue(grid, ROW_EMAIL, WideToNarrow(key.customerEmail));
    SetRowValue(grid, ROW_WEB_SITE, WideToNarrow(key.customerWebSite));
    view.licenceInfo = WideToNarrow(key.licenceInfo);
    view.supportInfo = WideToNarrow(key.supportInfo);
    // Each limit is appended as code, name from the limit table, and amount as its 32-bit pattern.
    // Entries are added to whatever view.limits already holds, so the view must start empty for
    // each key.
    for (const LimitEntry& limit : key.limits)
        view.limits.push_back({SignedText(limit.code), std::string(CodeText(CT_LIMIT, limit.code)),
            SignedText(static_cast<uint32_t>(limit.amount))});
}
