// The main window's behaviour through the real window: the enabling rules in each state, Enter
// and Esc, the failure box with its details, the editable customer rows, the shortcuts and file
// drops.
#include "main_window_fixture.h"

#include "app/resource_ids.h"
#include "app/status_box.h"
#include "clavora_version.h"
#include "keyfile/key_file.h"
#include "platform/list_view.h"
#include "present/key_grid.h"
#include "present/key_rows.h"
#include "present/string_table.h"

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

namespace {

// What the buttons of the card and the folder show in one state of the window.
struct ButtonState {
    // Each flag is one expectation in ButtonsFollowTheStateOfTheWindow: "Shown" is compared with
    // IsItemVisible, "Enabled" with IsItemEnabled and "Checked" with IsButtonChecked. The case
    // table fills these fields by position, so adding or moving a field shifts every row of that
    // table.
    bool printShown, printEnabled;
    bool copyEnabled;
    bool copyAfterShown, copyAfterEnabled, copyAfterChecked;
    bool enableShown;
    // One value covers both buttons: the state test expects IDC_NEXT and IDC_PREVIOUS to be
    // enabled or disabled together.
    bool stepEnabled;  // next and previous
};

// One row of the state table: name labels the SCOPED_TRACE, cardTemplate decides whether the
// sample template is installed before the window opens, reach drives the window into the state,
// and expected holds the buttons that state must show.
struct StateCase {
    const char* name;
    bool cardTemplate;
    // Called on a window opened with no command-line path, so every state is reached from an empty
    // window.
    std::function<void(CMainDialog&)> reach;
    ButtonState expected;
};

// Sends a key press only, with no release, straight to target through sendEvent. It bypasses the
// focus and is handled before the call returns.
void PressEnter(QWidget* target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Adds one helper that captures what a refused key's message box shows, together with the window
// behind it at that moment.
class MainWindowBehaviourTest : public MainWindowTest {
protected:
    // The failure box's text, its details and whether they are unfolded, for showing path.
    struct SeenBox {
        std::string text, details;
        // Starts true so that, if no box opened, the test's check that the details are folded away
        // still fails.
        bool detailsUnfolded = true;
        // What the panes and the product list show behind the box while it is open.
        std::string licenceBehind, supportBehind;
        // Stays -1 when no box opened, so that case differs from an empty product list (0).
        int productsBehind = -1;
    };
    // Runs ShowKeyFile under AnswerModal. The answer reads the box and the window's panes while
    // the box's modal loop is still running, then accepts it. The result therefore shows the
    // window as it stood while the box was open, not after it closed.
    SeenBox ShowRefusedKey(CMainDialog& window, const std::string& path)
    {
        SeenBox seen;
        const bool shown = AnswerModal<QMessageBox>([&] { window.ShowKeyFile(path); },
            [&](QMessageBox& box) {
                seen.text = box.text().toStdString();
                seen.details = box.detailedText().toStdString();
                // QMessageBox keeps its detailed text in a QTextEdit child that stays hidden until
                // the user unfolds it. No such child counts as folded.
                auto* details = box.findChild<QTextEdit*>();
                seen.detailsUnfolded = details && details->isVisible();
                seen.licenceBehind = window.ItemText(IDC_LICENCE_INFO);
                seen.supportBehind = window.ItemText(IDC_SUPPORT_INFO);
                // ListViewItem is dereferenced without a check, so the products control must
                // exist.
                seen.productsBehind = window.ListViewItem(IDC_PRODUCTS)->ItemCount();
                box.accept();
            });
        // On failure the defaults are returned, so the caller's own checks fail as well.
        EXPECT_TRUE(shown) << "no message box for " << path;
        return seen;
    }
};

TEST_F(MainWindowBehaviourTest, ButtonsFollowTheStateOfTheWindow)
{
    // Values follow ButtonState's order: printShown, printEnabled, copyEnabled, copyAfterShown,
    // copyAfterEnabled, copyAfterChecked, enableShown, stepEnabled. For example, "key from the
    // floppy" keeps Print enabled but disables the floppy copy and leaves copy-after-print
    // unchecked. "no card template" hides Print, copy-after-print and the enable box.
    const StateCase cases[] = {
        {"no key", true, [](CMainDialog&) {}, {true, false, false, true, false, true, true, false}},
        {"key shown", true,
            [this](CMainDialog& window) { window.OpenKeyFile(Sample("full-tree.key")); },
            {true, true, true, true, true, true, true, true}},
        {"read failure after a key", true,
            [this](CMainDialog& window) {
                window.OpenKeyFile(Sample("full-tree.key"));
                // The refusal box is accepted. The expected row then disables Print and the copy
                // but keeps Next and Previous enabled.
                AnswerModal<QMessageBox>(
                    [&] { window.ShowKeyFile(Sample("damaged-checksum.key")); },
                    [](QMessageBox& box) { box.accept(); });
            },
            {true, false, false, true, false, true, true, true}},
        {"key from the floppy", true,
            [this](CMainDialog& window) {
                // The key is copied into the private world's floppy folder, so the window opens it
                // as a key from the floppy.
                std::filesystem::copy_file(Sample("full-tree.key"), Path("floppy/a.key"));
                window.OpenKeyFile(Path("floppy/a.key"));
            },
            {true, true, false, true, false, false, true, false}},
        {"no card template", false,
            [this](CMainDialog& window) { window.OpenKeyFile(Sample("full-tree.key")); },
            {false, false, false, false, false, false, false, true}},
    };
    // Each case gets its own window, opened after the template has been set up for that case.
    for (const StateCase& state : cases) {
        SCOPED_TRACE(state.name);
        // The file is removed before each case because earlier iterations installed it. Without
        // this step, "no card template" would still find a template. A missing file makes remove
        // return false without throwing.
        std::filesystem::remove(Path("config/clavora/Clavora.cdl"));
        if (state.cardTemplate)
            InstallCardTemplate();
        auto window = OpenWindow();
        // Whether a template is present is decided when the window opens, before reach runs.
        EXPECT_EQ(window->CardTemplatePresent(), state.cardTemplate);
        state.reach(*window);
        const ButtonState& want = state.expected;
        EXPECT_EQ(window->IsItemVisible(IDC_PRINT), want.printShown);
        EXPECT_EQ(window->IsItemEnabled(IDC_PRINT), want.printEnabled);
        // Some checks are the same in every case: the floppy-copy button stays visible, the enable
        // box stays enabled and Refresh stays enabled.
        EXPECT_TRUE(window->IsItemVisible(IDC_COPY_TO_FLOPPY));
        EXPECT_EQ(window->IsItemEnabled(IDC_COPY_TO_FLOPPY), want.copyEnabled);
        EXPECT_EQ(window->IsItemVisible(IDC_COPY_AFTER_PRINT), want.copyAfterShown);
        EXPECT_EQ(window->IsItemEnabled(IDC_COPY_AFTER_PRINT), want.copyAfterEnabled);
        // IsButtonChecked returns an int, so the bool is mapped to 1 or 0.
        EXPECT_EQ(window->IsButtonChecked(IDC_COPY_AFTER_PRINT), want.copyAfterChecked ? 1 : 0);
        EXPECT_EQ(window->IsItemVisible(IDC_ENABLE), want.enableShown);
        EXPECT_EQ(window->IsItemEnabled(IDC_ENABLE), true);
        EXPECT_EQ(window->IsItemEnabled(IDC_NEXT), want.stepEnabled);
        EXPECT_EQ(window->IsItemEnabled(IDC_PREVIOUS), want.stepEnabled);
        EXPECT_TRUE(window->IsItemEnabled(IDC_REFRESH));
    }
}

// Most values are compared with window->View(), so the test checks that the window's view data
// reaches the controls rather than working the values out again.
TEST_F(MainWindowBehaviourTest, AKeyFillsEveryView)
{
    InstallCardTemplate();
    auto window = OpenWindow(Sample("full-tree.key"));
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Sample("full-tree.key"));
    EXPECT_EQ(GetRowValue(window->Grid(), ROW_SERIAL), "0038-0A1B2C-0000C3D4");
    // The full-tree sample fills 42 grid rows.
    EXPECT_EQ(window->Grid().RowTotal(), 42);
    ListView* products = window->ListViewItem(IDC_PRODUCTS);
    ASSERT_NE(products, nullptr);
    EXPECT_EQ(products->ColumnTitle(1), "名称");
    EXPECT_EQ(products->ColumnWidth(1), 250);
    EXPECT_EQ(products->ItemCount(), int(window->View().products.size()));
    EXPECT_EQ(products->ItemText(0, 1), window->View().products.at(0)[1]);
    EXPECT_EQ(products->GetExtendedStyle() & LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    EXPECT_EQ(window->ListViewItem(IDC_LIMITS)->ItemCount(), int(window->View().limits.size()));
    EXPECT_EQ(window->ListViewItem(IDC_LIMITS)->ColumnTitle(1), "目标");
    EXPECT_EQ(window->ItemText(IDC_LICENCE_INFO), window->View().licenceInfo);
    EXPECT_FALSE(window->ItemText(IDC_LICENCE_INFO).empty());
    EXPECT_FALSE(window->ItemText(IDC_SUPPORT_INFO).empty());
}

TEST_F(MainWindowBehaviourTest, ARefusedKeyShowsString107WithTheCauseFoldedAway)
{
    InstallCardTemplate();
    auto window = OpenWindow(Sample("full-tree.key"));
    const std::string damaged = Sample("damaged-checksum.key");
    const SeenBox box = ShowRefusedKey(*window, damaged);

    // The string resource must contain "%s". Otherwise find returns npos and replace throws
    // std::out_of_range.
    std::string expected(LoadText(IDS_NOT_A_KEY_FILE));
    expected.replace(expected.find("%s"), 2, damaged);
    EXPECT_EQ(box.text, expected);
    // Loading the same file directly gives the loader's own reason, which the box's details must
    // repeat word for word.
    KeyLoadError error;
    EXPECT_FALSE(LoadKeyFile(damaged.c_str(), &error));
    EXPECT_EQ(box.details, error.reason);
    EXPECT_NE(box.details.find("checksum"), std::string::npos) << box.details;
    EXPECT_FALSE(box.detailsUnfolded);
    // The previous key's texts are gone before the box tells the user the file is no key.
    EXPECT_EQ(box.licenceBehind, "");
    EXPECT_EQ(box.supportBehind, "");
    EXPECT_EQ(box.productsBehind, 0);

    // The views are empty and the path is the refused file's.
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), damaged);
    EXPECT_EQ(GetRowValue(window->Grid(), ROW_SERIAL), "");
    EXPECT_EQ(GetRowValue(window->Grid(), ROW_TYPE), "");
    EXPECT_EQ(window->ListViewItem(IDC_PRODUCTS)->ItemCount(), 0);
    EXPECT_EQ(window->ListViewItem(IDC_LIMITS)->ItemCount(), 0);
    EXPECT_EQ(window->ItemText(IDC_LICENCE_INFO), "");
    EXPECT_EQ(window->ItemText(IDC_SUPPORT_INFO), "");
}

