// DeviceContext drawing on screen surfaces: GDI's exclusive fills and line ends, one-pixel lines
// and edges on whole logical pixels at device pixel ratios 1 and 2, clip boxes, and memory
// contexts copied pixel for pixel.
#include "platform/device_context.h"

#include "platform/system_metrics.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Compared against At's result, which turns the image pixel back into a COLORREF with Rgb.
constexpr COLORREF WHITE = Rgb(255, 255, 255);
constexpr COLORREF RED = Rgb(255, 0, 0);
constexpr COLORREF BLUE = Rgb(0, 0, 255);

// A white image of width × height logical pixels at a device pixel ratio, with a context on it.
class Canvas {
public:
    // The image holds width × ratio by height × ratio device pixels; with its device pixel ratio
    // set, the painter draws in logical pixels.
    Canvas(int width, int height, int ratio)
        : image_(width * ratio, height * ratio, QImage::Format_RGB32), ratio_(ratio)
    {
        image_.setDevicePixelRatio(ratio);
        image_.fill(Qt::white);
        painter_ = std::make_unique<QPainter>(&image_);
        dc_ = std::make_unique<DeviceContext>(*painter_);
    }
    DeviceContext& dc() { return *dc_; }
    QPainter& painter() { return *painter_; }
    // The colour of logical pixel (x, y); every device pixel of it must agree.
    COLORREF At(int x, int y)
    {
        Finish();
        // Logical pixel (x, y) starts at device pixel (x × ratio, y × ratio); at ratio 2 each
        // logical pixel is a 2 × 2 block that must be one colour.
        const QRgb first = image_.pixel(x * ratio_, y * ratio_);
        for (int dy = 0; dy < ratio_; ++dy)
            for (int dx = 0; dx < ratio_; ++dx)
                if (image_.pixel(x * ratio_ + dx, y * ratio_ + dy) != first)
                    return 0xFFFFFFFF;  // a logical pixel split between colours: blurred
        return Rgb(uint8_t(qRed(first)), uint8_t(qGreen(first)), uint8_t(qBlue(first)));
    }

private:
    void Finish()
    {
        // The context is destroyed before the painter it was built on, and the painter is ended so
        // the image can be read.
        dc_.reset();
        if (painter_)
            painter_->end();
        painter_.reset();
    }
    // Members are destroyed in reverse order, so a Canvas never read by At still drops dc_, then
    // painter_, before image_.
    QImage image_;
    int ratio_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<DeviceContext> dc_;
};

// The parameter is the device pixel ratio; every drawing test runs at 1 and 2.
class DeviceDrawing : public testing::TestWithParam<int> { };

TEST_P(DeviceDrawing, FillsExcludeRightAndBottomAndLinesStopBeforeTheirEnd)
{
    Canvas canvas(20, 20, GetParam());
    DeviceContext& dc = canvas.dc();
    // Rect{2, 2, 5, 4} fills x 2 to 4 and y 2 to 3: the right column 5 and the bottom row 4 stay
    // white.
    dc.FillRect(Rect{2, 2, 5, 4}, RED);
    dc.SelectPen(LogPen{PS_SOLID, 0, BLUE});
    dc.MoveTo(10, 1);
    dc.LineTo(15, 1);  // rightward: 10 … 14
    dc.LineTo(15, 6);  // downward from (15, 1): 1 … 5
    dc.MoveTo(12, 10);
    dc.LineTo(8, 10);  // leftward: 12 … 9
    // A null pen must still move the current position but mark nothing.
    dc.SelectPen(LogPen{PS_NULL, 0, 0});
    dc.MoveTo(0, 15);
    dc.LineTo(10, 15);  // the null pen draws nothing

    EXPECT_EQ(canvas.At(2, 2), RED);
    EXPECT_EQ(canvas.At(4, 3), RED);
    EXPECT_EQ(canvas.At(5, 3), WHITE);
    EXPECT_EQ(canvas.At(4, 4), WHITE);
    EXPECT_EQ(canvas.At(10, 1), BLUE);
    EXPECT_EQ(canvas.At(14, 1), BLUE);
    EXPECT_EQ(canvas.At(15, 1), BLUE) << "the vertical run starts at the corner";
    EXPECT_EQ(canvas.At(15, 5), BLUE);
    EXPECT_EQ(canvas.At(15, 6), WHITE);
    EXPECT_EQ(canvas.At(10, 2), WHITE) << "one pixel wide";
    EXPECT_EQ(canvas.At(12, 10), BLUE);
    EXPECT_EQ(canvas.At(9, 10), BLUE);
    EXPECT_EQ(canvas.At(8, 10), WHITE);
    EXPECT_EQ(canvas.At(5, 15), WHITE);
}

TEST_P(DeviceDrawing, RectangleOutlineCoversWholePixelsInsideTheFigure)
{
    Canvas canvas(20, 20, GetParam());
    DeviceContext& dc = canvas.dc();
    dc.SelectPen(LogPen{PS_SOLID, 0, RED});
    dc.SelectBrush(LogBrush{BS_NULL, 0});
    // Rectangle(3, 3, 10, 8) outlines x 3 to 9 and y 3 to 7, one pixel inside the right and bottom
    // bounds.
    dc.Rectangle(3, 3, 10, 8);
    EXPECT_EQ(canvas.At(3, 3), RED);
    EXPECT_EQ(canvas.At(9, 7), RED);
    EXPECT_EQ(canvas.At(6, 3), RED);
    EXPECT_EQ(canvas.At(9, 5), RED);
    EXPECT_EQ(canvas.At(10, 7), WHITE);
    EXPECT_EQ(canvas.At(6, 8), WHITE);
    EXPECT_EQ(canvas.At(5, 5), WHITE) << "the null brush leaves the inside alone";
}

