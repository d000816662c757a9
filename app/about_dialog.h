// CAboutDialog: the about box — the banner, the icon, the program's name and version and two
// lines about it, closed by its OK button.
#pragma once

#include "platform/dialog.h"

class CAboutDialog : public Dialog {
public:
    explicit CAboutDialog(Window* owner);
};
