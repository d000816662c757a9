// The key tree schema: identifiers of the children of a key tree's ID_KEY_ROOT node, each carrying
// one field of the key as its own value, and of the children of its customer node.
#pragma once

#include "datatree/datatree.h"

enum : PropId {
    KEY_DESCRIPTION = 0x28010001,       // PT_STRING
    KEY_VERSION = 0x09010002,           // PT_DWORD
    KEY_DAYS_OF_USE = 0x09010003,       // PT_DWORD
    KEY_EXPIRY = 0x0B010004,            // PT_DATETIME
    KEY_TRIAL = 0x01010005,             // PT_VOID, present = yes
    KEY_SUPPORT = 0x01010006,           // PT_VOID, present = yes
    KEY_LICENCE_COUNT = 0x09010007,     // PT_DWORD
    KEY_LICENCE_INFO = 0x28010008,      // PT_STRING
    KEY_SUPPORT_INFO = 0x28010009,      // PT_STRING
    KEY_SERIAL = 0x4901000A,            // PT_DWORD array of three parts
    KEY_APPLICATION_NAME = 0x2801000D,  // PT_STRING
    KEY_APPLICATION_ID = 0x0901000E,    // PT_DWORD
    KEY_CREATED = 0x0B01000F,           // PT_DATETIME
    KEY_RESELLER = 0x28010015,          // PT_STRING
    ID_CUSTOMER = 0x01010016,           // PT_VOID node; present = personal key; children below
    KEY_REQUEST_GUID = 0x28010017,      // PT_STRING
    KEY_PARENT_GUID = 0x28010018,       // PT_STRING
    KEY_LICENCE_TYPE = 0x09010019,      // PT_DWORD code
    ID_LIMITS = 0x0901001A,             // PT_DWORD node; each child one limit
    KEY_PRODUCT_ID = 0x0901001B,        // PT_DWORD
    KEY_PRODUCT_VERSION = 0x2801001C,   // PT_STRING
    KEY_PURCHASE_FORM = 0x0901001D,     // PT_DWORD code
    KEY_SALES_CHANNEL = 0x0901001E,     // PT_DWORD code
    KEY_PARTNER_ID = 0x0901001F,        // PT_DWORD
    KEY_PARTNER_NAME = 0x28010020,      // PT_STRING
    KEY_PARENT_NUMBER = 0x09010021,     // PT_DWORD
    KEY_CATEGORY = 0x09010022,          // PT_DWORD code
    KEY_LEGACY_SERIAL = 0x28100007,     // PT_STRING; the serial number of old keys
};

// Children of ID_CUSTOMER, all PT_STRING.
enum : PropId {
    CUSTOMER_COMPANY = 0x28010001,
    CUSTOMER_NAME = 0x28010002,
    CUSTOMER_COUNTRY = 0x28010003,
    CUSTOMER_CITY = 0x28010004,
    CUSTOMER_ADDRESS = 0x28010005,
    CUSTOMER_PHONE = 0x28010006,
    CUSTOMER_FAX = 0x28010007,
    CUSTOMER_EMAIL = 0x28010008,
    CUSTOMER_WEB_SITE = 0x28010009,
};
