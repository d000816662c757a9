// The status box's template and text.
#include "app/status_box.h"

#include "app/resource_ids.h"

namespace {

DialogTemplate StatusBoxTemplate()
{
    DialogTemplate box;
    box.id = IDD_STATUS;
    box.cx = 409;
    box.cy = 38;
    box.style = WS_POPUP | WS_VISIBLE | DS_MODALFRAME | DS_CENTER;
    ControlTemplate text;
    text.id = IDC_STATUS_TEXT;
    text.kind = ControlKind::Static;
    text.x = 7;
    text.y = 7;
    text.cx = 395;
    text.cy = 24;
    text.style = WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE;
    box.controls.push_back(text);
    return box;
}

}  // namespace

CStatusBox::CStatusBox(Window* parent) : Dialog(StatusBoxTemplate(), parent) { }

void CStatusBox::SetText(std::string_view text)
{
    SetItemText(IDC_STATUS_TEXT, text);
    Invalidate();
    UpdateWindow();
}
