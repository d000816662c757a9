// The status box's template and text.
#include "app/status_box.h"

#include "app/resource_ids.h"

namespace {

DialogTemplate StatusBoxTemplate()
{
    DialogTemplate box;
    box.id = IDD_STATUS;
    // A 7-unit margin all round: 7 + 395 + 7 = 409 wide, 7 + 24 + 7 = 38 high.
    box.cx = 409;
    box.cy = 38;
    box.style = WS_POPUP | WS_VISIBLE | DS_MODALFRAME | DS_CENTER;
    box.controls.push_back(MakeControl(
        IDC_STATUS_TEXT, ControlKind::Static, "", 7, 7, 395, 24, SS_CENTER | SS_CENTERIMAGE));
    return box;
}

}  // namespace

CStatusBox::CStatusBox(Window* parent) : Dialog(StatusBoxTemplate(), parent) { }

void CStatusBox::SetText(std::string_view text)
{
    SetItemText(IDC_STATUS_TEXT, text);
    // Invalidate marks the whole box for repainting, and UpdateWindow paints it before returning.
    Invalidate();
    UpdateWindow();
}
