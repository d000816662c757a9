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
    // The main window: its title (also the title of its boxes), its controls' captions and
    // accessible names, its status and failure texts; and the about box.
    IDS_APP_TITLE = 17600,
    IDS_OUT_OF_MEMORY = 17601,
    IDS_ERROR_TITLE = 17602,          // the failed floppy copy's box
    IDS_COPYING_TO_FLOPPY = 17603,    // "%s" is the key file's name
    IDS_PRINTING_CARD = 17604,        // "%s" is the key file's path
    IDS_MAIN_KEY_FILE_LABEL = 17610,  // captions
    IDS_MAIN_OPEN = 17611,
    IDS_MAIN_LICENCE_INFO = 17612,
    IDS_MAIN_SUPPORT_INFO = 17613,
    IDS_MAIN_PREVIOUS = 17614,
    IDS_MAIN_REFRESH = 17615,
    IDS_MAIN_NEXT = 17616,
    IDS_MAIN_COPY_TO_FLOPPY = 17617,  // the button and the copy-after-print box
    IDS_MAIN_PRINT = 17618,
    IDS_MAIN_ENABLE = 17619,
    IDS_MAIN_EXIT = 17620,
    IDS_MAIN_KEY_PATH_NAME = 17625,  // accessible names of the controls without a caption
    IDS_MAIN_PRODUCTS_NAME = 17626,
    IDS_MAIN_LIMITS_NAME = 17627,
    IDS_MAIN_KEY_GRID_NAME = 17628,
    IDS_ABOUT_TITLE = 17630,  // the about box, and the name of the logo that opens it
    IDS_ABOUT_VERSION = 17631,  // "%s" is the version
    IDS_ABOUT_PURPOSE = 17632,
    IDS_ABOUT_FEATURES = 17633,
    IDS_ABOUT_OK = 17634,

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

    // The folder overview window.
    IDS_OVERVIEW_MENU = 17500,         // the main window's menu item that opens it
    IDS_OVERVIEW_TITLE = 17501,        // the window's title, followed by the folder
    IDS_OVERVIEW_FILE = 17502,         // column titles not shared with the key grid's captions
    IDS_OVERVIEW_STATE = 17503,
    IDS_OVERVIEW_KIND = 17504,
    IDS_OVERVIEW_DAYS_LEFT = 17505,
    IDS_OVERVIEW_PRODUCTS = 17506,
    IDS_STATE_VALID = 17510,
    IDS_STATE_EXPIRING = 17511,
    IDS_STATE_EXPIRED = 17512,
    IDS_STATE_NO_EXPIRY = 17513,
    IDS_STATE_REFUSED = 17514,
    IDS_OVERVIEW_SUBFOLDERS = 17520,    // check box
    IDS_OVERVIEW_FILTER = 17521,        // the filter field's label
    IDS_OVERVIEW_EXPORT = 17522,        // buttons
    IDS_OVERVIEW_REFRESH = 17523,
    IDS_OVERVIEW_STOP = 17524,
    IDS_OVERVIEW_FILTER_NAME = 17525,   // accessible names of the controls without a caption
    IDS_OVERVIEW_TABLE_NAME = 17526,
    IDS_OVERVIEW_PROGRESS_NAME = 17527,
    IDS_OVERVIEW_STATUS_NAME = 17528,
    IDS_OVERVIEW_READING = 17530,       // %1 files read, %2 found
    IDS_OVERVIEW_SUMMARY = 17531,       // rows shown, files, refused, expired, expiring
    IDS_OVERVIEW_STOPPED = 17532,       // put before the summary when the user stopped the scan
    IDS_OVERVIEW_SKIPPED = 17533,       // %1 a folder that could not be read, %2 why
    IDS_OVERVIEW_CSV_FILTER = 17534,    // save dialog filter of the export
    IDS_OVERVIEW_CSV_EXT = 17535,
    IDS_OVERVIEW_EXPORT_FAILED = 17536, // %1 the file, %2 the cause
    IDS_OVERVIEW_SCAN_FAILED = 17537,   // %1 the audit's own error
};
