// Dates of data tree keys: a PT_DATETIME value is four unsigned 16-bit little-endian numbers,
// year, month (1-12), day of the week (unused) and day of the month; the time of day is 00:00:00.
#pragma once

#include <cstdint>
#include <string>

struct TreeNode;
using PropId = uint32_t;

struct TreeDate {
    uint16_t year;
    uint16_t month;
    uint16_t weekday;
    uint16_t day;
};

TreeDate DecodeTreeDate(const uint8_t (&bytes)[8]);

// Reads the own PT_DATETIME value of the node at path; false when there is no such node or value.
bool ReadTreeDate(TreeNode* tree, const PropId* path, TreeDate* date);

// True for 1 <= day <= 31, 1 <= month <= 12 and 1070 <= year <= 2037. The day is not checked
// against the month's length, and the lower year bound is 1070, as the keys were always judged.
bool IsPlausibleDate(const TreeDate& date);

// The date in the user's short date format. A date the calendar does not have (the 31st of
// February passes IsPlausibleDate) shows as year-month-day numbers instead of nothing, so that
// what the key holds stays visible.
std::string FormatShortDate(const TreeDate& date);

// Year, month and day as "%d-%d-%d": the form of an implausible expiry date.
std::string FormatNumericDate(const TreeDate& date);
