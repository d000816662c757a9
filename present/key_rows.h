// The rows of the key grid: row r shows the caption of string id 15000 + r. These names say which
// row a value goes to; the captions themselves live in the string table.
#pragma once

enum KeyRow : int {
    ROW_GENERAL = 15000,  // heading
    ROW_TYPE = 15001,
    ROW_DESCRIPTION = 15002,
    ROW_VERSION = 15003,
    ROW_SERIAL = 15004,
    ROW_CREATED = 15005,
    ROW_REQUEST_GUID = 15006,
    ROW_PARENT_GUID = 15007,
    ROW_PARENT_NUMBER = 15008,
    ROW_CATEGORY = 15009,
    ROW_LICENCE = 15010,  // heading
    ROW_LICENCE_TYPE = 15011,
    ROW_TRIAL = 15012,
    ROW_PERSONAL = 15013,
    ROW_DAYS_OF_USE = 15014,
    ROW_EXPIRY = 15015,
    ROW_LICENCE_COUNT = 15016,
    ROW_SUPPORT = 15017,
    ROW_PRODUCT = 15018,  // heading
    ROW_APPLICATION_ID = 15019,
    ROW_APPLICATION_NAME = 15020,
    ROW_PRODUCT_ID = 15021,
    ROW_PRODUCT_VERSION = 15022,
    ROW_PURCHASE_FORM = 15023,
    ROW_SALES_CHANNEL = 15024,
    ROW_PARTNER = 15025,  // heading
    ROW_PARTNER_ID = 15026,
    ROW_PARTNER_NAME = 15027,
    ROW_RESELLER = 15028,
    ROW_CUSTOMER = 15029,  // heading
    ROW_COMPANY = 15030,
    ROW_NAME = 15031,
    ROW_COUNTRY = 15032,
    ROW_CITY = 15033,
    ROW_ADDRESS = 15034,
    ROW_PHONE = 15035,
    ROW_FAX = 15036,
    ROW_EMAIL = 15037,
    ROW_WEB_SITE = 15038,
    ROW_AGREEMENT = 15039,  // heading; this and the rows below exist only with a card template
    ROW_LICENCE_OWNER = 15040,
    ROW_SALE_DATE = 15041,
};
