// Comparing two keys as the viewer presents them: what an old key and its renewal (or a corrected
// key) show differently, row by row, product by product, limit by limit and pane by pane. Both
// sides are read by the one presentation operation under the same card template, so a difference
// here is a difference a user would see between the two main windows — and a legacy key compared
// with its tree-file successor meets it on the same rows, the rows one container does not fill
// being empty.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "present/key_view.h"

class Profile;

// One grid row of a presented key: heading rows have an empty caption and their title as value.
struct PresentedRow {
    int id = 0;  // caption string id
    std::string caption;
    std::string value;
    bool Heading() const { return caption.empty(); }
};

// What a key view shows, taken out of the view so that the view can present the next key.
struct PresentedKey {
    std::vector<PresentedRow> rows;
    std::vector<ListItem> products;
    std::vector<ListItem> limits;
    std::string licenceInfo;
    std::string supportInfo;
};

PresentedKey TakePresentedKey(const KeyView& view);

// One side of a comparison: the file as the viewer would show it with this card template, or the
// reason it cannot be shown.
struct KeySide {
    std::string path;
    PresentResult result;
    PresentedKey key;  // empty unless shown
    bool Shown() const { return result.status == PresentStatus::Shown; }
};

// Reads the key file at path as a viewer with this card template (null: none) shows it.
KeySide ReadKeySide(const std::string& path, const Profile* cardTemplate);

// A grid row of both sides; rows of both sides always pair up, as both come from grids built
// under the same card template.
struct RowPair {
    int id = 0;
    std::string caption;  // empty for a heading row
    std::string a;
    std::string b;
    bool Heading() const { return caption.empty(); }
    bool Same() const { return a == b; }
};

// An item of a list present on both sides under the same ID whose other columns differ.
struct ItemChange {
    std::string id;
    ListItem a;
    ListItem b;
};

// One row of a list as the comparison lays it out: the item of side A, of side B, or both.
struct ItemPair {
    std::string id;
    std::optional<ListItem> a;
    std::optional<ListItem> b;
    bool Same() const { return a && b && *a == *b; }
};

// A list (products or limits) compared item by item, items matched by their ID column. An ID
// that occurs more than once on a side pairs its first occurrence with the other side's first,
// its second with the second, and so on.
struct ListComparison {
    std::vector<ItemPair> items;  // side A's order, then the items only in B in B's order

    std::vector<ListItem> OnlyA() const;
    std::vector<ListItem> OnlyB() const;
    std::vector<ItemChange> Changed() const;
    int DifferenceCount() const;
};

// A pane's texts on both sides.
struct TextPair {
    std::string a;
    std::string b;
    bool Same() const { return a == b; }
};

struct KeyComparison {
    std::vector<RowPair> rows;  // every grid row in id order, headings included
    ListComparison products;
    ListComparison limits;
    TextPair licenceInfo;
    TextPair supportInfo;

    // Differing field rows, list items and panes: what a user counts as differences.
    int DifferenceCount() const;
    bool Same() const { return DifferenceCount() == 0; }
};

KeyComparison CompareKeys(const PresentedKey& a, const PresentedKey& b);

// One row of the compare window: a section heading, or a field with the texts of both sides.
struct CompareLine {
    std::string caption;  // empty for a heading
    std::string a;        // a heading's title
    std::string b;
    bool differs = false;
    bool Heading() const { return caption.empty(); }
};

// The rows the compare window shows: the grid's rows under their headings, then the sections
// "产品" and "限制" with one row per item (captioned by its ID and name, valued by its third
// column, "(无)" on a side without it), then the licence and support panes under "信息". With
// onlyDifferences, only the differing rows and the headings of the sections that hold them.
std::vector<CompareLine> CompareLines(const KeyComparison& comparison, bool onlyDifferences);

// A text on one line: each line break (CR LF, LF or CR) shown as "⏎", so that a pane's text fits
// one row of a grid or one line of a report.
std::string SingleLine(const std::string& text);

// Whether the two files hold the same bytes; false when either cannot be read.
bool SameFileBytes(const std::string& a, const std::string& b);
