// The drawn card read back: the barcode's module arithmetic, where each field's ink lands on a
// 300 dpi image, and what independent readers (zbarimg, poppler) find in the PNG and PDF files.
#include "card/card_drawing.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>

#include <unistd.h>

#include "card/card_output.h"
#include "card/code39.h"
#include "ink.h"
#include "platform/paint_surface.h"

namespace card {
namespace {

// Shared by the drawing surface and the hundredths-to-pixel conversion, so rectangles and ink line
// up.
constexpr int kDpi = 300;
const std::string kSerial = "0123-456789-ABCDEF01";  // 20 encodable characters

RowValues Rows(std::map<int, std::string> values)
{
    // The map is moved into the lambda, and an id that is absent reads as an empty string.
    return [values = std::move(values)](int id) {
        auto found = values.find(id);
        return found == values.end() ? std::string() : found->second;
    };
}

// A value in every row the card prints; short enough to fit every default rectangle.
RowValues SampleRows()
{
    return Rows({{ROW_LICENCE_OWNER, "Owner"}, {ROW_APPLICATION_NAME, "Scanner"},
        {ROW_LICENCE_COUNT, "5"}, {ROW_SERIAL, kSerial}, {ROW_SALE_DATE, "2004/3/5"},
        {ROW_RESELLER, "Reseller"}, {ROW_COMPANY, "公司"}, {ROW_NAME, "Name"}, {ROW_COUNTRY, "CN"},
        {ROW_CITY, "BJ"}, {ROW_ADDRESS, "Street"}, {ROW_PHONE, "010"}, {ROW_FAX, "011"},
        {ROW_EMAIL, "a@b.cn"}, {ROW_DAYS_OF_USE, "365"}});
}

QImage Render(const std::string& templateText, const RowValues& rows = SampleRows())
{
    // 21000 × 29700 hundredths of a millimetre is an A4 page.
    ImageSurface surface(21000, 29700, kDpi);
    DrawCard(surface.Context(), Profile::Parse(templateText), rows);
    // copy() takes a deep copy of the finished image for the caller.
    return surface.Finish().copy();
}

// Converts a template rectangle in hundredths of a millimetre to pixels at 300 dpi.
QRect Pixels(const CardRect& r) { return PixelRect(r.left, r.top, r.right, r.bottom, kDpi); }

std::string ReadCommand(const std::string& command)
{
    std::string output;
    // The pclose deleter closes the pipe on every return. Standard error reaches the output only
    // if the command redirects it.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return output;
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get()))
        output.append(buffer.data(), n);
    return output;
}

std::string TempPath(const std::string& name)
{
    // The process id in the name keeps parallel runs from sharing files.
    return (std::filesystem::temp_directory_path() /
        ("clavora-card-" + std::to_string(getpid()) + "-" + name))
        .string();
}

TEST(Barcode, ModuleIsTheWholeUnitsThatFit)
{
    const struct {
        std::string text;
        CardRect rect;
        int module;
        int codeWidth;
    } cases[] = {
        {"A", kDefaultBarcodeRect, 170, 7990}, {kSerial, kDefaultBarcodeRect, 22, 8000 - 278},
        {"", {0, 0, 31, 10}, 1, 31},
        {"A", {0, 0, 46, 10}, 0, 0},  // narrower than the pattern: every bar at the left edge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<CardRect> bars = BarcodeBars(c.text, c.rect);
        // The pattern alternates bar and space, starting and ending with a bar, so its odd length
        // n holds (n + 1) / 2 bars.
        ASSERT_EQ(bars.size(), (Code39Pattern(c.text).size() + 1) / 2);
        EXPECT_EQ(bars.front(),
            (CardRect{c.rect.left, c.rect.top, c.rect.left + c.module, c.rect.bottom}));
        EXPECT_EQ(bars.back().right - c.rect.left, c.codeWidth);
        for (const CardRect& bar : bars) {
            const int width = bar.right - bar.left;
            EXPECT_TRUE(width == c.module || width == 3 * c.module) << width;
        }
    }
    // Lowercase letters add no bars, so "a1b2" draws exactly as "12".
    EXPECT_EQ(BarcodeBars("a1b2", kDefaultBarcodeRect), BarcodeBars("12", kDefaultBarcodeRect));
}

