// The folder overview's table: row texts, the filter and the orders of a header click.
#include "app/overview_table.h"

#include "platform/short_date.h"
#include "present/string_table.h"

#include <algorithm>
#include <limits>

namespace {

// Keeps every row a scan delivered in rows_, plus shown_, a list of indices into rows_ that the
// filter chooses and the sort orders; the grid's row r below the header reads shown_[r].
// MakeOverviewRow prepares the shown texts (the name after the folder, short dates, joined
// products) so that HeldText can hand out views without copying. The filter is stored in lower
// case and matched against every column's text with ASCII letters folded. A sort compares by
// number, then by text, then by path. Append adds rows in batches and merges the new shown indices
// into a sorted view; Replace, SetFilter and Refilter rebuild shown_ from rows_.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return LowerAscii(c); });
    return lower;
}

// Whether `text` contains `lowerNeedle`, ASCII letters of `text` taken in lower case.
bool ContainsFolded(std::string_view text, std::string_view lowerNeedle)
{
    // Only the text's characters are folded, so the needle must already be lower case, as
    // SetFilter makes it. An empty needle matches at the start.
    return std::search(text.begin(), text.end(), lowerNeedle.begin(), lowerNeedle.end(),
               [](char a, char b) { return LowerAscii(a) == b; }) != text.end();
}

std::string ShortDate(const std::optional<CalendarDate>& date)
{
    // A row without a date gets an empty cell.
    return date ? FormatUserShortDate(date->year, date->month, date->day) : std::string();
}

template <class T>
std::string NumberText(const std::optional<T>& value)
{
    return value ? std::to_string(*value) : std::string();
}

int Sign(int order) { return order < 0 ? -1 : (order > 0 ? 1 : 0); }

bool IsNumberColumn(OverviewColumn column)
{
    return column == OverviewColumn::DaysLeft || column == OverviewColumn::Licences;
}

// The text of a column that the row holds as it is shown: every column but the two numbers.
// Sorting and filtering read these without copying them.
std::string_view HeldText(const OverviewRow& row, OverviewColumn column)
{
    const AuditRecord& record = row.record;
    switch (column) {
    case OverviewColumn::File:
        // MakeOverviewRow sets nameOffset past the folder and the slashes after it, so this view
        // starts at the name below the folder.
        return std::string_view(record.path).substr(row.nameOffset);
    case OverviewColumn::State:
        return KeyStateText(record.state);
    case OverviewColumn::Kind:
        return record.kind;
    case OverviewColumn::Serial:
        return record.serial;
    case OverviewColumn::KeyType:
        return record.keyType;
    case OverviewColumn::LicenceType:
        return record.licenceType;
    case OverviewColumn::Created:
        return row.created;
    case OverviewColumn::Expires:
        return row.expires;
    case OverviewColumn::Application:
        return record.application;
    case OverviewColumn::Products:
        return row.products;
    case OverviewColumn::Company:
        return record.company;
    case OverviewColumn::Reseller:
        return record.reseller;
    case OverviewColumn::DaysLeft:
    case OverviewColumn::Licences:
        break;
    }
    // The two number columns have no held text; OverviewCellText formats them and KeyOf reads them
    // as numbers.
    return {};
}

// What a row is sorted by in a column: a number for the dates and the two number columns (empty
// values below every value), else the text as shown; the path breaks ties.
struct SortKey {
    // This stays 0 for text columns, so the comparison goes straight on to the text; for number
    // and date columns the text stays empty.
    long long number = 0;
    std::string_view text;
    std::string_view path;
    // The rows_ index the key belongs to, so that SortBy can write the sorted order back into
    // shown_.
    size_t index = 0;
};

// The smallest long long, so a missing value sorts below every real one when ascending and after
// them when descending.
constexpr long long kNoValue = std::numeric_limits<long long>::min();

long long DateNumber(const std::optional<CalendarDate>& date)
{
    // The number grows with calendar order: year 1, month 12, day 31 gives 11231, which is below
    // year 2, month 1, day 1 at 20101.
    return date ? (static_cast<long long>(date->year) * 100 + date->month) * 100 + date->day
                : kNoValue;
}

template <class T>
long long Number(const std::optional<T>& value)
{
    return value ? static_cast<long long>(*value) : kNoValue;
}

