// The user's short date format: the locale named by LC_ALL, LC_TIME or LANG (the first that is
// set), rendered through Qt's locale data, as the Windows short date format was on the machines
// that showed keys before.
#pragma once

#include <string>

// The locale name the environment gives for dates ("zh_CN.UTF-8", "C", ...); "C" when none is set.
std::string DateLocaleName();

// The date in the short format of the named locale ("zh_CN" gives 2004/3/5); the empty text
// when year, month and day do not make a calendar date.
std::string FormatShortDateIn(const std::string& localeName, int year, int month, int day);

// The same in the locale of the environment, which is read once per process.
std::string FormatUserShortDate(int year, int month, int day);