TEST_F(MainWindowBehaviourTest, NothingAtThePathChangesNothing)
{
    auto window = OpenWindow(Sample("full-tree.key"));
    // A path with nothing at it must open no box. Since ShowKeyFile returns without a modal loop,
    // AnswerModal reports false.
    bool boxShown = AnswerModal<QMessageBox>([&] { window->ShowKeyFile(Path("nothing-here.key")); },
        [](QMessageBox& box) { box.accept(); });
    EXPECT_FALSE(boxShown);
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Sample("full-tree.key"));
    EXPECT_EQ(GetRowValue(window->Grid(), ROW_SERIAL), "0038-0A1B2C-0000C3D4");
}

TEST_F(MainWindowBehaviourTest, EnterDoesNothingWhileEscExitAndCommand32772End)
{
    // A fresh window is opened for each way, because each way ends the window.
    for (const char* way : {"Esc", "Exit", "32772"}) {
        SCOPED_TRACE(way);
        auto window = OpenWindow(Sample("full-tree.key"));
        QWidget* widget = window->Widget();
        // Enter goes to both the path field and the window itself. Neither may close it, and
        // Result stays 0.
        PressEnter(window->ItemWidget(IDC_KEY_PATH));
        PressEnter(widget);
        EXPECT_TRUE(widget->isVisible());
        EXPECT_EQ(window->Result(), 0);

        // way is a const char*, so it is turned into a std::string to compare text instead of
        // pointers.
        if (std::string(way) == "Esc") {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(window->ItemWidget(IDC_KEY_PATH), &esc);
        } else if (std::string(way) == "Exit") {
            static_cast<QAbstractButton*>(window->ItemWidget(IDC_EXIT))->click();
        } else {
            window->SendCommand(ID_APP_CLOSE);
        }
        EXPECT_FALSE(widget->isVisible());
        EXPECT_EQ(window->Result(), IDOK);
        // None of these three ways writes settings.ini, unlike the close request in the next test.
        EXPECT_FALSE(std::filesystem::exists(Path("config/clavora/settings.ini")));
    }
}

