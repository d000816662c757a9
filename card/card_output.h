// The card as a print job and as a file: one page named "RegCard" on a printer or in a PDF file,
// or a 300 dpi PNG image of the page.
#pragma once

#include <string>

#include "card/card_texts.h"
#include "platform/paint_surface.h"
#include "platform/profile.h"

namespace card {

inline constexpr const char* kCardDocumentName = "RegCard";

// Starts the document, draws the card on its one page and ends it. False when the printer did
// not take the job.
bool PrintCardPage(PrinterSurface& printer, const Profile& cardTemplate, const RowValues& rows);

struct CardFileResult {
    bool ok = false;
    std::string error;  // why the file was not written
};

// A path ending in ".pdf" gets a PDF document, one ending in ".png" a PNG image of an A4 page at
// 300 dpi (case-insensitively); any other extension is refused.
CardFileResult WriteCardFile(
    const std::string& path, const Profile& cardTemplate, const RowValues& rows);

}  // namespace card