TEST(CardDrawing, EmptyTemplatePrintsEveryFieldInItsDefaultRectangle)
{
    const QImage card = Render("");
    QRegion allowed = Pixels(kDefaultBarcodeRect);
    for (const CardLayoutField& field : CardLayout) {
        SCOPED_TRACE(field.number);
        // InkBounds is searched only within the field's own rectangle.
        const QRect ink = InkBounds(card, Pixels(field.rect));
        ASSERT_FALSE(ink.isEmpty());
        // Left-aligned on the top line: the ink starts at the left edge, within the side bearing.
        EXPECT_LT(ink.left() - Pixels(field.rect).left(), 6);
        allowed += Pixels(field.rect);
    }
    // Everything outside the fields and the barcode must stay blank, checked rectangle by
    // rectangle over the region's difference.
    for (const QRect& outside : (QRegion(card.rect()) - allowed))
        EXPECT_TRUE(InkBounds(card, outside).isEmpty());
    // The barcode spans its rectangle but for the left-over units.
    const QRect bars = InkBounds(card, Pixels(kDefaultBarcodeRect));
    // The right edge falls 278 short of 12000, the left-over units of the serial case above.
    EXPECT_EQ(bars, Pixels({4000, 28000, 12000 - 278, 28700}));
}

TEST(CardDrawing, HiddenFieldLeavesItsRectangleBlankOnly)
{
    const QImage card = Render("[Field9]\nHide=1\n");
    // CardLayout is indexed by field number minus one, so [8] is field 9, and fields 20 and 10
    // still carry ink.
    EXPECT_TRUE(InkBounds(card, Pixels(CardLayout[8].rect)).isEmpty());
    EXPECT_FALSE(InkBounds(card, Pixels(CardLayout[19].rect)).isEmpty());
    EXPECT_FALSE(InkBounds(card, Pixels(CardLayout[9].rect)).isEmpty());
}

TEST(CardDrawing, OffsetsMoveEveryFieldAndTheBarcode)
{
    const QImage plain = Render("");
    const QImage moved = Render("[常规]\nOffsetX=100\nOffsetY=200\n");
    // 1 mm and 2 mm at 300 dpi.
    const QPoint shift(12, 24);
    for (const CardLayoutField& field : CardLayout) {
        SCOPED_TRACE(field.number);
        const QRect before = InkBounds(plain, Pixels(field.rect));
        const QRect after =
            InkBounds(moved, Pixels(field.rect).translated(shift).adjusted(-1, -1, 1, 1));
        EXPECT_LE((after.topLeft() - before.topLeft() - shift).manhattanLength(), 2);
        EXPECT_LE((after.size() - before.size()).width(), 1);
    }
    const QRect barsBefore = InkBounds(plain, Pixels(kDefaultBarcodeRect));
    const QRect barsAfter =
        InkBounds(moved, Pixels(kDefaultBarcodeRect).translated(shift).adjusted(-1, -1, 1, 1));
    EXPECT_LE((barsAfter.topLeft() - barsBefore.topLeft() - shift).manhattanLength(), 2);
}

TEST(CardDrawing, MultiLineWordBreakWrapsInsideTheField)
{
    const std::string longName = "Tavrix Customer With A Rather Long Company Name";
    const RowValues rows = Rows({{ROW_COMPANY, longName}});
    // Field 18 moved to an empty part of the card, 52 mm wide with room for the wrapped lines.
    const CardRect area{1000, 8000, 6200, 11000};
    const std::string section = "[Field18]\nLeft=1000\nTop=8000\nRight=6200\nBottom=11000\n";
    const QRect wrapped =
        InkBounds(Render(section + "MultiLine=1\nWordBreak=1\n", rows), Pixels(area));
    const QRect single = InkBounds(Render(section, rows), Pixels(area));
    // 4 mm at 300 dpi is about 47 pixels, so more than 77 means a second line below the first.
    EXPECT_GT(wrapped.height(), 47 + 30);  // two 4 mm lines or more
    EXPECT_LT(single.height(), 47);
    // Without MultiLine the single line runs to the rectangle's right edge and is cut there.
    EXPECT_EQ(single.right(), Pixels(area).right());  // cut at the edge
    EXPECT_TRUE(Pixels(area).contains(wrapped));
}

