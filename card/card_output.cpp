// Print job framing and card files.
#include "card/card_output.h"

#include <algorithm>
#include <cctype>

#include "card/card_drawing.h"

namespace card {
namespace {

constexpr int kA4Width = 21000;  // hundredths of a millimetre
constexpr int kA4Height = 29700;
constexpr int kImageDpi = 300;

bool EndsWith(const std::string& path, std::string_view extension)
{
    if (path.size() < extension.size())
        return false;
    return std::equal(extension.begin(), extension.end(),
        path.end() - std::ptrdiff_t(extension.size()),
        [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

bool PrintCardPage(PrinterSurface& printer, const Profile& cardTemplate, const RowValues& rows)
{
    if (!printer.StartDoc(kCardDocumentName))
        return false;
    printer.StartPage();
    DrawCard(*printer.Context(), cardTemplate, rows);
    printer.EndPage();
    return printer.EndDoc();
}

CardFileResult WriteCardFile(
    const std::string& path, const Profile& cardTemplate, const RowValues& rows)
{
    if (EndsWith(path, ".pdf")) {
        auto printer = PrinterSurface::ForPdfFile(path);
        if (!PrintCardPage(*printer, cardTemplate, rows))
            return {false, "cannot write the PDF file " + path};
        return {true, {}};
    }
    if (EndsWith(path, ".png")) {
        ImageSurface image(kA4Width, kA4Height, kImageDpi);
        DrawCard(image.Context(), cardTemplate, rows);
        if (!image.SavePng(path))
            return {false, "cannot write the PNG file " + path};
        return {true, {}};
    }
    return {false, "the card file must end in .pdf or .png: " + path};
}

}  // namespace card