SortKey KeyOf(const OverviewRow& row, size_t index, OverviewColumn column)
{
    SortKey key;
    key.path = row.record.path;
    key.index = index;
    switch (column) {
    case OverviewColumn::Created:
        key.number = DateNumber(row.record.created);
        break;
    case OverviewColumn::Expires:
        key.number = DateNumber(row.record.expires);
        break;
    case OverviewColumn::DaysLeft:
        key.number = Number(row.record.daysLeft);
        break;
    case OverviewColumn::Licences:
        key.number = Number(row.record.licences);
        break;
    default:
        key.text = HeldText(row, column);
        break;
    }
    return key;
}

bool KeyBefore(const SortKey& a, const SortKey& b, bool ascending)
{
    // Compared with < and > rather than by subtraction, because subtracting from kNoValue would
    // overflow.
    int order = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    if (order == 0)
        order = Sign(a.text.compare(b.text));
    if (order == 0)
        order = Sign(a.path.compare(b.path));
    // Descending reverses the whole order, the path tie-break included; equal keys are never
    // before each other, which keeps the ordering strict for std::sort.
    return ascending ? order < 0 : order > 0;
}

}  // namespace

std::string_view OverviewColumnTitle(OverviewColumn column)
{
    // Entry i is the string id of column i, so the array has to follow OverviewColumn's order,
    // with one entry per column.
    static constexpr int kTitles[kOverviewColumnCount] = {IDS_OVERVIEW_FILE, IDS_OVERVIEW_STATE,
        IDS_OVERVIEW_KIND, 15004, 15001, 15011, 15005, 15015, IDS_OVERVIEW_DAYS_LEFT, 15016, 15020,
        IDS_OVERVIEW_PRODUCTS, 15030, 15028};
    return LoadText(kTitles[int(column)]);
}

std::string_view KeyStateText(KeyState state)
{
    switch (state) {
    case KeyState::Valid:
        return LoadText(IDS_STATE_VALID);
    case KeyState::Expiring:
        return LoadText(IDS_STATE_EXPIRING);
    case KeyState::Expired:
        return LoadText(IDS_STATE_EXPIRED);
    case KeyState::NoExpiry:
        return LoadText(IDS_STATE_NO_EXPIRY);
    case KeyState::Refused:
        break;
    }
    // Refused, and any value outside the four cases above, gets the refused text.
    return LoadText(IDS_STATE_REFUSED);
}

OverviewRow MakeOverviewRow(AuditRecord record, std::string_view folder)
{
    OverviewRow row;
    std::string_view path = record.path;
    // Trims only when the path is longer than the folder and starts with it; the loop then skips
    // the slashes. With folder "/keys" and path "/keys/a/b.key", the offset becomes 6 and the name
    // is "a/b.key".
    if (!folder.empty() && path.size() > folder.size() && path.starts_with(folder)) {
        row.nameOffset = folder.size();
        while (row.nameOffset < path.size() && path[row.nameOffset] == '/')
            ++row.nameOffset;
    }
    row.created = ShortDate(record.created);
    row.expires = ShortDate(record.expires);
    // Products are joined with "; ", and there is no separator before the first.
    for (const std::string& product : record.products) {
        if (!row.products.empty())
            row.products += "; ";
        row.products += product;
    }
    // The texts are made before the record is moved, because path views the record's own string.
    row.record = std::move(record);
    return row;
}

std::string OverviewCellText(const OverviewRow& row, OverviewColumn column)
{
    if (column == OverviewColumn::DaysLeft)
        return NumberText(row.record.daysLeft);
    if (column == OverviewColumn::Licences)
        return NumberText(row.record.licences);
    return std::string(HeldText(row, column));
}

bool OverviewTable::Keeps(const OverviewRow& row) const
{
    if (filter_.empty())
        return true;
    for (int index = 0; index < kOverviewColumnCount; ++index) {
        const auto column = OverviewColumn(index);
        // Number columns have to be formatted into a temporary string first; the other columns are
        // searched where they are held.
        if (IsNumberColumn(column) ? ContainsFolded(OverviewCellText(row, column), filter_)
                                   : ContainsFolded(HeldText(row, column), filter_))
            return true;
    }
    return false;
}

