// A grid on screen for tests: shown in a WindowWidget on the offscreen platform with a client
// area of a chosen size and fixed row heights and column widths, and rendered into images at a
// device pixel ratio through its own paint message.
#pragma once

#include "grid/grid_ctrl.h"
#include "platform/window_widget.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <memory>

// Every row 20 pixels high, every column 50 wide; scroll bars never take client space, so that
// the client area is exactly the size asked for.
class ScreenGrid {
public:
    ScreenGrid(
        int rows, int columns, int fixedRows, int fixedColumns, int width = 200, int height = 100)
        : ScreenGrid(
              std::make_unique<CGridCtrl>(rows, columns, fixedRows, fixedColumns), width, height)
    {
    }
    ScreenGrid(std::unique_ptr<CGridCtrl> made, int width = 200, int height = 100)
        : grid(std::move(made))
    {
        widget = std::make_unique<WindowWidget>(*grid);
        widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        widget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        widget->resize(width, height);
        widget->show();
        QApplication::processEvents();
        for (int row = 0; row < grid->RowTotal(); ++row)
            grid->SetRowHeight(row, 20);
        for (int column = 0; column < grid->ColumnTotal(); ++column)
            grid->SetColumnWidth(column, 50);
    }

    // The picture the paint message makes of the whole client area.
    QImage Render(int ratio = 1) const
    {
        const Rect client = grid->ClientRect();
        QImage image(client.Width() * ratio, client.Height() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::magenta);  // anything the grid leaves unpainted shows
        QPainter painter(&image);
        DeviceContext dc(painter);
        grid->OnPaint(dc);
        return image;
    }

    void ScrollTo(int bar, int position)
    {
        grid->SetScrollInfo(bar, ScrollInfo{0, 0, 0, position}, SIF_POS);
    }
    int Position(int bar) const { return grid->GetScrollInfo(bar).pos; }

    std::unique_ptr<CGridCtrl> grid;
    std::unique_ptr<WindowWidget> widget;
};

// The colour of logical pixel (x, y) of a 1× rendering.
inline COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return Rgb(uint8_t(qRed(pixel)), uint8_t(qGreen(pixel)), uint8_t(qBlue(pixel)));
}
