// The about box's template and texts.
#include "app/about_dialog.h"

#include "app/resource_ids.h"
#include "clavora_version.h"
#include "platform/message_box.h"

namespace {

DialogTemplate AboutTemplate()
{
    DialogTemplate about;
    about.id = IDD_ABOUTBOX;
    about.caption = "关于 ZN Clavora";
    about.cx = 246;
    about.cy = 131;
    about.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

    // The banner fills its control, which grows with the dialog font.
    ControlTemplate banner =
        MakeControl(-1, ControlKind::Bitmap, "", 0, 1, 246, 37, SS_REALSIZECONTROL);
    banner.resourceId = IDB_BANNER;
    banner.accessibleName = "ZN Clavora";
    about.controls.push_back(banner);
    about.controls.push_back(MakeControl(-1, ControlKind::EtchedLine, "", 1, 39, 246, 1));
    ControlTemplate icon = MakeControl(-1, ControlKind::Icon, "", 11, 49, 21, 20);
    icon.resourceId = IDR_MAINFRAME;
    icon.accessibleName = "ZN Clavora";
    about.controls.push_back(icon);
    about.controls.push_back(MakeControl(-1, ControlKind::Static,
        std::string("ZN Clavora ") + CLAVORA_VERSION + " 版", 40, 46, 197, 8));
    about.controls.push_back(MakeControl(-1, ControlKind::Static,
        "Tavrix 防病毒产品许可密钥文件查看器：显示密钥的全部字段、产品和限制。", 41, 57, 170, 18));
    about.controls.push_back(MakeControl(-1, ControlKind::Static,
        "可浏览同一文件夹中的密钥，复制到软盘，并打印带条形码的登记卡。", 8, 77, 227, 19));
    about.controls.push_back(MakeControl(
        IDOK, ControlKind::PushButton, "确定", 67, 105, 108, 18, WS_TABSTOP | BS_DEFPUSHBUTTON));
    return about;
}

}  // namespace

CAboutDialog::CAboutDialog(Window* owner) : Dialog(AboutTemplate(), owner) { }
