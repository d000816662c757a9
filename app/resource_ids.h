// The viewer's resource and control ids: dialog templates, images, controls and commands. The
// numbers are fixed: commands, accessibility names and tests address controls by them.
#pragma once

// Dialog templates.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_MAIN = 102;
constexpr int IDD_STATUS = 130;
constexpr int IDD_COMPARE = 140;

// Images (app/resources).
constexpr int IDR_MAINFRAME = 128;  // the application icon
constexpr int IDB_LOGO = 131;       // 79 × 21, beside the key path
constexpr int IDB_BANNER = 132;     // 370 × 62, the about box's banner

// Controls of the main window.
constexpr int IDC_EXIT = 2;  // the Cancel command
constexpr int IDC_LICENCE_INFO = 1013;
constexpr int IDC_SUPPORT_INFO = 1014;
constexpr int IDC_KEY_PATH = 1015;
constexpr int IDC_NEXT = 1016;
constexpr int IDC_PRODUCTS = 1008;
constexpr int IDC_PREVIOUS = 1029;
constexpr int IDC_PRINT = 1042;
constexpr int IDC_COPY_AFTER_PRINT = 1044;
constexpr int IDC_ENABLE = 1048;
constexpr int IDC_REFRESH = 1049;
constexpr int IDC_OPEN = 1052;
constexpr int IDC_COPY_TO_FLOPPY = 1053;
constexpr int IDC_KEY_GRID = 1059;
constexpr int IDC_LOGO = 1061;
constexpr int IDC_SEPARATOR = 1062;
constexpr int IDC_LICENCE_LABEL = 1063;
constexpr int IDC_SUPPORT_LABEL = 1064;
constexpr int IDC_LIMITS = 1065;
constexpr int IDC_DAMAGE_WARNING = 1066;  // above the grid while a salvaged key is shown

// The refusal box's answer that asks for a damaged key's readable part.
constexpr int IDC_SHOW_READABLE_PART = 1067;

// Controls of the compare window.
constexpr int IDC_COMPARE_SUMMARY = 1100;
constexpr int IDC_ONLY_DIFFERENCES = 1101;
constexpr int IDC_COMPARE_GRID = 1102;

// The status box's text.
constexpr int IDC_STATUS_TEXT = 1043;

// Commands without a control.
constexpr unsigned IDM_ABOUTBOX = 0x0010;  // the window menu's about item
constexpr unsigned IDM_OVERVIEW = 0x0030;  // the window menu's folder overview item, Ctrl+Shift+O
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_APP_CLOSE = 32772;       // ends the main window as Exit does
constexpr unsigned IDM_COMPARE = 0x0020;  // the window menu's compare item
constexpr int ID_COMPARE_KEYS = 32800;    // compares the key on screen with another (Ctrl+D)
