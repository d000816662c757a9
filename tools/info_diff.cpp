// The reports of clavora-info --diff.
#include "tools/info_diff.h"

#include "present/string_table.h"
#include "tools/info_report.h"
#include "tools/json_text.h"

namespace {

// Separates the A value from the B value on a text line.
constexpr const char* kArrow = " → ";

// A value in the text report: "(空)" for nothing, a pane's line breaks shown so that each
// difference stays one line.
std::string Shown(const std::string& text) { return text.empty() ? "(空)" : SingleLine(text); }

// Prints the mark, the item's column 0 as it is, then columns 1 and 2 through Shown. Any further
// columns are left out.
std::string ItemLine(const char* mark, const ListItem& item)
{
    return std::string(mark) + " " + item[0] + " " + Shown(item[1]) + " " + Shown(item[2]) + "\n";
}

// "~ id: old → new" naming only the columns that changed.
std::string ChangeLine(const ItemChange& change)
{
    // Column 0 is skipped because the id comes from `change.id`. With a = {"7", "x", "y"} and b =
    // {"7", "x", "z"}, the result is "~ 7: y → z".
    std::string old;
    std::string now;
    for (size_t column = 1; column < change.a.size(); ++column) {
        if (change.a[column] == change.b[column])
            continue;
        old += (old.empty() ? "" : " ") + Shown(change.a[column]);
        now += (now.empty() ? "" : " ") + Shown(change.b[column]);
    }
    return "~ " + change.id + ": " + old + kArrow + now + "\n";
}

void AppendListText(
    std::string& out, const char* title, const ListComparison& list, const DiffOptions& options)
{
    // The section appears only when it has a difference, or under --all when the list has items.
    if (list.DifferenceCount() == 0 && !(options.all && !list.items.empty()))
        return;
    out += std::string("[") + title + "]\n";
    // Only in A prints "-", only in B prints "+", present in both but different prints "~", and
    // equal items print "=" only under --all.
    for (const ItemPair& pair : list.items) {
        if (pair.a && !pair.b)
            out += ItemLine("-", *pair.a);
        else if (pair.b && !pair.a)
            out += ItemLine("+", *pair.b);
        else if (!pair.Same())
            out += ChangeLine(ItemChange{pair.id, *pair.a, *pair.b});
        else if (options.all)
            out += ItemLine("=", *pair.a);
    }
}

// A pane takes one line either way: old → new when it differs, or its single value under `all`.
void AppendPaneText(std::string& out, const char* title, const TextPair& pane, bool all)
{
    if (!pane.Same())
        out += std::string(title) + ": " + Shown(pane.a) + kArrow + Shown(pane.b) + "\n";
    else if (all)
        out += std::string(title) + ": " + Shown(pane.a) + "\n";
}

// Writes {"only_a": [...], "only_b": [...], "changed": [{"id": ..., sides}, ...]}; `first` places
// the commas between changed entries.
void AppendJsonListComparison(std::string& out, const ListComparison& list)
{
    out += "{\"only_a\": ";
    AppendJsonItems(out, list.OnlyA());
    out += ", \"only_b\": ";
    AppendJsonItems(out, list.OnlyB());
    out += ", \"changed\": [";
    bool first = true;
    for (const ItemChange& change : list.Changed()) {
        out += first ? "{\"id\": " : ", {\"id\": ";
        first = false;
        AppendJsonString(out, change.id);
        out += ", ";
        AppendJsonSides(out, change.a, change.b, AppendJsonItem);
        out += '}';
    }
    out += "]}";
}

// An unchanged pane becomes null rather than an object with two equal sides.
void AppendJsonPane(std::string& out, const TextPair& pane)
{
    if (pane.Same()) {
        out += "null";
        return;
    }
    out += '{';
    AppendJsonSides(out, pane.a, pane.b, AppendJsonString);
    out += '}';
}

void Write(std::FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

std::string DiffText(const KeyDiff& diff, const DiffOptions& options)
{
    const KeyComparison& comparison = diff.comparison;
    // The report opens with both paths. Under `all`, heading rows print their A text in brackets.
    std::string out = "文件 A: " + diff.pathA + "\n文件 B: " + diff.pathB + "\n";
    for (const RowPair& row : comparison.rows) {
        if (row.Heading()) {
            if (options.all)
                out += "[" + row.a + "]\n";
        } else if (!row.Same()) {
            out += row.caption + ": " + Shown(row.a) + kArrow + Shown(row.b) + "\n";
        } else if (options.all) {
            out += row.caption + ": " + Shown(row.a) + "\n";
        }
    }
    AppendListText(out, "产品列表", comparison.products, options);
    AppendListText(out, "限制列表", comparison.limits, options);
    AppendPaneText(out, "授权信息", comparison.licenceInfo, options.all);
    AppendPaneText(out, "支持信息", comparison.supportInfo, options.all);
    // The closing message appears only when nothing differs, and the identical line is added only
    // when the file bytes also match.
    if (comparison.Same()) {
        out += std::string(LoadText(IDS_COMPARE_SAME)) + "\n";
        if (diff.identical)
            out += std::string(LoadText(IDS_COMPARE_IDENTICAL)) + "\n";
    }
    return out;
}

// Rows are listed only when they differ, unless `all` is set. Only under `all` does each row carry
// its own "same", because otherwise every listed row differs.
std::string DiffJson(const KeyDiff& diff, const DiffOptions& options)
{
    const KeyComparison& comparison = diff.comparison;
    std::string out = "{";
    AppendJsonSides(out, diff.pathA, diff.pathB, AppendJsonString);
    out += comparison.Same() ? ", \"same\": true" : ", \"same\": false";
    out += diff.identical ? ", \"identical\": true" : ", \"identical\": false";
    out += ", \"rows\": [";
    bool first = true;
    for (const RowPair& row : comparison.rows) {
        if (row.Same() && !options.all)
            continue;
        out += first ? "{\"id\": " : ", {\"id\": ";
        first = false;
        out += std::to_string(row.id);
        out += ", \"caption\": ";
        AppendJsonString(out, row.caption);
        out += ", ";
        AppendJsonSides(out, row.a, row.b, AppendJsonString);
        if (options.all)
            out += row.Same() ? ", \"same\": true" : ", \"same\": false";
        out += '}';
    }
    out += ']';
    // Appends the two lists and the two panes, using the list and pane writers above.
    AppendJsonKeyParts(out,
        JsonKeyParts<ListComparison, TextPair>{comparison.products, comparison.limits,
            comparison.licenceInfo, comparison.supportInfo},
        AppendJsonListComparison, AppendJsonPane);
    out += "}\n";
    return out;
}

int DiffKeyFiles(const std::string& a, const std::string& b, const Profile* cardTemplate,
    const DiffOptions& options, std::FILE* out, std::FILE* err)
{
    // Both files are read before either is checked, so a failure on each side is reported.
    const KeySide sideA = ReadKeySide(a, cardTemplate);
    const KeySide sideB = ReadKeySide(b, cardTemplate);
    bool readable = true;
    for (const KeySide* side : {&sideA, &sideB}) {
        if (!side->Shown()) {
            Write(err, FailureLine(side->path, side->result));
            readable = false;
        }
    }
    // Status 2 when a file cannot be shown, 1 when the keys differ, and 0 when they match.
    // Identical bytes do not change the status.
    if (!readable)
        return 2;
    // SameFileBytes gets the two paths, not the keys already read.
    KeyDiff diff{a, b, CompareKeys(sideA.key, sideB.key), SameFileBytes(a, b)};
    Write(out, options.json ? DiffJson(diff, options) : DiffText(diff, options));
    return diff.comparison.Same() ? 0 : 1;
}