TEST_F(MainWindowBehaviourTest, TheCloseRequestKeepsThePlacementAndEndsTheWindow)
{
    auto window = OpenWindow();
    // close() goes through the widget's close event, which is expected to save the placement,
    // WndSizeRight among it.
    window->Widget()->close();
    EXPECT_FALSE(window->Widget()->isVisible());
    EXPECT_EQ(window->Result(), IDOK);
    const std::string settings = ReadFile(Path("config/clavora/settings.ini"));
    EXPECT_NE(settings.find("WndSizeRight"), std::string::npos) << settings;
}

TEST_F(MainWindowBehaviourTest, TheEnableBoxOpensTheCustomerRowsAndTypedTextStaysUntilTheNextKey)
{
    InstallCardTemplate();
    auto window = OpenWindow(Sample("full-tree.key"));
    CGridCtrl& grid = window->Grid();
    // The nine customer rows. Grid rows are counted from ROW_GENERAL, hence the subtraction in
    // every cell call.
    const int rows[] = {ROW_COMPANY, ROW_NAME, ROW_COUNTRY, ROW_CITY, ROW_ADDRESS, ROW_PHONE,
        ROW_FAX, ROW_EMAIL, ROW_RESELLER};
    auto* box = static_cast<QCheckBox*>(window->ItemWidget(IDC_ENABLE));
    for (int row : rows)
        EXPECT_FALSE(grid.CanEditCell(row - ROW_GENERAL, 1)) << row;
    EXPECT_FALSE(grid.CanEditCell(ROW_SERIAL - ROW_GENERAL, 1));

    // click() toggles the check box and emits its signals, as a user's click does.
    box->click();
    for (int row : rows)
        EXPECT_TRUE(grid.CanEditCell(row - ROW_GENERAL, 1)) << row;
    EXPECT_FALSE(grid.CanEditCell(ROW_SERIAL - ROW_GENERAL, 1));
    // Serial and web site stay read-only even with the box checked.
    EXPECT_FALSE(grid.CanEditCell(ROW_WEB_SITE - ROW_GENERAL, 1));

    // What the in-place editor stores stays through a refresh-free while, and goes with the next key.
    ASSERT_TRUE(grid.SetCellText(ROW_COMPANY - ROW_GENERAL, 1, "北京新公司"));
    // A missing path leaves the shown key in place, so the typed text must survive. A real key
    // must clear it.
    window->ShowKeyFile(Path("nothing-here.key"));
    EXPECT_EQ(GetRowValue(grid, ROW_COMPANY), "北京新公司");
    window->ShowKeyFile(Sample("legacy.key"));
    EXPECT_EQ(GetRowValue(grid, ROW_COMPANY), "");

    // A second click unchecks the box and locks the rows again.
    box->click();
    for (int row : rows)
        EXPECT_FALSE(grid.CanEditCell(row - ROW_GENERAL, 1)) << row;
}

