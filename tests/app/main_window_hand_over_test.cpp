// A second start's key that arrives while the main window is in the middle of something — a box
// that waits for the user, a floppy copy — is shown after that has ended, never underneath it:
// the interrupted code would carry on with the other key.
#include "main_window_fixture.h"
#include "pending_hand_over.h"

#include "app/resource_ids.h"

#include <QMessageBox>

namespace {

class MainWindowHandOverTest : public MainWindowTest {
protected:
    // The window serves later starts as the viewer's start-up wires it.
    void ServeHandOvers(CMainDialog& window)
    {
        ASSERT_EQ(instance_.Start(""), SingleInstance::Role::First);
        instance_.Serve([&window](const std::string& path) { window.OpenKeyFile(path); });
    }

    SingleInstance instance_;
};

TEST_F(MainWindowHandOverTest, AKeyHandedOverWhileTheRefusedKeyBoxIsOpenIsShownAfterTheBox)
{
    InstallCardTemplate();
    auto window = OpenWindow(Sample("full-tree.key"));
    ServeHandOvers(*window);
    PendingHandOver second;
    const std::string damaged = Sample("damaged-checksum.key");
    const std::string handed = Sample("legacy.key");

    std::string pathUnderTheBox;
    ASSERT_TRUE(AnswerModal<QMessageBox>([&] { window->ShowKeyFile(damaged); },
        [&](QMessageBox& box) {
            second.Send(handed);
            PendingHandOver::PumpEvents(300);
            pathUnderTheBox = window->ItemText(IDC_KEY_PATH);
            box.accept();
        }));
    EXPECT_EQ(pathUnderTheBox, damaged);

    // The second start gets its answer once the key is shown, with the buttons of a good key.
    EXPECT_TRUE(second.WaitForAnswer());
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), handed);
    for (int id : {IDC_PRINT, IDC_COPY_TO_FLOPPY, IDC_COPY_AFTER_PRINT})
        EXPECT_TRUE(window->IsItemEnabled(id)) << id;
}

// The status box paints itself before the copy starts; that paint must not let the other key
// replace the temporary copy between taking this key's name and copying its bytes.
TEST_F(MainWindowHandOverTest, AKeyHandedOverAsTheFloppyCopyStartsDoesNotReachTheFloppy)
{
    InstallCardTemplate();
    const std::string shown = Sample("full-tree.key");
    const std::string handed = Sample("legacy.key");
    auto window = OpenWindow(shown);
    ServeHandOvers(*window);
    PendingHandOver second;
    second.Send(handed);

    window->SendCommand(IDC_COPY_TO_FLOPPY);
    EXPECT_TRUE(ReadFile(Path("floppy/full-tree.key")) == ReadFile(shown))
        << "the floppy copy holds other bytes than the key it is named after";

    EXPECT_TRUE(second.WaitForAnswer());
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), handed);
}

// Hand-overs queued behind a box are served in the order in which they came, each answered.
TEST_F(MainWindowHandOverTest, HandOversWaitingBehindABoxAreShownInArrivalOrder)
{
    auto window = OpenWindow(Sample("full-tree.key"));
    ServeHandOvers(*window);
    PendingHandOver earlier;
    PendingHandOver later;
    ASSERT_TRUE(AnswerModal<QMessageBox>(
        [&] { window->ShowKeyFile(Sample("damaged-checksum.key")); },
        [&](QMessageBox& box) {
            earlier.Send(Sample("znkf.key"));
            PendingHandOver::PumpEvents(100);
            later.Send(Sample("legacy.key"));
            PendingHandOver::PumpEvents(200);
            box.accept();
        }));
    EXPECT_TRUE(earlier.WaitForAnswer());
    EXPECT_TRUE(later.WaitForAnswer());
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Sample("legacy.key"));
}

}  // namespace
