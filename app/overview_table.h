// The folder overview's table: one row per audited key file, the texts of its columns, which
// rows the filter keeps and the order a header click asks for. The grid shows whatever this
// table says is shown; sorting and filtering move indices, never cell data, so that both stay
// quick on an archive of a hundred thousand keys.
#pragma once

#include "archive/audit_records.h"

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class OverviewColumn {
    File,
    State,
    Kind,
    Serial,
    KeyType,
    LicenceType,
    Created,
    Expires,
    DaysLeft,
    Licences,
    Application,
    Products,
    Company,
    Reseller,
};
constexpr int kOverviewColumnCount = int(OverviewColumn::Reseller) + 1;

// The header text of a column, from the string table.
std::string_view OverviewColumnTitle(OverviewColumn column);
// The state's text in the window ("有效", "即将到期", …).
std::string_view KeyStateText(KeyState state);

// A record with the texts that are not already fields of it, made once (on the scan's thread)
// rather than at every paint, filter pass or sort.
struct OverviewRow {
    AuditRecord record;
    size_t nameOffset = 0;  // where the path below the opened folder begins
    std::string created;    // the user's short date format
    std::string expires;
    std::string products;  // joined with "; ", as the CSV joins them
};

// Rows are kept in a deque: a hundred thousand of them are never moved as more come.
using OverviewRows = std::deque<OverviewRow>;

// The row of a record found under `folder` (the folder the window opened).
OverviewRow MakeOverviewRow(AuditRecord record, std::string_view folder);

// What a column shows for a row.
std::string OverviewCellText(const OverviewRow& row, OverviewColumn column);

struct OverviewSort {
    OverviewColumn column = OverviewColumn::File;
    bool ascending = true;
};

class OverviewTable {
public:
    // Rows read while the scan goes on: those the filter keeps are merged into the order shown.
    void Append(OverviewRows rows);
    // The same for at most `most` rows from the front of `rows`, which are taken out of it.
    void Append(OverviewRows& rows, size_t most);
    // The scan's final rows, in path order, take the place of all rows: filtered and ordered
    // afresh.
    void Replace(OverviewRows rows);
    void Clear();

    // Keeps the rows that contain `text` in any column (ASCII letters compared without case);
    // the empty text keeps every row.
    void SetFilter(std::string_view text);
    // Orders the rows shown by a column: texts byte-wise, dates by the calendar, the days left
    // and the licences as numbers; empty values first. Ties go by path, so the order is the
    // same whichever order the rows were read in; descending reverses all of it. Before any
    // sort, rows show in the order they were read, and in path order once the scan is done.
    void SortBy(OverviewSort sort);
    // The sort of a header click: the same column again reverses it, another sorts ascending.
    OverviewSort SortAfterClickOn(OverviewColumn column) const;
    std::optional<OverviewSort> Sorting() const { return sort_; }

    size_t RowCount() const { return rows_.size(); }
    const OverviewRow& Row(size_t index) const { return rows_[index]; }
    size_t ShownCount() const { return shown_.size(); }
    const OverviewRow& ShownRow(size_t index) const { return rows_[shown_[index]]; }
    std::string ShownText(size_t index, OverviewColumn column) const
    {
        return OverviewCellText(ShownRow(index), column);
    }
    // The shown row of the row with this path, if it is shown.
    std::optional<size_t> FindShown(std::string_view path) const;
    // The records shown, in byte-wise path order: what an export writes.
    AuditRecords ShownRecordsByPath() const;

private:
    bool Keeps(const OverviewRow& row) const;
    // Whether row a comes before row b in the current order.
    bool Before(size_t a, size_t b) const;
    void Refilter();

    OverviewRows rows_;
    std::vector<size_t> shown_;  // indices into rows_, in the order shown
    std::string filter_;         // lower-cased
    std::optional<OverviewSort> sort_;
};
