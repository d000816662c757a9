// Printing through the real window: Print shows the print dialog, and with a PDF file chosen
// there the file holds the card with what the user typed into the customer rows.
#include "main_window_fixture.h"
#include "pending_hand_over.h"

#include "app/resource_ids.h"
#include "present/key_grid.h"
#include "present/key_rows.h"
#include "keyfile/key_file.h"
#include "platform/replace_file.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>

#include <cerrno>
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

class MainWindowPrintTest : public MainWindowTest {
protected:
    struct SeenBox {
        std::string title, text, details;
    };

    // Runs the command; the message box it shows (an empty title when it shows none).
    static SeenBox BoxOf(CMainDialog& window, int command)
    {
        SeenBox seen;
        AnswerModal<QMessageBox>([&] { window.SendCommand(command); },
            [&](QMessageBox& box) {
                seen = {box.windowTitle().toStdString(), box.text().toStdString(),
                    box.detailedText().toStdString()};
                box.accept();
            });
        return seen;
    }
};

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

// A failed floppy copy says why in the system's words, and its details say where it tried to
// write.
TEST_F(MainWindowPrintTest, AFailedFloppyCopyNamesTheFloppyFolderAndTheFile)
{
    InstallCardTemplate();
    auto window = OpenWindow(Sample("full-tree.key"));
    const std::string missing = Path("no-floppy");
    setenv("CLAVORA_FLOPPY", missing.c_str(), 1);
    const SeenBox box = BoxOf(*window, IDC_COPY_TO_FLOPPY);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text, SystemMessage(ENOENT));
    EXPECT_NE(box.details.find(missing), std::string::npos) << box.details;
    EXPECT_NE(box.details.find("full-tree.key"), std::string::npos) << box.details;
}

// When the temporary copy cannot be made, the floppy copy and Refresh say which file and why,
// rather than a bare "no such file" or nothing at all.
TEST_F(MainWindowPrintTest, WithoutTheTemporaryCopyTheFloppyCopyAndRefreshSayWhy)
{
    InstallCardTemplate();
    auto window = OpenWindow(Sample("legacy.key"));
    // The cache folder's place is taken by a file: no copy can be made there.
    const std::string cache = Path("blocked-cache");
    WriteFile("blocked-cache/clavora", "not a folder");
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    window->OpenKeyFile(Sample("full-tree.key"));
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Sample("full-tree.key"));

    for (int command : {IDC_COPY_TO_FLOPPY, IDC_REFRESH}) {
        SCOPED_TRACE(command);
        const SeenBox box = BoxOf(*window, command);
        EXPECT_NE(box.text.find(KeyTempCopyPath()), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(SystemMessage(ENOTDIR)), std::string::npos) << box.text;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("floppy/full-tree.key")));
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Sample("full-tree.key"));
}

// A second start's key that comes while the print dialog is open waits until the card is printed
// and the key copied: both are of the key the user chose to print.
TEST_F(MainWindowPrintTest, AKeyHandedOverWhileThePrintDialogIsOpenWaitsForTheCardAndTheCopy)
{
    InstallCardTemplate();
    const std::string shown = Sample("full-tree.key");
    const std::string handed = Sample("legacy.key");
    auto window = OpenWindow(shown);
    const std::string serial = GetRowValue(window->Grid(), ROW_SERIAL);
    SingleInstance instance;
    ASSERT_EQ(instance.Start(""), SingleInstance::Role::First);
    instance.Serve([&window](const std::string& path) { window->OpenKeyFile(path); });
    PendingHandOver second;
    EXPECT_EQ(window->IsButtonChecked(IDC_COPY_AFTER_PRINT), 1);

    const std::string pdf = Path("card.pdf");
    ASSERT_TRUE(AnswerModal<QPrintDialog>([&] { window->SendCommand(IDC_PRINT); },
        [&](QPrintDialog& dialog) {
            second.Send(handed);
            PendingHandOver::PumpEvents(300);
            PrintToPdf(dialog, pdf);
        }));
    const std::string text = CommandOutput("pdftotext '" + pdf + "' -");
    EXPECT_NE(text.find(serial), std::string::npos) << text;
    EXPECT_TRUE(ReadFile(Path("floppy/full-tree.key")) == ReadFile(shown))
        << "the floppy copy is not the printed key";

    EXPECT_TRUE(second.WaitForAnswer());
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), handed);
}

}  // namespace