bool OverviewTable::Before(size_t a, size_t b) const
{
    if (!sort_)
        return rows_[a].record.path < rows_[b].record.path;
    // Here the keys are rebuilt for every comparison, whereas SortBy builds them once.
    return KeyBefore(KeyOf(rows_[a], a, sort_->column), KeyOf(rows_[b], b, sort_->column),
        sort_->ascending);
}

void OverviewTable::Append(OverviewRows rows)
{
    Append(rows, rows.size());
}

void OverviewTable::Append(OverviewRows& rows, size_t most)
{
    const size_t shownBefore = shown_.size();
    // At most `most` rows are moved per call; the rest stay in `rows` for the caller's next call,
    // which is how the grid spreads a large batch.
    for (; most > 0 && !rows.empty(); --most) {
        rows_.push_back(std::move(rows.front()));
        rows.pop_front();
        if (Keeps(rows_.back()))
            shown_.push_back(rows_.size() - 1);
    }
    // Unsorted, rows stay where they arrived, so the view does not shift under the reader;
    // sorted, the new ones are merged into their places.
    if (sort_) {
        auto before = [this](size_t a, size_t b) { return Before(a, b); };
        // Indices before shownBefore are already in order, so only the new tail is sorted, and the
        // two sorted parts are then merged.
        auto middle = shown_.begin() + std::ptrdiff_t(shownBefore);
        std::sort(middle, shown_.end(), before);
        std::inplace_merge(shown_.begin(), middle, shown_.end(), before);
    }
}

void OverviewTable::Replace(OverviewRows rows)
{
    // The old rows end up in the by-value parameter and are freed on return; the filter and the
    // sort are kept and applied to the new rows.
    rows_.swap(rows);
    Refilter();
}

void OverviewTable::Clear()
{
    rows_.clear();
    // The filter and the sort stay as they are for the rows that come next.
    shown_.clear();
}

void OverviewTable::SetFilter(std::string_view text)
{
    std::string lower = LowerAscii(text);
    // An unchanged lowered filter skips the rebuild.
    if (lower == filter_)
        return;
    filter_ = std::move(lower);
    Refilter();
}

// Unsorted, rows show in the order of the table: as read during a scan, by path after it.
void OverviewTable::Refilter()
{
    shown_.clear();
    for (size_t index = 0; index < rows_.size(); ++index)
        if (Keeps(rows_[index]))
            shown_.push_back(index);
    // Re-applies the current sort to the new set of indices.
    if (sort_)
        SortBy(*sort_);
}

// The keys are gathered once, so that the sort compares plain values side by side.
void OverviewTable::SortBy(OverviewSort sort)
{
    sort_ = sort;
    std::vector<SortKey> keys;
    keys.reserve(shown_.size());
    for (size_t index : shown_)
        keys.push_back(KeyOf(rows_[index], index, sort.column));
    // std::sort is not stable, but the path tie-break leaves only rows with equal paths and equal
    // keys in an unspecified order.
    std::sort(keys.begin(), keys.end(), [ascending = sort.ascending](const SortKey& a,
                                            const SortKey& b) { return KeyBefore(a, b, ascending); });
    for (size_t at = 0; at < keys.size(); ++at)
        shown_[at] = keys[at].index;
}

OverviewSort OverviewTable::SortAfterClickOn(OverviewColumn column) const
{
    // A second click on the same column reverses the direction; a different column always starts
    // ascending.
    if (sort_ && sort_->column == column)
        return OverviewSort{column, !sort_->ascending};
    return OverviewSort{column, true};
}

std::optional<size_t> OverviewTable::FindShown(std::string_view path) const
{
    // A linear search; the result is a position in shown order, not an index into rows_.
    for (size_t index = 0; index < shown_.size(); ++index)
        if (rows_[shown_[index]].record.path == path)
            return index;
    return std::nullopt;
}

AuditRecords OverviewTable::ShownRecordsByPath() const
{
    std::vector<size_t> byPath = shown_;
    // The stable sort keeps rows with equal paths in their shown order.
    std::stable_sort(byPath.begin(), byPath.end(),
        [&](size_t a, size_t b) { return rows_[a].record.path < rows_[b].record.path; });
    AuditRecords records;
    for (size_t index : byPath)
        records.push_back(rows_[index].record);
    return records;
}