TEST(CardFile, PngBarcodeReadsBackAsTheSerialNumber)
{
    const std::string path = TempPath("card.png");
    ASSERT_TRUE(WriteCardFile(path, Profile::Parse(""), SampleRows()).ok);
    const std::string decoded =
        ReadCommand("zbarimg --quiet --raw -Scode39.enable '" + path + "' 2>/dev/null");
    EXPECT_EQ(decoded, kSerial + "\n");
    QImage image(QString::fromStdString(path));
    // A4 at 300 dpi: 210 / 25.4 × 300 ≈ 2480 and 297 / 25.4 × 300 ≈ 3508 pixels.
    EXPECT_EQ(image.size(), QSize(2480, 3508));
    std::filesystem::remove(path);
}

// One word of `pdftotext -bbox` output, in points from the page's top-left corner.
struct PdfWord {
    std::string text;
    double xMin, yMin, xMax, yMax;
};

std::vector<PdfWord> PdfWords(const std::string& path)
{
    const std::string html = ReadCommand("pdftotext -bbox '" + path + "' - 2>/dev/null");
    // Attributes must appear in the order xMin, yMin, xMax, yMax. Group 5 is the word's text,
    // stored first in PdfWord.
    const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word);
         it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
            std::stod((*it)[4])});
    return words;
}

// Whether a word lies inside a template rectangle (hundredths of a millimetre), give or take
// the glyph boxes poppler reports.
bool Inside(const PdfWord& w, const CardRect& r)
{
    // 2540 hundredths of a millimetre make one inch of 72 points, and one point of slack is
    // allowed on every side.
    const auto pt = [](int himetric) { return himetric * 72.0 / 2540.0; };
    const double slack = 1.0;
    return w.xMin >= pt(r.left) - slack && w.xMax <= pt(r.right) + slack &&
        w.yMin >= pt(r.top) - slack && w.yMax <= pt(r.bottom) + slack;
}

TEST(CardFile, PdfIsOnePageNamedRegCardWithTextsInTheirFields)
{
    const std::string path = TempPath("card.pdf");
    const Profile cardTemplate =
        Profile::Parse("[常规]\nAddress=21\nOffsetY=200\n[Field5]\nHide=1\n");
    ASSERT_TRUE(WriteCardFile(path, cardTemplate, SampleRows()).ok);

    const std::string info = ReadCommand("pdfinfo '" + path + "' 2>/dev/null");
    EXPECT_TRUE(std::regex_search(info, std::regex("Title: +RegCard\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;

    const auto moved = [](CardRect r) {
        return CardRect{r.left, r.top + 200, r.right, r.bottom + 200};
    };
    std::multimap<std::string, PdfWord> words;
    for (const PdfWord& w : PdfWords(path))
        words.emplace(w.text, w);
    const auto expectIn = [&](const std::string& text, int field) {
        SCOPED_TRACE(text);
        auto [first, last] = words.equal_range(text);
        bool found = false;
        // A text passes if any of its occurrences lies in the field; the serial is printed twice
        // and the sale date may be.
        for (auto it = first; it != last; ++it)
            found |= Inside(it->second, moved(CardLayout[size_t(field - 1)].rect));
        EXPECT_TRUE(found) << "field " << field;
    };
    expectIn(kSerial, 4);
    expectIn(kSerial, 15);
    expectIn("公司", 7);
    // pdftotext splits on spaces, so the city word keeps its trailing comma.
    expectIn("BJ,", 9);  // "Address" 21: city, then country
    expectIn("CN", 20);
    expectIn("010", 10);
    expectIn("011", 21);
    expectIn("365", 14);
    // The sale date is printed once, in field 16.
    EXPECT_EQ(words.count("2004/3/5"), 1u);  // field 5 hidden, field 16 shown
    std::filesystem::remove(path);
}

TEST(CardFile, UnknownExtensionIsRefused)
{
    const CardFileResult result =
        WriteCardFile(TempPath("card.txt"), Profile::Parse(""), SampleRows());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(".pdf or .png"), std::string::npos);
    // A .png name is accepted, so this write fails on the missing folder.
    EXPECT_FALSE(
        WriteCardFile("/nonexistent-folder/card.png", Profile::Parse(""), SampleRows()).ok);
}

}  // namespace
}  // namespace card
