// Printing through the real window: Print shows the print dialog, and with a PDF file chosen
// there the file holds the card with what the user typed into the customer rows.
#include "main_window_fixture.h"

#include "app/resource_ids.h"
#include "present/key_grid.h"
#include "present/key_rows.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>

#include <cstdio>
#include <regex>

namespace {

std::string CommandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// Chooses printing to a PDF file in Qt's print dialog, as a user does: the PDF entry of the
// printer list and a file name.
void PrintToPdf(QPrintDialog& dialog, const std::string& path)
{
    auto* printers = dialog.findChild<QComboBox*>("printers");
    ASSERT_NE(printers, nullptr);
    const int pdf = printers->findText("PDF", Qt::MatchContains);
    ASSERT_GE(pdf, 0);
    printers->setCurrentIndex(pdf);
    auto* file = dialog.findChild<QLineEdit*>("filename");
    ASSERT_NE(file, nullptr);
    file->setText(QString::fromStdString(path));
    dialog.accept();
}

class MainWindowPrintTest : public MainWindowTest { };

TEST_F(MainWindowPrintTest, PrintWritesTheCardWithTypedInDetailsToAPdfFile)
{
    InstallCardTemplate();
    auto window = OpenWindow(Sample("full-tree.key"));
    static_cast<QAbstractButton*>(window->ItemWidget(IDC_ENABLE))->click();
    ASSERT_TRUE(window->Grid().SetCellText(ROW_COMPANY - ROW_GENERAL, 1, "Typed Company Ltd"));
    window->CheckButton(IDC_COPY_AFTER_PRINT, 0);

    const std::string pdf = Path("card.pdf");
    const bool printed = AnswerModal<QPrintDialog>([&] { window->SendCommand(IDC_PRINT); },
        [&](QPrintDialog& dialog) { PrintToPdf(dialog, pdf); });
    ASSERT_TRUE(printed);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
    EXPECT_TRUE(std::regex_search(info, std::regex("\nPages: +1\n"))) << info;
    EXPECT_NE(info.find("RegCard"), std::string::npos) << info;
    const std::string text = CommandOutput("pdftotext '" + pdf + "' -");
    EXPECT_NE(text.find("Typed Company Ltd"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(Path("floppy/full-tree.key")));
}

TEST_F(MainWindowPrintTest, CancellingThePrintDialogPrintsNothingAndCopyAfterPrintStillCopies)
{
    InstallCardTemplate();
    auto window = OpenWindow(Sample("full-tree.key"));
    EXPECT_EQ(window->IsButtonChecked(IDC_COPY_AFTER_PRINT), 1);
    const bool asked = AnswerModal<QPrintDialog>(
        [&] { window->SendCommand(IDC_PRINT); }, [](QPrintDialog& dialog) { dialog.reject(); });
    EXPECT_TRUE(asked);
    EXPECT_EQ(ReadFile(Path("floppy/full-tree.key")), ReadFile(Sample("full-tree.key")));
}

}  // namespace
