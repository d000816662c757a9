// CStatusBox: the one-line box the main window shows while a card prints or a key is copied to
// the floppy; the work runs synchronously in the command handler meanwhile.
#pragma once

#include "platform/dialog.h"

#include <string_view>

class CStatusBox : public Dialog {
public:
    explicit CStatusBox(Window* parent);

    // Shows the text at once: the work that follows does not let the window paint on its own.
    void SetText(std::string_view text);
};
