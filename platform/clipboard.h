// The desktop clipboard as the program uses it: plain text, UTF-8 inside the program, offered to
// and taken from other programs in the desktop's text formats. DataOffer is what the clipboard
// or a drag offers at one moment, shared by paste and drop.
#pragma once

#include <optional>
#include <string>

struct DataOffer {
    std::optional<std::string> text;  // UTF-8; none when no text format is offered
    bool OffersText() const { return text.has_value(); }
};

// What the clipboard offers now; nothing without a running GUI application.
DataOffer ClipboardData();
bool ClipboardOffersText();
// Puts the text on the clipboard; false without a running GUI application.
bool SetClipboardText(const std::string& utf8);
