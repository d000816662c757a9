// Calendar arithmetic on the proleptic Gregorian calendar, by days since 1970-01-01 counted in
// 400-year eras starting in March, so that no time zone or locale takes part.
#include "archive/calendar_date.h"

#include <cstdio>
#include <ctime>

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12; MakeCalendarDate checks it before this is called.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

CalendarDate DateOfDayNumber(long long days)
{
    // Moves day 0 to 0000-03-01: DayNumber counts 1970-01-01 as 719468 days after that day, so the
    // shift undoes it.
    days += 719468;
    // Floor division: subtracting 146096 first rounds negative counts down to the era before, not
    // toward zero.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    // Takes out the leap days counted so far in the era (every 4th year, not every 100th, but the
    // 400th), so each year divides as 365 days.
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153;  // March = 0
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February come out belonging to the next civil year, since the era's years start
    // in March. Tracing day 0: era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306, shiftedMonth
    // 10, giving 1970-01-01.
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

}  // namespace

std::optional<CalendarDate> MakeCalendarDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return std::nullopt;
    return CalendarDate{year, month, day};
}

std::optional<CalendarDate> ParseIsoDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    auto number = [&](size_t from, size_t length) {
        int value = 0;
        for (size_t i = from; i < from + length; ++i) {
            // A non-digit makes the part -1, which MakeCalendarDate refuses.
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    return MakeCalendarDate(number(0, 4), number(5, 2), number(8, 2));
}

std::string IsoDateText(const CalendarDate& date)
{
    const auto inRange = [](int value, int most) { return value >= 0 && value <= most; };
    if (inRange(date.year, 9999) && inRange(date.month, 99) && inRange(date.day, 99)) {
        // The usual dates digit by digit: an audit writes two per key, and formatting them
        // through printf was a tenth of writing its lines.
        std::string text = "0000-00-00";
        // Writes digits leftward from end over the zeros already there, so year 987 gives "0987"
        // and a zero value leaves its field zero.
        const auto put = [&](size_t end, int value) {
            for (size_t at = end; value > 0; value /= 10)
                text[--at] = static_cast<char>('0' + value % 10);
        };
        put(4, date.year);
        put(7, date.month);
        put(10, date.day);
        return text;
    }
    char text[40];
    // Negative or larger values go through snprintf, which writes the sign and the extra digits;
    // the buffer holds three ints with their separators.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

long long DayNumber(const CalendarDate& date)
{
    const long long year = date.month <= 2 ? date.year - 1 : date.year;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear =
        (153 * (date.month > 2 ? date.month - 3 : date.month + 9) + 2) / 5 + date.day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate UtcDateOf(long long seconds)
{
    // Floor division: -1 seconds gives day -1, 1969-12-31, not day 0.
    long long days = seconds / 86400;
    if (seconds % 86400 < 0)
        --days;
    return DateOfDayNumber(days);
}

CalendarDate LocalToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
