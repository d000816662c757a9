// Print job framing and card files.
#include "card/card_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "card/card_drawing.h"
#include "platform/replace_file.h"

namespace card {
namespace {

constexpr int kA4Width = 21000;  // hundredths of a millimetre
constexpr int kA4Height = 29700;
constexpr int kImageDpi = 300;

// The path's tail is lower-cased before the comparison and the extension is not, so extensions
// must be passed in lower case. "CARD.PDF" matches ".pdf", and a path shorter than the extension
// never matches.
bool EndsWith(const std::string& path, std::string_view extension)
{
    if (path.size() < extension.size())
        return false;
    return std::equal(extension.begin(), extension.end(),
        path.end() - std::ptrdiff_t(extension.size()),
        [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Opens path for writing as the painter will, without truncating it: 0, or why it cannot be
// written. created tells whether the file was not there before, so that a failed drawing can
// take it away again.
int ProbeWritable(const std::string& path, bool* created)
{
    // The stat comes before the open because O_CREAT would make the file exist. Without O_TRUNC,
    // an existing file keeps its contents while it is probed.
    struct stat before { };
    *created = ::stat(path.c_str(), &before) != 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

// A PDF goes through PrintCardPage and so gets the document and page framing. A PNG is drawn
// straight onto an A4 image context.
bool DrawCardFile(CardFileFormat format, const std::string& path, const Profile& cardTemplate,
    const RowValues& rows)
{
    if (format == CardFileFormat::Pdf) {
        auto printer = PrinterSurface::ForPdfFile(path);
        return PrintCardPage(*printer, cardTemplate, rows);
    }
    ImageSurface image(kA4Width, kA4Height, kImageDpi);
    DrawCard(image.Context(), cardTemplate, rows);
    return image.SavePng(path);
}

}  // namespace

// Only the end of the name counts, so "card.pdf.png" is a PNG.
std::optional<CardFileFormat> CardFileFormatOf(const std::string& path)
{
    if (EndsWith(path, ".pdf"))
        return CardFileFormat::Pdf;
    if (EndsWith(path, ".png"))
        return CardFileFormat::Png;
    return std::nullopt;
}

// A failed StartDoc ends the job before any page is started. Otherwise the result is EndDoc's.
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
    const std::optional<CardFileFormat> format = CardFileFormatOf(path);
    // The format is checked before probing, so a name with another extension never creates a file.
    if (!format)
        return {false, "the card file must end in .pdf or .png: " + path};
    bool created = false;
    if (const int error = ProbeWritable(path, &created))
        return {false, "cannot write the card file " + path + ": " + SystemMessage(error)};
    if (DrawCardFile(*format, path, cardTemplate, rows))
        return {true, {}};
    // Only a file the probe created is removed. One that existed before is left in place.
    if (created)
        ::unlink(path.c_str());
    return {false,
        std::string("cannot write the ") + (*format == CardFileFormat::Pdf ? "PDF" : "PNG") +
            " file " + path};
}

}  // namespace card
