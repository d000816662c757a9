// Comparing two presented keys: reading each side through the shared presentation, pairing rows by
// caption id and list items by their ID column.
#include "present/key_compare.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/profile.h"
#include "present/card_template.h"
#include "present/key_grid.h"
#include "present/key_rows.h"
#include "present/string_table.h"

namespace {

// Pairs the items of two lists by ID and occurrence: the n-th item with an ID in A goes with the
// n-th item with that ID in B.
ListComparison CompareLists(const std::vector<ListItem>& a, const std::vector<ListItem>& b)
{
    // For each ID, the indices of B's items carrying it, in ascending order.
    std::map<std::string, std::vector<size_t>> positionsInB;
    for (size_t i = 0; i < b.size(); ++i)
        positionsInB[b[i][0]].push_back(i);
    // How many of B's positions for an ID have already been paired; operator[] starts an ID at 0.
    std::map<std::string, size_t> taken;
    std::vector<bool> paired(b.size(), false);

    ListComparison comparison;
    for (const ListItem& item : a) {
        // Every pair starts with side B absent and keeps it so when no unused B item has the ID.
        ItemPair pair{item[0], item, std::nullopt};
        const auto found = positionsInB.find(item[0]);
        size_t& next = taken[item[0]];
        // For example, if A holds IDs 5, 5 and B holds one 5, A's first 5 pairs with it and A's
        // second 5 stays alone.
        if (found != positionsInB.end() && next < found->second.size()) {
            const size_t position = found->second[next++];
            pair.b = b[position];
            paired[position] = true;
        }
        comparison.items.push_back(std::move(pair));
    }
    // B's unpaired items follow all of A's, in B's order, so the result is never shorter than
    // either list.
    for (size_t i = 0; i < b.size(); ++i)
        if (!paired[i])
            comparison.items.push_back(ItemPair{b[i][0], std::nullopt, b[i]});
    return comparison;
}

// A list item's row: the item's ID and name as caption; its third column as value, with the
// name too when the two sides name the item differently.
CompareLine ItemLine(const ItemPair& pair)
{
    // CompareLists never builds a pair with both sides empty, so at least one side is always
    // present.
    const ListItem& named = pair.a ? *pair.a : *pair.b;
    const bool namesDiffer = pair.a && pair.b && (*pair.a)[1] != (*pair.b)[1];
    auto value = [&](const std::optional<ListItem>& item) {
        if (!item)
            return std::string(LoadText(IDS_COMPARE_ABSENT));
        // Names are added only when they differ. For example, "X" with 10 against "Y" with 10
        // shows "X 10" and "Y 10", so the change is visible though both amounts match.
        return namesDiffer ? (*item)[1] + " " + (*item)[2] : (*item)[2];
    };
    // The row differs also when one side is absent, since Same needs both sides.
    return CompareLine{pair.id + " " + named[1], value(pair.a), value(pair.b), !pair.Same()};
}

// Appends a section: its heading, then its rows (only the differing ones when asked), leaving
// the heading out when no row remains.
void AppendSection(std::vector<CompareLine>& lines, std::string title,
    const std::vector<CompareLine>& rows, bool onlyDifferences)
{
    std::vector<CompareLine> kept;
    for (const CompareLine& row : rows)
        if (row.differs || !onlyDifferences)
            kept.push_back(row);
    // Without onlyDifferences the heading is always written, even for an empty section.
    if (onlyDifferences && kept.empty())
        return;
    // A heading line has an empty caption and its title in the A column, the form
    // CompareLine::Heading tests.
    lines.push_back(CompareLine{{}, std::move(title), {}, false});
    lines.insert(lines.end(), kept.begin(), kept.end());
}

}  // namespace

