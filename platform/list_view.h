// ListView: the stand-in for a report-mode list view control — columns with titles and widths,
// items of one text per column, and the full-row-select extended style. The dialog creates the
// native control; this object is how the program fills and reads it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QTreeWidget;

// Extended list view styles.
constexpr uint32_t LVS_EX_FULLROWSELECT = 0x00000020;

// Column formats.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

class ListView {
public:
    explicit ListView(QTreeWidget* control);
    ~ListView();
    ListView(const ListView&) = delete;
    ListView& operator=(const ListView&) = delete;

    uint32_t GetExtendedStyle() const;
    void SetExtendedStyle(uint32_t style);

    // Inserts a column before `column` (appends past the end); its index, or -1.
    int InsertColumn(int column, const std::string& title, int format, int width);
    int ColumnCount() const;
    std::string ColumnTitle(int column) const;
    int ColumnWidth(int column) const;

    // Inserts an item with its first column's text before `item` (appends past the end); its
    // index, or -1.
    int InsertItem(int item, const std::string& text);
    // The text of a column of an item; false for an item or column that does not exist.
    bool SetItemText(int item, int column, const std::string& text);
    std::string ItemText(int item, int column) const;
    int ItemCount() const;
    void DeleteAllItems();

private:
    struct Native;
    std::unique_ptr<Native> native_;
    uint32_t extendedStyle_ = 0;
};
