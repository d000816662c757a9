// The main window's template: every control with its id, caption, position in dialog units,
// style, initial state and anchors, in tab order.
#include "app/main_dialog.h"

#include "app/resource_ids.h"
#include "grid/grid_ctrl.h"
#include "present/string_table.h"

namespace {

// Builds the main window's controls once and wraps them in a sizable window template. MakeControls
// lists each control, in tab order, as a control description paired with the anchors that decide
// which window edges it follows when the window is resized. A pass over the finished list then
// sets what Control takes no argument for: the logo's bitmap resource, the grid's window class,
// and a transparent extended style for three labels. MainDialogControls keeps the list in a
// function-local static, so every caller shares one vector built on the first call, and
// MainDialogTemplate adds the window's own extended style.
constexpr Anchors kFixed{};
// Each constant's name spells its true fields in order, as the values show: L_T_R sets the first
// three fields and leaves the fourth false, and kFixed leaves all four false.
constexpr Anchors L_T_R{true, true, true, false};
constexpr Anchors T_R{false, true, true, false};
constexpr Anchors T_R_B{false, true, true, true};
constexpr Anchors R_B{false, false, true, true};
constexpr Anchors L_B{true, false, false, true};
constexpr Anchors L_R_B{true, false, true, true};
constexpr Anchors L_T_R_B{true, true, true, true};

// Copies the loaded text into a string of its own, because each control keeps its caption and
// accessible name by value.
std::string Text(int id) { return std::string(LoadText(id)); }

// The accessible name defaults to empty; the push buttons, check boxes and labels pass none and
// carry their text as the caption instead.
MainControl Control(int id, ControlKind kind, std::string caption, int x, int y, int cx, int cy,
    uint32_t style, Anchors anchors, std::string accessibleName = {})
{
    return MainControl{
        MakeControl(id, kind, std::move(caption), x, y, cx, cy, style, std::move(accessibleName)),
        anchors};
}

std::vector<MainControl> MakeControls()
{
    using K = ControlKind;
    // Push buttons share only the tab stop; the ones that start with WS_DISABLED stay disabled
    // until UpdateCommandStates shows and enables them from the window's facts.
    constexpr uint32_t kButton = WS_TABSTOP;
    // Positions are x, y, width and height in dialog units. The key grid and the damage warning
    // share the top left corner (5, 21) and the width 203; the warning stays hidden until a
    // salvaged key is shown, and then the grid's top inset pushes the grid below it.
    std::vector<MainControl> controls = {
        Control(IDC_KEY_PATH, K::Edit, "", 65, 5, 390, 12,
            WS_BORDER | ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP, L_T_R,
            Text(IDS_MAIN_KEY_PATH_NAME)),
        Control(IDC_PRODUCTS, K::ListView, "", 212, 21, 315, 126,
            LVS_REPORT | WS_BORDER | WS_TABSTOP, T_R, Text(IDS_MAIN_PRODUCTS_NAME)),
        Control(IDC_LICENCE_INFO, K::Edit, "", 212, 193, 315, 20,
            WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_WANTRETURN | WS_TABSTOP,
            T_R, Text(IDS_MAIN_LICENCE_INFO)),
        Control(IDC_SUPPORT_INFO, K::Edit, "", 212, 224, 315, 104,
            WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_TABSTOP,
            T_R_B, Text(IDS_MAIN_SUPPORT_INFO)),
        Control(IDC_EXIT, K::PushButton, Text(IDS_MAIN_EXIT), 477, 340, 50, 12, kButton, R_B),
        Control(
            IDC_LICENCE_LABEL, K::Static, Text(IDS_MAIN_LICENCE_INFO), 212, 183, 315, 9, 0, T_R),
        Control(
            IDC_SUPPORT_LABEL, K::Static, Text(IDS_MAIN_SUPPORT_INFO), 212, 215, 315, 8, 0, T_R),
        Control(-1, K::Static, Text(IDS_MAIN_KEY_FILE_LABEL), 27, 7, 35, 8, SS_RIGHT, kFixed),
        Control(IDC_NEXT, K::PushButton, Text(IDS_MAIN_NEXT), 101, 340, 55, 12,
            kButton | WS_DISABLED, L_B),
        Control(IDC_PREVIOUS, K::PushButton, Text(IDS_MAIN_PREVIOUS), 5, 340, 55, 12,
            kButton | WS_DISABLED, L_B),
        Control(IDC_PRINT, K::PushButton, Text(IDS_MAIN_PRINT), 228, 340, 50, 12,
            kButton | WS_DISABLED, L_B),
        Control(IDC_COPY_AFTER_PRINT, K::CheckBox, Text(IDS_MAIN_COPY_TO_FLOPPY), 288, 340, 55, 12,
            BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP | WS_DISABLED, L_B),
        Control(IDC_ENABLE, K::CheckBox, Text(IDS_MAIN_ENABLE), 351, 340, 43, 12,
            BS_AUTOCHECKBOX | WS_TABSTOP, L_B),
        Control(IDC_REFRESH, K::PushButton, Text(IDS_MAIN_REFRESH), 61, 340, 40, 12, kButton, L_B),
        Control(IDC_OPEN, K::PushButton, Text(IDS_MAIN_OPEN), 455, 5, 14, 12, kButton, T_R),
        Control(IDC_COPY_TO_FLOPPY, K::PushButton, Text(IDS_MAIN_COPY_TO_FLOPPY), 176, 340, 50, 12,
            kButton | WS_DISABLED, L_B),
        Control(IDC_LOGO, K::Bitmap, "", 474, 5, 53, 12, SS_NOTIFY, T_R, Text(IDS_ABOUT_TITLE)),
        Control(IDC_KEY_GRID, K::Custom, "", 5, 21, 203, 307, WS_BORDER | WS_TABSTOP, L_T_R_B,
            Text(IDS_MAIN_KEY_GRID_NAME)),
        Control(IDC_SEPARATOR, K::EtchedLine, "", 5, 333, 522, 1, 0, L_R_B),
        Control(IDC_LIMITS, K::ListView, "", 212, 149, 315, 32, LVS_REPORT | WS_BORDER | WS_TABSTOP,
            T_R, Text(IDS_MAIN_LIMITS_NAME)),
        // Shown only with a salvaged key, when the grid moves down to make room for it.
        Control(
            IDC_DAMAGE_WARNING, K::Static, Text(IDS_DAMAGED_KEY_WARNING), 5, 21, 203, 10, 0, L_T_R),
    };
    // IDC_LOGO and IDC_KEY_GRID match exactly one entry each; id -1 is the key-file label, which
    // has no id of its own.
    for (MainControl& entry : controls) {
        if (entry.control.id == IDC_LOGO)
            entry.control.resourceId = IDB_LOGO;
        if (entry.control.id == IDC_KEY_GRID)
            entry.control.className = GRID_WINDOW_CLASS;
        if (entry.control.id == IDC_LICENCE_LABEL || entry.control.id == IDC_SUPPORT_LABEL ||
            entry.control.id == -1)
            entry.control.exStyle = WS_EX_TRANSPARENT;
    }
    return controls;
}

}  // namespace

const std::vector<MainControl>& MainDialogControls()
{
    // A function-local static is initialised once, even when the first calls race, and the
    // returned reference stays valid until the program ends.
    static const std::vector<MainControl> controls = MakeControls();
    return controls;
}

DialogTemplate MainDialogTemplate()
{
    // The size fits the control list: the exit button ends at 477 + 50 = 527 and the bottom row at
    // 340 + 12 = 352, which leaves a margin of 5 on the right and 4 at the bottom.
    DialogTemplate main =
        SizableWindowTemplate(IDD_MAIN, Text(IDS_APP_TITLE), Size{532, 356}, MainDialogControls());
    // WS_EX_APPWINDOW gives the window a taskbar button of its own.
    main.exStyle = WS_EX_APPWINDOW;
    return main;
}
