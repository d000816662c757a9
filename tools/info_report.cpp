// Formatting of clavora-info's reports. Both forms take the texts from the key view, so they show
// exactly what the viewer shows.
#include "tools/info_report.h"

#include <filesystem>

#include "present/key_rows.h"
#include "tools/json_text.h"

namespace {

// Writes the bracketed title, a tab-separated header from the three column titles, and one
// tab-separated line per item. With no items, only the title and header appear.
void AppendTextList(std::string& out, const char* title, const ListColumn (&columns)[3],
    const std::vector<ListItem>& items)
{
    out += "\n[";
    out += title;
    out += "]\n";
    out += std::string(columns[0].title) + "\t" + columns[1].title + "\t" + columns[2].title + "\n";
    for (const ListItem& item : items)
        out += item[0] + "\t" + item[1] + "\t" + item[2] + "\n";
}

// An empty pane still gets its title line, so both pane headings appear in every text report.
void AppendTextPane(std::string& out, const char* title, const std::string& text)
{
    out += "\n[";
    out += title;
    out += "]\n";
    // A line feed is added only when the text lacks one, so the next section starts on a fresh
    // line without an extra gap.
    if (!text.empty())
        out += text + (text.back() == '\n' ? "" : "\n");
}

}  // namespace

// Each column becomes a JSON string, comma-separated within one array.
void AppendJsonItem(std::string& out, const ListItem& item)
{
    out += '[';
    for (size_t column = 0; column < item.size(); ++column) {
        if (column > 0)
            out += ", ";
        AppendJsonString(out, item[column]);
    }
    out += ']';
}

void AppendJsonItems(std::string& out, const std::vector<ListItem>& items)
{
    out += '[';
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ", ";
        AppendJsonItem(out, items[i]);
    }
    out += ']';
}

// A refusal carries its own message. Any other failure is reported as a missing file, unless the
// path is a folder.
std::string FailureMessage(const std::string& path, const PresentResult& result)
{
    if (result.status == PresentStatus::Refused)
        return result.message;
    // A folder is there, so "not found" would send the user looking for the wrong fault.
    std::error_code ignored;
    // The error_code overload does not throw. When the check fails it returns false, and the
    // not-found message is used.
    if (std::filesystem::is_directory(path, ignored))
        return "“" + path + "”是文件夹，不是密钥文件。";
    return "找不到文件“" + path + "”。";
}

std::string FailureLine(const std::string& path, const PresentResult& result)
{
    // The technical reason follows in parentheses after the message for people.
    return "clavora-info: " + FailureMessage(path, result) + " (" + result.reason + ")\n";
}

std::string JsonReport(const std::string& path, const PresentResult& result, const KeyView& view)
{
    std::string out = "{\"path\": ";
    AppendJsonString(out, path);
    const bool shown = result.status == PresentStatus::Shown;
    // Only Shown and Salvaged results get a kind and rows. Every other status ends the object
    // after message and reason.
    if (!shown && result.status != PresentStatus::Salvaged) {
        out += ", \"ok\": false, \"message\": ";
        AppendJsonString(out, FailureMessage(path, result));
        out += ", \"reason\": ";
        AppendJsonString(out, result.reason);
        out += "}\n";
        return out;
    }
    // A salvaged key is not ok: it was refused, and its values are unverified.
    out += shown ? ", \"ok\": true, \"kind\": " : ", \"ok\": false, \"kind\": ";
    // This relies on kind being set for both Shown and Salvaged results.
    AppendJsonString(out, KeyContainerName(*result.kind));
    out += ", \"rows\": [";
    const CGridCtrl& grid = view.grid;
    for (int row = 0; row < grid.RowTotal(); ++row) {
        out += row == 0 ? "[" : ", [";
        // Each row is written as [id, caption, value], where the id is ROW_GENERAL plus the grid
        // index.
        out += std::to_string(ROW_GENERAL + row) + ", ";
        AppendJsonString(out, grid.CellText(row, 0));
        out += ", ";
        AppendJsonString(out, grid.CellText(row, 1));
        out += ']';
    }
    out += ']';
    // The shared helper appends the products, the limits and both panes. Item lists go through
    // AppendJsonItems and panes through AppendJsonString.
    AppendJsonKeyParts(out,
        JsonKeyParts<std::vector<ListItem>, std::string>{
            view.products, view.limits, view.licenceInfo, view.supportInfo},
        AppendJsonItems, AppendJsonString);
    out += "}\n";
    return out;
}

std::string TextReport(const std::string& path, const PresentResult& result, const KeyView& view)
{
    std::string out = "文件: " + path + "\n格式: " + KeyContainerName(*result.kind) + "\n";
    const CGridCtrl& grid = view.grid;
    for (int row = 0; row < grid.RowTotal(); ++row) {
        std::string caption = grid.CellText(row, 0);
        // A row with no caption is a section heading: its value becomes a bracketed title, set off
        // by a blank line.
        if (caption.empty())
            out += "\n[" + grid.CellText(row, 1) + "]\n";
        else
            out += caption + ": " + grid.CellText(row, 1) + "\n";
    }
    AppendTextList(out, "产品列表", PRODUCT_LIST_COLUMNS, view.products);
    AppendTextList(out, "限制列表", LIMIT_LIST_COLUMNS, view.limits);
    AppendTextPane(out, "授权信息", view.licenceInfo);
    AppendTextPane(out, "支持信息", view.supportInfo);
    return out;
}
