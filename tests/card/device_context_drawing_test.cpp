// The drawing side of the device context, read back from images: mapping, rectangles, text
// placement by format flags, clipping, backgrounds and saved states.
#include "platform/device_context.h"

#include <gtest/gtest.h>

#include <QImage>

#include "ink.h"
#include "platform/paint_surface.h"

namespace {

// At 254 dpi one device pixel is ten hundredths of a millimetre.
constexpr int kDpi = 254;
constexpr int kPage = 10000;  // 100 mm square: 1000 pixels

LogFont CellFont(int height)
{
    LogFont font;
    font.height = height;
    font.weight = FW_NORMAL;
    font.SetFaceName("Arial");
    return font;
}

TEST(DeviceContextDrawing, HimetricCountsHundredthsOfAMillimetreUpward)
{
    ImageSurface surface(kPage, kPage, kDpi);
    DeviceContext& dc = surface.Context();
    EXPECT_EQ(dc.SetMapMode(MM_HIMETRIC), MM_TEXT);
    EXPECT_EQ(dc.LPtoDP({1000, -2000}), (Point{100, 200}));
    EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_HIMETRIC);
    EXPECT_EQ(dc.LPtoDP({1000, -2000}), (Point{1000, -2000}));
}

TEST(DeviceContextDrawing, RectangleStopsShortOfRightAndBottomDeviceEdges)
{
    for (int mode : {MM_TEXT, MM_HIMETRIC}) {
        SCOPED_TRACE(mode);
        ImageSurface surface(kPage, kPage, kDpi);
        DeviceContext& dc = surface.Context();
        dc.SetMapMode(mode);
        dc.SelectPen({PS_SOLID, 1, Rgb(0, 0, 0)});
        dc.SelectBrush({BS_SOLID, Rgb(0, 0, 0)});
        if (mode == MM_TEXT)
            dc.Rectangle(10, 10, 20, 30);
        else
            dc.Rectangle(100, -100, 200, -300);
        // Zero-width figures leave no mark.
        dc.Rectangle(50, 50, 50, 90);
        const QImage& image = surface.Finish();
        EXPECT_EQ(InkBounds(image), QRect(10, 10, 10, 20));
        EXPECT_EQ(image.pixel(15, 20) & 0xFFFFFF, 0u);  // filled, not only outlined
    }
}

struct Placement {
    uint32_t format;
    int expectedLeft;  // -1: not checked
    int expectedTop;
};

TEST(DeviceContextDrawing, DrawTextPlacesSingleLinesByAlignment)
{
    // A 400 by 100 pixel box; "HH" in a 40-pixel cell is well inside it.
    const Rect box{100, 100, 500, 200};
    ImageSurface probe(kPage, kPage, kDpi);
    probe.Context().SelectFont(CellFont(40));
    Rect measured = box;
    probe.Context().DrawText("HH", measured, DT_CALCRECT | DT_SINGLELINE);
    const int width = measured.right - measured.left;
    const int height = measured.bottom - measured.top;
    EXPECT_EQ(height, 40);

    const Placement cases[] = {
        {DT_LEFT | DT_TOP | DT_SINGLELINE, 100, 100},
        {DT_CENTER | DT_TOP | DT_SINGLELINE, 100 + (400 - width) / 2, 100},
        {DT_RIGHT | DT_TOP | DT_SINGLELINE, 500 - width, 100},
        {DT_LEFT | DT_VCENTER | DT_SINGLELINE, 100, 100 + (100 - 40) / 2},
        {DT_LEFT | DT_BOTTOM | DT_SINGLELINE, 100, 200 - 40},
        // Vertical alignment needs a single line.
        {DT_LEFT | DT_BOTTOM, 100, 100},
        {DT_RIGHT | DT_VCENTER | DT_WORDBREAK, 500 - width, 100},
    };
    const QRect reference = [&] {
        ImageSurface surface(kPage, kPage, kDpi);
        surface.Context().SelectFont(CellFont(40));
        Rect r{0, 0, 400, 100};
        surface.Context().DrawText("HH", r, DT_SINGLELINE);
        return InkBounds(surface.Finish());
    }();
    ASSERT_FALSE(reference.isEmpty());
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.format);
        ImageSurface surface(kPage, kPage, kDpi);
        surface.Context().SelectFont(CellFont(40));
        Rect r = box;
        surface.Context().DrawText("HH", r, c.format);
        // The ink keeps its place inside the text cell; the cell moves with the alignment.
        EXPECT_EQ(InkBounds(surface.Finish()), reference.translated(c.expectedLeft, c.expectedTop));
    }
}