std::vector<CompareLine> CompareLines(const KeyComparison& comparison, bool onlyDifferences)
{
    std::vector<CompareLine> lines;
    // The grid's own sections, each from its heading row to the next.
    std::string title;
    std::vector<CompareLine> section;
    bool inSection = false;
    // Rows before the first heading go straight to the output, filtered like section rows.
    for (const RowPair& row : comparison.rows) {
        if (row.Heading()) {
            if (inSection)
                AppendSection(lines, title, section, onlyDifferences);
            title = row.a;
            section.clear();
            inSection = true;
            continue;
        }
        // An empty value on one side counts as different when the other side is not empty.
        const CompareLine line{row.caption, row.a, row.b, !row.Same()};
        if (inSection) {
            section.push_back(line);
        } else if (line.differs || !onlyDifferences) {
            lines.push_back(line);
        }
    }
    // The last section has no following heading to flush it, so it is appended here.
    if (inSection)
        AppendSection(lines, title, section, onlyDifferences);

    // Products and limits always come after the grid's own sections, in this order.
    const std::pair<int, const ListComparison*> lists[] = {
        {IDS_COMPARE_PRODUCTS, &comparison.products}, {IDS_COMPARE_LIMITS, &comparison.limits}};
    for (const auto& [titleId, list] : lists) {
        std::vector<CompareLine> items;
        for (const ItemPair& pair : list->items)
            items.push_back(ItemLine(pair));
        AppendSection(lines, std::string(LoadText(titleId)), items, onlyDifferences);
    }

    // The pane texts are flattened with SingleLine so each pane fits one row; the difference test
    // still uses the full texts.
    const std::pair<int, const TextPair*> panes[] = {
        {IDS_COMPARE_LICENCE_INFO, &comparison.licenceInfo},
        {IDS_COMPARE_SUPPORT_INFO, &comparison.supportInfo}};
    std::vector<CompareLine> paneLines;
    for (const auto& [captionId, pane] : panes)
        paneLines.push_back(CompareLine{std::string(LoadText(captionId)), SingleLine(pane->a),
            SingleLine(pane->b), !pane->Same()});
    AppendSection(lines, std::string(LoadText(IDS_COMPARE_PANES)), paneLines, onlyDifferences);
    return lines;
}

// Row ids are ROW_GENERAL plus the row index. This relies on the grid holding its rows in id order
// from ROW_GENERAL, with caption in column 0 and value in column 1.
PresentedKey TakePresentedKey(const KeyView& view)
{
    PresentedKey key;
    const CGridCtrl& grid = view.grid;
    key.rows.reserve(size_t(grid.RowTotal()));
    for (int row = 0; row < grid.RowTotal(); ++row)
        key.rows.push_back(
            PresentedRow{ROW_GENERAL + row, grid.CellText(row, 0), grid.CellText(row, 1)});
    key.products = view.products;
    key.limits = view.limits;
    key.licenceInfo = view.licenceInfo;
    key.supportInfo = view.supportInfo;
    return key;
}

KeySide ReadKeySide(const std::string& path, const Profile* cardTemplate)
{
    KeySide side;
    side.path = path;
    KeyView view;
    view.cardTemplatePresent = cardTemplate != nullptr;
    // When the grid cannot be built, the result keeps its default status with only a reason set,
    // and the key stays empty.
    if (!SetUpKeyGrid(view.grid, view.cardTemplatePresent,
            cardTemplate ? RememberSeller(*cardTemplate) : 0)) {
        side.result.reason = "out of memory while building the key grid";
        return side;
    }
    // The view is a local one, so a side never disturbs a window's view.
    side.result = PresentKeyFile(view, path, PresentContext{cardTemplate, {}});
    // An unshown side keeps an empty key, so comparing it counts everything on the other side as
    // different.
    if (side.Shown())
        side.key = TakePresentedKey(view);
    return side;
}

std::vector<ListItem> ListComparison::OnlyA() const
{
    std::vector<ListItem> only;
    for (const ItemPair& pair : items)
        if (pair.a && !pair.b)
            only.push_back(*pair.a);
    return only;
}

