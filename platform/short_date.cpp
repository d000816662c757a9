// Short dates through QLocale. The environment is read once: the inspector formats thousands of
// dates per run and the viewer never changes its locale while it runs.
#include "platform/short_date.h"

#include <QDate>
#include <QLocale>

#include <cstdlib>
#include <mutex>

namespace {

QLocale LocaleNamed(const std::string& name)
{
    // "zh_CN.UTF-8@euro" names the language and territory zh_CN; C and POSIX have no territory.
    std::string base = name.substr(0, name.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX")
        return QLocale::c();
    return QLocale(QString::fromStdString(base));
}

}  // namespace

std::string DateLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "C";
}

std::string FormatShortDateIn(const std::string& localeName, int year, int month, int day)
{
    return LocaleNamed(localeName)
        .toString(QDate(year, month, day), QLocale::ShortFormat)
        .toStdString();
}

std::string FormatUserShortDate(int year, int month, int day)
{
    // Archive audits format dates on several threads at once. One QLocale shared between threads
    // is not promised to be safe, and Qt's calendar lookup behind it, contended, hands out lock
    // records through a free list whose ordering ThreadSanitizer cannot see: one caller at a time.
    static std::mutex oneAtATime;
    static const QLocale userLocale = LocaleNamed(DateLocaleName());
    std::lock_guard<std::mutex> lock(oneAtATime);
    return userLocale.toString(QDate(year, month, day), QLocale::ShortFormat).toStdString();
}
