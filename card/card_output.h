// The card as a print job and as a file: one page named "RegCard" on a printer or in a PDF file,
// or a 300 dpi PNG image of the page.
#pragma once

#include <optional>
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

enum class CardFileFormat { Pdf, Png };

// The format a card file's name asks for: ".pdf" or ".png", case-insensitively; nullopt for any
// other name.
std::optional<CardFileFormat> CardFileFormatOf(const std::string& path);

// A path ending in ".pdf" gets a PDF document, one ending in ".png" a PNG image of an A4 page at
// 300 dpi; any other extension is refused. A file that cannot be written is reported with the
// system's reason before anything is drawn, so that the painter has nothing to complain about.
CardFileResult WriteCardFile(
    const std::string& path, const Profile& cardTemplate, const RowValues& rows);

}  // namespace card
