// Dates by container: Palm keys have an expiry date only, "ZNKF" keys UTC times, tree keys (legacy
// and wrapped) PT_DATETIME values. The creation date of a tree key counts only when plausible,
// as the viewer shows it only then.
#include "archive/key_dates.h"

#include "present/key_date.h"
#include "present/key_schema.h"

namespace {

std::optional<CalendarDate> ZnkfDate(uint32_t seconds)
{
    if (seconds >= 0x80000000u)  // beyond the calendar of the systems that wrote the keys
        return std::nullopt;
    return UtcDateOf(seconds);
}

std::optional<CalendarDate> TreeDateOf(TreeNode* tree, PropId id, bool plausibleOnly)
{
    const PropId path[] = {ID_KEY_ROOT, id, 0};
    TreeDate date;
    if (!ReadTreeDate(tree, path, &date) || (plausibleOnly && !IsPlausibleDate(date)))
        return std::nullopt;
    return MakeCalendarDate(date.year, date.month, date.day);
}

}  // namespace

KeyDates ReadKeyDates(const LoadedKey& key)
{
    if (const PalmKeyRecord* palm = key.Palm())
        return {std::nullopt,
            MakeCalendarDate(palm->expiry.Year(), palm->expiry.Month(), palm->expiry.Day())};
    if (const ZnkfKeyRecord* znkf = key.Znkf())
        return {ZnkfDate(znkf->created), ZnkfDate(znkf->expires)};
    if (TreeNode* tree = key.Tree())
        return {TreeDateOf(tree, KEY_CREATED, true), TreeDateOf(tree, KEY_EXPIRY, false)};
    return {};
}