TEST(DeviceContextDrawing, WordBreakWrapsOnlyMultiLineText)
{
    const std::string text = "alpha beta gamma delta epsilon";
    const auto inkHeight = [&](uint32_t format) {
        ImageSurface surface(kPage, kPage, kDpi);
        surface.Context().SelectFont(CellFont(40));
        Rect r{100, 100, 300, 400};
        surface.Context().DrawText(text, r, format);
        const QRect ink = InkBounds(surface.Finish());
        EXPECT_TRUE(QRect(100, 100, 200, 300).contains(ink)) << "clipped to the rectangle";
        return ink.height();
    };
    EXPECT_LT(inkHeight(0), 40);
    EXPECT_LT(inkHeight(DT_SINGLELINE | DT_WORDBREAK), 40);
    EXPECT_GT(inkHeight(DT_WORDBREAK), 80);  // at least three lines
    // Explicit line breaks start new lines without word breaking, but not on a single line.
    ImageSurface surface(kPage, kPage, kDpi);
    surface.Context().SelectFont(CellFont(40));
    Rect r{100, 100, 900, 400};
    EXPECT_EQ(surface.Context().DrawText("one\r\ntwo\nthree", r, DT_CALCRECT), 120);
    r = {100, 100, 900, 400};
    EXPECT_EQ(surface.Context().DrawText("one\r\ntwo\nthree", r, DT_CALCRECT | DT_SINGLELINE), 40);
}

TEST(DeviceContextDrawing, PrefixCharactersUnlessNoPrefix)
{
    const auto render = [](const char* text, uint32_t format) {
        ImageSurface surface(kPage, kPage, kDpi);
        surface.Context().SelectFont(CellFont(40));
        Rect r{100, 100, 900, 200};
        surface.Context().DrawText(text, r, format | DT_SINGLELINE);
        return surface.Finish().copy();
    };
    EXPECT_EQ(render("R&&D", 0), render("R&D", DT_NOPREFIX));
    EXPECT_NE(render("R&D", 0), render("R&D", DT_NOPREFIX));
    // "&D" underlines the D instead of printing the ampersand.
    EXPECT_GT(InkBounds(render("R&D", 0)).bottom(), InkBounds(render("RD", 0)).bottom());
}

TEST(DeviceContextDrawing, BackgroundModeAndSavedStates)
{
    ImageSurface surface(kPage, kPage, kDpi);
    DeviceContext& dc = surface.Context();
    dc.SelectFont(CellFont(40));
    dc.SetTextColor(Rgb(0, 0, 255));
    dc.SetBkColor(Rgb(255, 0, 0));
    const int level = dc.SaveDC();
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.SetTextColor(Rgb(0, 0, 0)), Rgb(0, 0, 255));
    dc.SetMapMode(MM_HIMETRIC);
    Rect transparent{1000, -1000, 9000, -2000};
    dc.DrawText("HH", transparent, DT_SINGLELINE);
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_FALSE(dc.RestoreDC(level));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    Rect opaque{100, 300, 900, 400};
    dc.DrawText("HH", opaque, DT_SINGLELINE);
    const QImage& image = surface.Finish();

    int red = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            red += qRed(p) == 255 && qGreen(p) == 0 && qBlue(p) == 0;
            blue += y >= 300 && qBlue(p) > 200 && qRed(p) < 100;
        }
    EXPECT_GT(red, 100);  // the opaque line's background
    EXPECT_GT(blue, 10);  // its text in the restored colour
    // The transparent line left no background behind it.
    EXPECT_EQ(InkBounds(image, QRect(100, 100, 800, 100)).isEmpty(), false);
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 900; ++x)
            ASSERT_NE(image.pixel(x, y) & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
