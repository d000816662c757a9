// The creation and expiry dates a loaded key holds, as calendar dates taken from the key's own
// values (not from the texts the viewer formats for the user's locale).
#pragma once

#include <optional>

#include "archive/calendar_date.h"
#include "keyfile/key_file.h"

struct KeyDates {
    std::optional<CalendarDate> created;
    std::optional<CalendarDate> expires;
};

// A date is there when the viewer shows one for it and it is a day of the calendar: a Palm expiry
// of zeros, a "ZNKF" time from 2^31 seconds on, or a tree date of 2004-02-31 gives none.
KeyDates ReadKeyDates(const LoadedKey& key);