std::vector<ListItem> ListComparison::OnlyB() const
{
    std::vector<ListItem> only;
    for (const ItemPair& pair : items)
        if (pair.b && !pair.a)
            only.push_back(*pair.b);
    return only;
}

// Only items present on both sides count here; one-sided items are in OnlyA and OnlyB.
std::vector<ItemChange> ListComparison::Changed() const
{
    std::vector<ItemChange> changed;
    for (const ItemPair& pair : items)
        if (pair.a && pair.b && *pair.a != *pair.b)
            changed.push_back(ItemChange{pair.id, *pair.a, *pair.b});
    return changed;
}

// One-sided items and changed items each count once.
int ListComparison::DifferenceCount() const
{
    int count = 0;
    for (const ItemPair& pair : items)
        count += pair.Same() ? 0 : 1;
    return count;
}

int KeyComparison::DifferenceCount() const
{
    // Heading rows are included in this count like any other row.
    int count = products.DifferenceCount() + limits.DifferenceCount();
    for (const RowPair& row : rows)
        count += row.Same() ? 0 : 1;
    count += licenceInfo.Same() ? 0 : 1;
    count += supportInfo.Same() ? 0 : 1;
    return count;
}

KeyComparison CompareKeys(const PresentedKey& a, const PresentedKey& b)
{
    KeyComparison comparison;
    // Both grids come from the same rows; should one be shorter all the same, its missing rows
    // read as empty rather than being dropped from the comparison.
    const std::vector<PresentedRow>& longer = a.rows.size() >= b.rows.size() ? a.rows : b.rows;
    for (size_t i = 0; i < longer.size(); ++i) {
        // The id and caption come from the longer side, so rows only it has keep their captions.
        RowPair row{longer[i].id, longer[i].caption, {}, {}};
        if (i < a.rows.size())
            row.a = a.rows[i].value;
        if (i < b.rows.size())
            row.b = b.rows[i].value;
        comparison.rows.push_back(std::move(row));
    }
    comparison.products = CompareLists(a.products, b.products);
    comparison.limits = CompareLists(a.limits, b.limits);
    comparison.licenceInfo = TextPair{a.licenceInfo, b.licenceInfo};
    comparison.supportInfo = TextPair{a.supportInfo, b.supportInfo};
    return comparison;
}

// Example: "a\r\nb\rc" gives "a⏎b⏎c". A CR directly followed by LF is skipped, and that LF then
// produces the one mark.
std::string SingleLine(const std::string& text)
{
    std::string line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (text[i] == '\n' || text[i] == '\r')
            line += "⏎";
        else
            line += text[i];
    }
    return line;
}

bool SameFileBytes(const std::string& a, const std::string& b)
{
    // Reading a folder as a stream fails in ways a stream does not report alike everywhere.
    std::error_code error;
    // Both tests share one error code; a failure of either, or a path that is not a regular file,
    // gives false.
    if (!std::filesystem::is_regular_file(a, error) || !std::filesystem::is_regular_file(b, error))
        return false;
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    if (!first || !second)
        return false;
    // Two 64 KiB buffers are taken on the stack for each call.
    std::array<char, 65536> x;
    std::array<char, 65536> y;
    while (true) {
        first.read(x.data(), x.size());
        second.read(y.data(), y.size());
        const std::streamsize got = first.gcount();
        // Differing read counts mean different lengths, so the files differ.
        if (got != second.gcount() || !std::equal(x.begin(), x.begin() + got, y.begin()))
            return false;
        if (first.bad() || second.bad())
            return false;
        // A short read ends the loop, and both streams must then be at end. Two 70000-byte files
        // compare 65536 bytes, then 4464, then stop. A file of exactly 65536 bytes needs one more
        // round that reads 0 bytes.
        if (got < std::streamsize(x.size()))
            return first.eof() && second.eof();
    }
}
