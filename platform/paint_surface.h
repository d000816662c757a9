// Surfaces to draw pages on through a DeviceContext: a printer — a real one from the print dialog
// or a PDF file — driven like a GDI print job, and an image at a given resolution.
#pragma once

#include "platform/device_context.h"

#include <memory>
#include <string>

class QImage;
class QPainter;
class QPrinter;

// A print job: StartDoc, then StartPage / EndPage around each page, then EndDoc. The context
// exists from StartDoc to EndDoc; its origin is the top-left corner of the printable area.
class PrinterSurface {
public:
    explicit PrinterSurface(std::unique_ptr<QPrinter> printer);
    // A4 paper whose printable area is the whole page, written to a PDF file.
    static std::unique_ptr<PrinterSurface> ForPdfFile(const std::string& path);
    ~PrinterSurface();
    PrinterSurface(const PrinterSurface&) = delete;
    PrinterSurface& operator=(const PrinterSurface&) = delete;

    // The document name is the job's name in the printer queue and the title of a PDF file.
    bool StartDoc(const std::string& documentName);
    bool StartPage();
    bool EndPage();
    // Finishes the job; false when the printer or the file did not take it.
    bool EndDoc();
    DeviceContext* Context();

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<DeviceContext> context_;
    int pagesEnded_ = 0;
};

// A white page of widthHimetric by heightHimetric hundredths of a millimetre at dpi.
class ImageSurface {
public:
    ImageSurface(int widthHimetric, int heightHimetric, int dpi);
    ~ImageSurface();
    ImageSurface(const ImageSurface&) = delete;
    ImageSurface& operator=(const ImageSurface&) = delete;

    DeviceContext& Context();
    // Ends drawing; the context is gone afterwards.
    const QImage& Finish();
    bool SavePng(const std::string& path);

private:
    std::unique_ptr<QImage> image_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<DeviceContext> context_;
};
