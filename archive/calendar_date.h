// Calendar dates of the archive audit: the key's created and expiry dates as plain year, month and
// day, written as ISO 8601 "YYYY-MM-DD", and the whole days between two of them. Independent of
// the locale, so that audit output is the same everywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct CalendarDate {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;    // 1-31

    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// The date when year, month and day name a day of the proleptic Gregorian calendar between the
// years 1 and 9999 (what "YYYY-MM-DD" can write); nullopt otherwise (month 13, 31 February, ...).
std::optional<CalendarDate> MakeCalendarDate(int year, int month, int day);

// "YYYY-MM-DD"; nullopt for anything else, including dates the calendar does not have.
std::optional<CalendarDate> ParseIsoDate(std::string_view text);

std::string IsoDateText(const CalendarDate& date);

// Days since 1970-01-01 (negative before).
long long DayNumber(const CalendarDate& date);

// to - from in whole days.
inline int DaysBetween(const CalendarDate& from, const CalendarDate& to)
{
    return static_cast<int>(DayNumber(to) - DayNumber(from));
}

// The UTC calendar date of a time in seconds since 1970-01-01.
CalendarDate UtcDateOf(long long seconds);

// Today in the local time zone.
CalendarDate LocalToday();
