// The print dialog on QPrintDialog.
#include "platform/print_dialog.h"

#include "platform/ui_work.h"
#include "platform/window.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

std::unique_ptr<PrinterSurface> ShowPrintDialog(Window* owner, const std::string& documentName)
{
    UiWorkScope work;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QString::fromStdString(documentName));
    {
        QPrintDialog dialog(printer.get(), owner ? owner->Widget() : nullptr);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile);
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
    }
    // A printer's origin is the corner of its printable area, as on Windows; a PDF page has no
    // unprintable edge, so its origin is the paper's corner, as in the inspector's PDF cards.
    if (printer->outputFormat() == QPrinter::PdfFormat)
        printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return std::make_unique<PrinterSurface>(std::move(printer));
}
