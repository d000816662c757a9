// The message box: a text, a caption, an OK button and an icon, run modally over its owner.
// Beyond the Windows box it can carry details — a longer text the user unfolds on request —
// so that a short message for everyone can keep the precise cause for those who want it.
#pragma once

#include "platform/dialog_template.h"

#include <string_view>

class Window;

// Box types (MessageBox values); the answer is IDOK.
constexpr unsigned MB_OK = 0x00000000;
constexpr unsigned MB_ICONERROR = 0x00000010;
constexpr unsigned MB_ICONWARNING = 0x00000030;
constexpr unsigned MB_ICONINFORMATION = 0x00000040;

// Shows the box modally over the owner's window (or the active window when the owner has none)
// and returns IDOK once the user closes it. Details, when given, are shown collapsed.
int ShowMessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned type,
    std::string_view details = {});

// A button beside OK that offers one more way on; pressing it answers with its id.
struct MessageBoxChoice {
    std::string_view caption;
    int answer;
};

// The box with the choice's button after OK: returns choice.answer when that button was pressed,
// else IDOK.
int ShowMessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned type,
    std::string_view details, const MessageBoxChoice& choice);
