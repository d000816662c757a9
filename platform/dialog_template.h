// Dialog templates: a dialog and its controls described as data, positions in dialog units, with
// the window and control style bits the program's dialogs use (their documented Windows values).
// A Dialog is built from one of these; the controls are created in template order, which is also
// the tab order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The commands of the standard buttons, sent by Enter and Esc too.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Window styles.
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_DISABLED = 0x08000000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_VSCROLL = 0x00200000;
constexpr uint32_t WS_HSCROLL = 0x00100000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr uint32_t WS_TABSTOP = 0x00010000;  // on controls; the same bit as WS_MAXIMIZEBOX
constexpr uint32_t WS_EX_TRANSPARENT = 0x00000020;
constexpr uint32_t WS_EX_APPWINDOW = 0x00040000;

// Dialog styles.
constexpr uint32_t DS_MODALFRAME = 0x0080;
constexpr uint32_t DS_CENTER = 0x0800;

// Edit styles.
constexpr uint32_t ES_MULTILINE = 0x0004;
constexpr uint32_t ES_AUTOVSCROLL = 0x0040;
constexpr uint32_t ES_AUTOHSCROLL = 0x0080;
constexpr uint32_t ES_READONLY = 0x0800;
constexpr uint32_t ES_WANTRETURN = 0x1000;

// Button styles.
constexpr uint32_t BS_DEFPUSHBUTTON = 0x0001;
constexpr uint32_t BS_AUTOCHECKBOX = 0x0003;
constexpr uint32_t BS_MULTILINE = 0x2000;

// Static styles.
constexpr uint32_t SS_CENTER = 0x0001;
constexpr uint32_t SS_RIGHT = 0x0002;
constexpr uint32_t SS_REALSIZECONTROL = 0x0040;  // an image fills its control
constexpr uint32_t SS_NOTIFY = 0x0100;
constexpr uint32_t SS_CENTERIMAGE = 0x0200;

// List view styles.
constexpr uint32_t LVS_REPORT = 0x0001;

// What a control is; the Windows class and style pick it in a resource script. A single-line edit
// that can be typed into sends its control's command at each change of its text (EN_CHANGE).
enum class ControlKind {
    Edit,        // single- or multi-line (ES_MULTILINE) text field
    PushButton,  // BS_DEFPUSHBUTTON makes it the default button
    CheckBox,    // an automatic check box
    Static,      // a text
    EtchedLine,  // an etched horizontal line
    Bitmap,      // a bitmap resource at its own size (SS_REALSIZECONTROL: filling the control);
                 // with SS_NOTIFY a click sends the control's command
    Icon,        // an icon resource drawn at the desktop's icon size
    ListView,    // a report list view
    ProgressBar, // a bar that fills as work is done (the progress control)
    Custom,      // a window of a registered window class (className)
};

struct ControlTemplate {
    int id = -1;  // -1: a control without an id (IDC_STATIC)
    ControlKind kind = ControlKind::Static;
    std::string caption;               // text, or for Custom controls the window text
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    uint32_t style = WS_VISIBLE;
    uint32_t exStyle = 0;
    std::string className;  // Custom controls
    int resourceId = 0;     // Bitmap and Icon controls
    // The name assistive technology reads; the caption when empty.
    std::string accessibleName;
};

// A control as a resource script line writes it: id, kind, caption, place and style; WS_VISIBLE
// is added, as a resource compiler adds it to every control.
inline ControlTemplate MakeControl(int id, ControlKind kind, std::string caption, int x, int y,
    int cx, int cy, uint32_t style = 0, std::string accessibleName = {})
{
    ControlTemplate control;
    control.id = id;
    control.kind = kind;
    control.caption = std::move(caption);
    control.x = x;
    control.y = y;
    control.cx = cx;
    control.cy = cy;
    control.style = WS_VISIBLE | style;
    control.accessibleName = std::move(accessibleName);
    return control;
}

struct DialogTemplate {
    int id = 0;
    std::string caption;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    uint32_t exStyle = 0;
    int fontPointSize = 8;
    std::string fontFace = "Tahoma";
    std::vector<ControlTemplate> controls;
};
