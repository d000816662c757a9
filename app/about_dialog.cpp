// The about box's template and texts.
#include "app/about_dialog.h"

#include "app/resource_ids.h"
#include "clavora_version.h"
#include "platform/message_box.h"
#include "present/string_table.h"

namespace {

// Turns the string table's text for id into a std::string that the template's fields can hold.
std::string Text(int id) { return std::string(LoadText(id)); }

// Lays the box out top to bottom: banner, etched rule, the icon with the version and purpose lines
// beside it, the feature text, then OK, in a fixed-size modal frame with caption and window menu.
DialogTemplate AboutTemplate()
{
    DialogTemplate about;
    about.id = IDD_ABOUTBOX;
    about.caption = Text(IDS_ABOUT_TITLE);
    about.cx = 246;
    about.cy = 131;
    about.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

    // The banner fills its control, which grows with the dialog font.
    ControlTemplate banner =
        MakeControl(-1, ControlKind::Bitmap, "", 0, 1, 246, 37, SS_REALSIZECONTROL);
    banner.resourceId = IDB_BANNER;
    // Neither picture has text of its own, so both take the program's title as their accessible
    // name.
    banner.accessibleName = Text(IDS_APP_TITLE);
    about.controls.push_back(banner);
    // The banner spans y 1 to 38 (1 + 37), so the rule at y 39 sits just below it.
    about.controls.push_back(MakeControl(-1, ControlKind::EtchedLine, "", 1, 39, 246, 1));
    ControlTemplate icon = MakeControl(-1, ControlKind::Icon, "", 11, 49, 21, 20);
    icon.resourceId = IDR_MAINFRAME;
    icon.accessibleName = Text(IDS_APP_TITLE);
    about.controls.push_back(icon);
    std::string version = Text(IDS_ABOUT_VERSION);
    // Only the first "%s" is replaced; a text without one is shown unchanged.
    if (const size_t slot = version.find("%s"); slot != std::string::npos)
        version.replace(slot, 2, CLAVORA_VERSION);
    about.controls.push_back(MakeControl(-1, ControlKind::Static, version, 40, 46, 197, 8));
    about.controls.push_back(
        MakeControl(-1, ControlKind::Static, Text(IDS_ABOUT_PURPOSE), 41, 57, 170, 18));
    about.controls.push_back(
        MakeControl(-1, ControlKind::Static, Text(IDS_ABOUT_FEATURES), 8, 77, 227, 19));
    // At x 67 with width 108 its centre is 121, close to the middle (123) of the 246-wide box.
    about.controls.push_back(MakeControl(IDOK, ControlKind::PushButton, Text(IDS_ABOUT_OK), 67, 105,
        108, 18, WS_TABSTOP | BS_DEFPUSHBUTTON));
    return about;
}

}  // namespace

CAboutDialog::CAboutDialog(Window* owner) : Dialog(AboutTemplate(), owner) { }
