// Printer, PDF and image surfaces on Qt.
#include "platform/paint_surface.h"

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cmath>

PrinterSurface::PrinterSurface(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) { }

// A document still open when the surface goes is ended here, so the job or file is finished.
PrinterSurface::~PrinterSurface()
{
    if (painter_)
        EndDoc();
}

std::unique_ptr<PrinterSurface> PrinterSurface::ForPdfFile(const std::string& path)
{
    // The PDF is high resolution, A4 and without margins, so the page starts at the paper's edge.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(path));
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return std::make_unique<PrinterSurface>(std::move(printer));
}

bool PrinterSurface::StartDoc(const std::string& documentName)
{
    // A second StartDoc while a document is open is refused.
    if (painter_)
        return false;
    printer_->setDocName(QString::fromStdString(documentName));
    painter_ = std::make_unique<QPainter>();
    // Beginning to paint opens the job and its first page.
    if (!painter_->begin(printer_.get())) {
        // Dropping the failed painter lets later calls report false and allows StartDoc to be
        // tried again.
        painter_.reset();
        return false;
    }
    context_ = std::make_unique<DeviceContext>(*painter_);
    // Because begin already opened the first page, StartPage asks for a new page only after an
    // EndPage. For example, after StartPage, EndPage and StartPage, pagesEnded_ is 1 and newPage
    // runs.
    pagesEnded_ = 0;
    return true;
}

bool PrinterSurface::StartPage()
{
    if (!painter_)
        return false;
    return pagesEnded_ == 0 || printer_->newPage();
}

bool PrinterSurface::EndPage()
{
    if (!painter_)
        return false;
    ++pagesEnded_;
    return true;
}

bool PrinterSurface::EndDoc()
{
    if (!painter_)
        return false;
    // The context is released before the painter ends, since it was built over that painter.
    context_.reset();
    bool finished = painter_->end();
    painter_.reset();
    return finished;
}

DeviceContext* PrinterSurface::Context() { return context_.get(); }

ImageSurface::ImageSurface(int widthHimetric, int heightHimetric, int dpi)
{
    // HIMETRIC is converted to pixels at the given DPI: 21000 at 300 dpi gives lround(2480.3) =
    // 2480.
    const auto pixels = [dpi](int himetric) { return int(std::lround(himetric * dpi / 2540.0)); };
    image_ = std::make_unique<QImage>(
        pixels(widthHimetric), pixels(heightHimetric), QImage::Format_RGB32);
    // The DPI is recorded in the image as dots per metre, for example 300 dpi becomes 11811.
    const int dotsPerMetre = int(std::lround(dpi / 0.0254));
    image_->setDotsPerMeterX(dotsPerMetre);
    image_->setDotsPerMeterY(dotsPerMetre);
    // The image is filled white before painting, so unpainted areas come out white rather than
    // undefined.
    image_->fill(Qt::white);
    painter_ = std::make_unique<QPainter>(image_.get());
    context_ = std::make_unique<DeviceContext>(*painter_);
}

ImageSurface::~ImageSurface() = default;

DeviceContext& ImageSurface::Context() { return *context_; }

const QImage& ImageSurface::Finish()
{
    context_.reset();
    // The painter_ check lets Finish run more than once; SavePng calls Finish too.
    if (painter_)
        painter_->end();
    painter_.reset();
    return *image_;
}

bool ImageSurface::SavePng(const std::string& path)
{
    return Finish().save(QString::fromStdString(path), "PNG");
}