TEST_F(MainWindowBehaviourTest, ShortcutsDoWhatTheirButtonsDoAndNothingWhileTheyAreDisabled)
{
    InstallCardTemplate();
    // One key on the floppy: Ctrl+O shows it at once, as Open does.
    std::filesystem::copy_file(Sample("full-tree.key"), Path("floppy/one.key"));
    auto window = OpenWindow();
    QWidget* widget = window->Widget();
    // Shortcuts reach only the active window, so the window is activated both through the widget
    // and through QApplication.
    widget->activateWindow();
    QApplication::setActiveWindow(widget);

    // Print is disabled without a key: Ctrl+P opens no print dialog.
    EXPECT_FALSE(
        AnswerModal<QDialog>([&] { QTest::keyClick(widget, Qt::Key_P, Qt::ControlModifier); },
            [](QDialog& dialog) { dialog.reject(); }));

    QTest::keyClick(widget, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Path("floppy/one.key"));
    // Next stays disabled because the floppy folder holds only this key.
    EXPECT_FALSE(window->IsItemEnabled(IDC_NEXT));  // the floppy holds one key

    // Alt+Right and Alt+Left step through a folder of two keys.
    std::filesystem::create_directory(Path("keys"));
    std::filesystem::copy_file(Sample("full-tree.key"), Path("keys/a.key"));
    std::filesystem::copy_file(Sample("legacy.key"), Path("keys/b.key"));
    window->OpenKeyFile(Path("keys/a.key"));
    QTest::keyClick(widget, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Path("keys/b.key"));
    QTest::keyClick(widget, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Path("keys/a.key"));

    // F5 shows the temporary copy again under the key's own path.
    SetRowValue(window->Grid(), ROW_COMPANY, "typed");
    // F5 reads the temporary copy again, so the typed company name must be gone.
    QTest::keyClick(widget, Qt::Key_F5);
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Path("keys/a.key"));
    EXPECT_NE(GetRowValue(window->Grid(), ROW_COMPANY), "typed");

    // F1 opens the about box, as the logo does; it names the project's version.
    std::string aboutTitle;
    QStringList aboutTexts;
    // Every QLabel's text is collected because the version line may sit in any label of the about
    // box.
    EXPECT_TRUE(AnswerModal<QDialog>([&] { QTest::keyClick(widget, Qt::Key_F1); },
        [&](QDialog& about) {
            aboutTitle = about.windowTitle().toStdString();
            for (const QLabel* label : about.findChildren<QLabel*>())
                aboutTexts << label->text();
            about.reject();
        }));
    EXPECT_EQ(aboutTitle, "关于 ZN Clavora");
    // The version comes from the CLAVORA_VERSION macro, so the check follows the build's version.
    EXPECT_TRUE(aboutTexts.contains(QString("ZN Clavora %1 版").arg(CLAVORA_VERSION)))
        << aboutTexts.join("|").toStdString();
}