TEST_P(DeviceDrawing, SunkenAndRaisedEdgesUseTheSystemColours)
{
    Canvas canvas(30, 20, GetParam());
    DeviceContext& dc = canvas.dc();
    // For a sunken inner border, the top and left take the dark shadow and the right and bottom
    // the light colour. The edge spans x 2 to 11 and y 2 to 9.
    dc.DrawEdge(Rect{2, 2, 12, 10}, BDR_SUNKENINNER, BF_RECT);
    EXPECT_EQ(canvas.At(2, 2), SysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.At(6, 2), SysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.At(2, 6), SysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.At(11, 6), SysColor(COLOR_3DLIGHT));
    EXPECT_EQ(canvas.At(6, 9), SysColor(COLOR_3DLIGHT));
    EXPECT_EQ(canvas.At(11, 2), SysColor(COLOR_3DLIGHT)) << "the right side takes the corner";
    EXPECT_EQ(canvas.At(5, 5), WHITE);
    EXPECT_EQ(canvas.At(12, 6), WHITE);

    Canvas raised(30, 20, GetParam());
    // The outer border lies on row 2 and the inner one on row 3; BF_TOP leaves the other three
    // sides undrawn.
    raised.dc().DrawEdge(Rect{2, 2, 12, 10}, BDR_RAISEDOUTER | BDR_RAISEDINNER, BF_TOP);
    EXPECT_EQ(raised.At(5, 2), SysColor(COLOR_3DLIGHT));
    EXPECT_EQ(raised.At(5, 3), SysColor(COLOR_BTNHIGHLIGHT)) << "the inner border one pixel in";
    EXPECT_EQ(raised.At(5, 4), WHITE);
    EXPECT_EQ(raised.At(2, 6), WHITE) << "only the sides asked for";
}

TEST_P(DeviceDrawing, ClipBoxIsThePainterClipWithinTheSurface)
{
    Canvas canvas(40, 30, GetParam());
    EXPECT_EQ(canvas.dc().GetClipBox(), (Rect{0, 0, 40, 30}));
    // QRect(5, 6, 10, 100) reaches y 106; cut to the 40 × 30 surface, it gives {5, 6, 15, 30} as
    // left, top, right, bottom.
    canvas.painter().setClipRect(QRect(5, 6, 10, 100));
    EXPECT_EQ(canvas.dc().GetClipBox(), (Rect{5, 6, 15, 30}));
    // A measuring-only context has no surface, so its clip box is the empty rectangle.
    EXPECT_EQ(DeviceContext::ForMeasuring()->GetClipBox(), Rect{});
}

TEST_P(DeviceDrawing, MemoryContextDrawsInTheTargetsCoordinatesAndCopiesPixelForPixel)
{
    Canvas canvas(40, 30, GetParam());
    const Rect area{10, 5, 30, 25};
    // The memory context covers only the area but takes the target's coordinates, so its clip box
    // is the area itself.
    auto memory = DeviceContext::CreateCompatible(canvas.dc(), area);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->GetClipBox(), area);
    memory->FillRect(Rect{0, 0, 40, 30}, BLUE);  // clipped to the area
    // Covers x 12 to 13 and y 6 to 7, right and bottom excluded.
    memory->FillRect(Rect{12, 6, 14, 8}, RED);
    memory->SelectPen(LogPen{PS_SOLID, 0, RED});
    memory->MoveTo(20, 20);
    // The line ends before its end point: x 20 to 24 on row 20.
    memory->LineTo(25, 20);
    // The source point is the area's top-left corner, so memory pixels land at the same
    // coordinates on the canvas.
    EXPECT_TRUE(canvas.dc().BitBlt(area, *memory, Point{area.left, area.top}));
    EXPECT_FALSE(canvas.dc().BitBlt(area, canvas.dc(), Point{0, 0})) << "not a memory context";
    // A zero-width area, or a context with no surface to match, gives no memory context.
    EXPECT_EQ(DeviceContext::CreateCompatible(canvas.dc(), Rect{5, 5, 5, 9}), nullptr);
    EXPECT_EQ(DeviceContext::CreateCompatible(*DeviceContext::ForMeasuring(), area), nullptr);

    // (9, 10) lies just left of the area and (30, 24) just right of it, so neither is touched by
    // the copy.
    EXPECT_EQ(canvas.At(9, 10), WHITE);
    EXPECT_EQ(canvas.At(10, 5), BLUE);
    EXPECT_EQ(canvas.At(29, 24), BLUE);
    EXPECT_EQ(canvas.At(30, 24), WHITE);
    EXPECT_EQ(canvas.At(12, 6), RED);
    EXPECT_EQ(canvas.At(13, 7), RED);
    EXPECT_EQ(canvas.At(14, 7), BLUE);
    EXPECT_EQ(canvas.At(24, 20), RED);
    EXPECT_EQ(canvas.At(24, 21), BLUE);
}

// The name suffix, x1 or x2, tells which ratio a failing case ran at.
INSTANTIATE_TEST_SUITE_P(PixelRatio, DeviceDrawing, testing::Values(1, 2),
    [](const testing::TestParamInfo<int>& info) { return "x" + std::to_string(info.param); });

}  // namespace
