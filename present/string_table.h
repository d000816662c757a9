// The program's string table: every text the viewer and the inspector show, by numeric id.
// It alone decides the wording; all texts are UTF-8.
#pragma once

#include <string_view>

// The text of string id, or the empty text when the table has none for that id.
std::string_view LoadText(int id);

// Ids of the texts other parts address by name.
enum StringId : int {
    IDS_ABOUT_MENU = 101,           // system-menu item that opens the about box
    IDS_KEY_FILE_FILTER = 102,      // open-file dialog filter, "text|patterns|...||"
    IDS_KEY_DEFAULT_EXT = 104,      // open-file dialog default extension
    IDS_NOT_A_KEY_FILE = 107,       // "%s" is the path of the refused file
    IDS_KEY_COPY_FAILED = 141,      // "%s": the temporary copy's path, then the system's reason
    IDS_FLOPPY_COPY_DETAILS = 142,  // "%s": the floppy folder, then the file's name
    IDS_SHOW_READABLE_PART = 160,   // the refusal box's button that salvages a damaged key
    IDS_DAMAGED_KEY_WARNING = 161,  // above the grid of a salvaged key, before the damage
    IDS_NEW_MODULE = 10999,         // product name of an application code without its own name
    // The compare window and the comparison's words that clavora-info --diff shares with it.
    IDS_COMPARE_TITLE = 17700,
    IDS_COMPARE_MENU = 17701,   // context-menu item of the main window
    IDS_COMPARE_FIELD = 17702,  // title of the caption column
    IDS_COMPARE_ONLY_DIFFERENT = 17703,
    IDS_COMPARE_DIFFERENCES = 17704,  // "%d" is the number of differing rows
    IDS_COMPARE_SAME = 17705,
    IDS_COMPARE_IDENTICAL = 17706,  // the files' bytes are equal
    IDS_COMPARE_DIFFERENT = 17707,  // what assistive technology reads on a differing row
    IDS_COMPARE_PRODUCTS = 17708,   // section headings
    IDS_COMPARE_LIMITS = 17709,
    IDS_COMPARE_PANES = 17710,
    IDS_COMPARE_LICENCE_INFO = 17711,
    IDS_COMPARE_SUPPORT_INFO = 17712,
    IDS_COMPARE_ABSENT = 17713,  // a list item the side does not have
    IDS_COMPARE_CLOSE = 17714,
    IDS_COMPARE_GRID = 17715,  // the grid's accessible name
};