TEST_F(MainWindowBehaviourTest, OpenAsksForAFileUnlessTheFloppyHoldsExactlyOneKey)
{
    auto window = OpenWindow();
    // Two keys on the floppy: the dialog starts there, filtered for key files; cancelling it
    // changes nothing.
    std::filesystem::copy_file(Sample("full-tree.key"), Path("floppy/a.key"));
    std::filesystem::copy_file(Sample("legacy.key"), Path("floppy/b.key"));
    std::string folder, filter;
    // With two keys on the floppy, Open must ask. Rejecting the dialog leaves the key path empty.
    EXPECT_TRUE(AnswerModal<QFileDialog>([&] { window->SendCommand(IDC_OPEN); },
        [&](QFileDialog& dialog) {
            folder = dialog.directory().absolutePath().toStdString();
            filter = dialog.nameFilters().join("|").toStdString();
            dialog.reject();
        }));
    // canonical makes the expected folder absolute and resolved, as the dialog reports it.
    EXPECT_EQ(folder, std::filesystem::canonical(Path("floppy")).string());
    // The dialog's name filters are joined with "|" into one string for comparison.
    EXPECT_EQ(filter, "Tavrix密钥文件 (*.key *.pdb)|所有文件(*.*) (*)");
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), "");

    // The chosen file is shown with its folder. The name goes into the name field as typed:
    // selectFile leaves that field alone while it has the focus, which depends on when the
    // platform activates the dialog.
    EXPECT_TRUE(AnswerModal<QFileDialog>([&] { window->SendCommand(ID_FILE_OPEN); },
        [&](QFileDialog& dialog) {
            // "fileNameEdit" is the object name of the name field in Qt's own file dialog.
            // ASSERT_NE inside the lambda only returns from the lambda.
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText("b.key");
            static_cast<QDialog&>(dialog).accept();
        }));
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Path("floppy/b.key"));
    EXPECT_EQ(GetRowValue(window->Grid(), ROW_TYPE), "旧的");
    // Next is enabled because the folder holds a second key.
    EXPECT_TRUE(window->IsItemEnabled(IDC_NEXT));
}

