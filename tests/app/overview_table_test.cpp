// The overview's table: what a header click orders by, what the filter keeps, and that rows read
// in any order end up in the same place.
#include "app/overview_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kFolder = "/archive";

struct Key {
    std::string name;
    KeyState state = KeyState::Valid;
    std::optional<CalendarDate> expires;
    std::optional<int> daysLeft;
    std::optional<long long> licences;
    std::string company;
};

OverviewRow Row(const Key& key)
{
    AuditRecord record;
    record.path = kFolder + "/" + key.name;
    record.ok = key.state != KeyState::Refused;
    record.state = key.state;
    record.expires = key.expires;
    record.daysLeft = key.daysLeft;
    record.licences = key.licences;
    record.company = key.company;
    record.products = {"扫描器", "监控程序"};
    return MakeOverviewRow(std::move(record), kFolder);
}

OverviewRows Rows(const std::vector<Key>& keys)
{
    OverviewRows rows;
    for (const Key& key : keys)
        rows.push_back(Row(key));
    return rows;
}

std::vector<std::string> ShownNames(const OverviewTable& table)
{
    std::vector<std::string> names;
    for (size_t index = 0; index < table.ShownCount(); ++index)
        names.push_back(table.ShownText(index, OverviewColumn::File));
    return names;
}

// Dates and numbers whose texts sort differently from their values, and keys without them.
const std::vector<Key> kKeys = {
    {"a.key", KeyState::Valid, CalendarDate{2024, 10, 1}, 10, 9, "Ōmega 公司"},
    {"b.key", KeyState::Expiring, CalendarDate{2024, 9, 30}, 9, 10, "alpha"},
    {"c.key", KeyState::Refused, std::nullopt, std::nullopt, std::nullopt, ""},
    {"d.key", KeyState::Expired, CalendarDate{2023, 12, 31}, -200, 100, "Beta 公司"},
    {"e.key", KeyState::NoExpiry, std::nullopt, std::nullopt, 2, "ALPHA two"},
};

TEST(OverviewTable, RowsShowTheirNameBelowTheFolderAndTheirProductsJoined)
{
    Key key;
    key.name = "2024/客户/a.key";
    const OverviewRow row = Row(key);
    EXPECT_EQ(OverviewCellText(row, OverviewColumn::File), "2024/客户/a.key");
    EXPECT_EQ(OverviewCellText(row, OverviewColumn::Products), "扫描器; 监控程序");
    EXPECT_EQ(OverviewCellText(row, OverviewColumn::State), "有效");
    EXPECT_EQ(OverviewCellText(row, OverviewColumn::DaysLeft), "");
}

TEST(OverviewTable, AHeaderClickSortsByWhatTheColumnHolds)
{
    struct Case {
        OverviewColumn column;
        std::vector<std::string> ascending;
    };
    // Empty values first; dates by the calendar and numbers by value, where texts would put
    // "2024/10/1" before "2024/9/30" and "10" before "9"; ties by path. A second click
    // reverses all of it.
    const Case cases[] = {
        {OverviewColumn::Expires, {"c.key", "e.key", "d.key", "b.key", "a.key"}},
        {OverviewColumn::DaysLeft, {"c.key", "e.key", "d.key", "b.key", "a.key"}},
        {OverviewColumn::Licences, {"c.key", "e.key", "a.key", "b.key", "d.key"}},
        {OverviewColumn::Company, {"c.key", "e.key", "d.key", "b.key", "a.key"}},
        // 即将到期, 已过期, 无期限, 无法读取, 有效: the texts' byte order.
        {OverviewColumn::State, {"b.key", "d.key", "e.key", "c.key", "a.key"}},
    };
    for (const Case& test : cases) {
        OverviewTable table;
        table.Append(Rows(kKeys));
        table.SortBy(table.SortAfterClickOn(test.column));
        EXPECT_EQ(ShownNames(table), test.ascending) << OverviewColumnTitle(test.column);
        table.SortBy(table.SortAfterClickOn(test.column));
        EXPECT_EQ(ShownNames(table),
            std::vector<std::string>(test.ascending.rbegin(), test.ascending.rend()))
            << OverviewColumnTitle(test.column);
    }
}

TEST(OverviewTable, TheFilterKeepsRowsContainingItsTextInAnyColumn)
{
    struct Case {
        std::string filter;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"", {"a.key", "b.key", "c.key", "d.key", "e.key"}},
        {"alpha", {"b.key", "e.key"}},   // ASCII letters without regard to case
        {"公司", {"a.key", "d.key"}},    // Chinese
        {"已过期", {"d.key"}},           // the state's text
        {"-200", {"d.key"}},             // a number column
        {Row(kKeys[1]).expires, {"b.key"}},  // a date as shown, in the user's format
        {"无法读取", {"c.key"}},
        {"nowhere", {}},
    };
    for (const Case& test : cases) {
        OverviewTable table;
        table.Append(Rows(kKeys));
        table.SetFilter(test.filter);
        EXPECT_EQ(ShownNames(table), test.kept) << "filter \"" << test.filter << "\"";
    }
}

TEST(OverviewTable, RowsReadInAnyOrderEndInTheSamePlaces)
{
    // Sorted, each batch is merged into its place; the filter applies to new rows too.
    OverviewTable table;
    table.SortBy(OverviewSort{OverviewColumn::Expires, false});
    table.SetFilter(".key");
    table.Append(Rows({kKeys[3], kKeys[0]}));
    // A batch taken in a slice at a time: the slice leaves the batch, the rest stays for later.
    OverviewRows batch = Rows({kKeys[4], kKeys[2], kKeys[1]});
    table.Append(batch, 2);
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(ShownNames(table), (std::vector<std::string>{"a.key", "d.key", "e.key", "c.key"}));
    table.Append(batch, 2);
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(ShownNames(table),
        (std::vector<std::string>{"a.key", "b.key", "d.key", "e.key", "c.key"}));

    // Unsorted, rows stay where they were read until the scan's final rows, in path order,
    // replace them.
    OverviewTable unsorted;
    unsorted.Append(Rows({kKeys[3], kKeys[0]}));
    unsorted.Append(Rows({kKeys[1]}));
    EXPECT_EQ(ShownNames(unsorted), (std::vector<std::string>{"d.key", "a.key", "b.key"}));
    unsorted.Replace(Rows(kKeys));
    EXPECT_EQ(ShownNames(unsorted),
        (std::vector<std::string>{"a.key", "b.key", "c.key", "d.key", "e.key"}));
}

TEST(OverviewTable, AnExportTakesTheRowsShownInPathOrder)
{
    OverviewTable table;
    table.Replace(Rows(kKeys));
    table.SortBy(OverviewSort{OverviewColumn::Licences, false});
    table.SetFilter("公司");
    std::vector<std::string> paths;
    for (const AuditRecord& record : table.ShownRecordsByPath())
        paths.push_back(record.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/archive/a.key", "/archive/d.key"}));
}

}  // namespace
