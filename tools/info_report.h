// What clavora-info writes for one PATH: the presented key as text for people or as one JSON
// line, or why the file could not be shown.
#pragma once

#include <string>
#include <vector>

#include "present/key_view.h"

// The failure's message: string 107 with the path when no container accepts the file, a plain
// "no such file" text when there is no file at the path.
std::string FailureMessage(const std::string& path, const PresentResult& result);
// The line on standard error for a PATH that could not be shown: the message and the precise cause.
std::string FailureLine(const std::string& path, const PresentResult& result);

// A list item as a JSON array of its three column texts; a list as an array of those.
void AppendJsonItem(std::string& out, const ListItem& item);
void AppendJsonItems(std::string& out, const std::vector<ListItem>& items);

// A key's parts after its rows, written alike for one key and for the comparison of two:
// `, "products": …, "limits": …, "licence_info": …, "support_info": …`, each list written by
// writeList and each pane by writePane.
template <class List, class Pane>
struct JsonKeyParts {
    const List& products;
    const List& limits;
    const Pane& licenceInfo;
    const Pane& supportInfo;
};
template <class List, class Pane, class WriteList, class WritePane>
void AppendJsonKeyParts(std::string& out, const JsonKeyParts<List, Pane>& parts,
    WriteList writeList, WritePane writePane)
{
    out += ", \"products\": ";
    writeList(out, parts.products);
    out += ", \"limits\": ";
    writeList(out, parts.limits);
    out += ", \"licence_info\": ";
    writePane(out, parts.licenceInfo);
    out += ", \"support_info\": ";
    writePane(out, parts.supportInfo);
}

// One JSON object and a line feed. A salvaged key is written like a shown one, with "ok": false.
std::string JsonReport(const std::string& path, const PresentResult& result, const KeyView& view);

// The grid as caption / value lines under the heading rows' titles, then the product list, the
// limit list, the licence information and the support information. Only for shown and salvaged
// keys.
std::string TextReport(const std::string& path, const PresentResult& result, const KeyView& view);
