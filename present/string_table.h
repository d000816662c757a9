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
};