TEST_F(MainWindowBehaviourTest, TheWindowMenuItemOpensTheAboutBox)
{
    auto window = OpenWindow();
    const QList<QAction*> items = window->Widget()->actions();
    // The window's actions must come in this order, with the about box first.
    ASSERT_EQ(items.size(), 3);  // the about box, the compare window, the folder overview
    EXPECT_EQ(items[0]->text().toStdString(), std::string(LoadText(IDS_ABOUT_MENU)));
    EXPECT_TRUE(
        AnswerModal<QDialog>([&] { items[0]->trigger(); }, [](QDialog& about) { about.reject(); }));
}

// The about box and the status box are dialogs with dialog frames — the status box has no title
// bar at all: no minimize or maximize button, which would do nothing there.
TEST_F(MainWindowBehaviourTest, TheAboutBoxAndTheStatusBoxHaveDialogFramesOnly)
{
    auto window = OpenWindow();
    // True only for a plain Qt::Dialog window type that has the customize or frameless hint and
    // neither minimize nor maximize hints.
    auto dialogFrameOnly = [](const QWidget& box) {
        const Qt::WindowFlags flags = box.windowFlags();
        // Without the customize hint the desktop would give the frame its default buttons.
        return (flags & Qt::WindowType_Mask) == Qt::Dialog &&
            (flags & (Qt::CustomizeWindowHint | Qt::FramelessWindowHint)) &&
            !(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    };
    bool aboutFrame = false;
    ASSERT_TRUE(AnswerModal<QDialog>([&] { window->SendCommand(IDC_LOGO); },
        [&](QDialog& about) {
            aboutFrame = dialogFrameOnly(about);
            about.reject();
        }));
    EXPECT_TRUE(aboutFrame);

    // The status box is only created, never shown modally, so its flags can be read directly.
    CStatusBox status(window.get());
    ASSERT_TRUE(status.Create());
    EXPECT_TRUE(dialogFrameOnly(*status.Widget()));
}

TEST_F(MainWindowBehaviourTest, ADroppedKeyFileIsShownWithItsFolder)
{
    auto window = OpenWindow();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Sample("full-tree.key")))});
    // The drag-enter event must be accepted, or a real drop would never be delivered. The drop is
    // then sent directly at the same point.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->Widget(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->Widget(), &drop);
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Sample("full-tree.key"));
    EXPECT_EQ(GetRowValue(window->Grid(), ROW_SERIAL), "0038-0A1B2C-0000C3D4");
    // Next is enabled because the sample folder holds more keys besides the dropped one.
    EXPECT_TRUE(window->IsItemEnabled(IDC_NEXT));
}

TEST_F(MainWindowBehaviourTest, EveryControlHasAnAccessibleName)
{
    InstallCardTemplate();
    auto window = OpenWindow();
    EXPECT_EQ(window->Widget()->accessibleName().toStdString(), "ZN Clavora");
    for (const MainControl& entry : MainDialogControls()) {
        // Id -1 marks controls that have no id. The separator is also skipped, since it has no
        // name to read.
        if (entry.control.id == -1 || entry.control.id == IDC_SEPARATOR)
            continue;
        SCOPED_TRACE(entry.control.id);
        EXPECT_FALSE(window->ItemWidget(entry.control.id)->accessibleName().isEmpty());
    }
    EXPECT_EQ(window->ItemWidget(IDC_KEY_PATH)->accessibleName().toStdString(), "密钥文件路径");
    EXPECT_EQ(window->ItemWidget(IDC_PRINT)->accessibleName().toStdString(), "打印");
}

}  // namespace
