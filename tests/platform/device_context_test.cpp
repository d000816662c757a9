// DeviceContext: font selection and text measures, measuring-only and over a painter.
#include "platform/device_context.h"

#include "platform/system_metrics.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The height is stored negated. Over a painter, Sans(22) becomes a 22-pixel font, as
// PainterContextSetsThePainterFontAndMeasuresLikeTheScreen checks.
LogFont Sans(int pixels, int32_t weight = FW_NORMAL)
{
    LogFont font;
    font.height = -pixels;
    font.weight = weight;
    font.SetFaceName("Liberation Sans");
    return font;
}

TEST(DeviceContext, SelectFontReturnsTheDescriptionItReplaces)
{
    auto dc = DeviceContext::ForMeasuring();
    ASSERT_NE(dc, nullptr);
    // A fresh measuring context starts with the message font selected.
    EXPECT_EQ(dc->SelectedFont(), MessageFont());
    // SelectFont hands back the description it replaced, so the caller can restore it with a
    // second SelectFont.
    EXPECT_EQ(dc->SelectFont(Sans(14)), MessageFont());
    EXPECT_EQ(dc->SelectFont(Sans(20)), Sans(14));
    EXPECT_EQ(dc->SelectedFont(), Sans(20));
}

TEST(DeviceContext, TextExtentFollowsTextAndFont)
{
    auto dc = DeviceContext::ForMeasuring();
    dc->SelectFont(Sans(14));
    Size empty = dc->GetTextExtent("");
    Size word = dc->GetTextExtent("Licence");
    TextMetrics metrics = dc->GetTextMetrics();
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, metrics.height) << "the height is the cell height even for no text";
    // The cell height is split into ascent and descent with nothing left over.
    EXPECT_EQ(metrics.height, metrics.ascent + metrics.descent);
    EXPECT_GT(word.cx, dc->GetTextExtent("Lic").cx);
    EXPECT_GT(dc->GetTextExtent("许可证").cx, 0) << "UTF-8 text is measured as characters";
    // The test expects the three characters to measure as three times the width of one.
    EXPECT_EQ(dc->GetTextExtent("许可证").cx, dc->GetTextExtent("许").cx * 3);
    EXPECT_GT(metrics.aveCharWidth, 0);
    EXPECT_GE(metrics.maxCharWidth, metrics.aveCharWidth);
    EXPECT_GE(metrics.internalLeading, 0);

    dc->SelectFont(Sans(14, FW_BOLD));
    EXPECT_GT(dc->GetTextExtent("Licence").cx, word.cx);
    EXPECT_EQ(dc->GetTextMetrics().weight, FW_BOLD);
    dc->SelectFont(Sans(28));
    EXPECT_GT(dc->GetTextExtent("Licence").cy, word.cy);
}

TEST(DeviceContext, PainterContextSetsThePainterFontAndMeasuresLikeTheScreen)
{
    QImage image(50, 50, QImage::Format_RGB32);
    QPainter painter(&image);
    DeviceContext dc(painter);
    dc.SelectFont(Sans(22));
    EXPECT_EQ(painter.font().pixelSize(), 22);
    auto screen = DeviceContext::ForMeasuring();
    screen->SelectFont(Sans(22));
    // The same font gives the same extents whether the context is built over a painter or only
    // measures.
    EXPECT_EQ(dc.GetTextExtent("Serial number"), screen->GetTextExtent("Serial number"));
}

}  // namespace
