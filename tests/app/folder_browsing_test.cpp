// Folder browsing and the floppy copy through the real window: Next and Previous step round the
// key's folder (a refused file takes its turn too), Refresh shows the copy taken at opening, and
// Copy to floppy writes that copy or shows the system's text in an "Error" box.
#include "main_window_fixture.h"

#include "app/resource_ids.h"
#include "present/key_grid.h"
#include "present/key_rows.h"

#include <QMessageBox>

namespace {

class FolderBrowsingTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        InstallCardTemplate();
    }

    std::string CopySample(const std::string& sample, const std::string& to)
    {
        return WriteFile(to, ReadFile(Sample(sample)));
    }

    // Runs command; returns the title and text of the message box it showed ("" when none).
    static std::pair<std::string, std::string> BoxOf(const std::function<void()>& command)
    {
        std::pair<std::string, std::string> seen;
        AnswerModal<QMessageBox>(command, [&](QMessageBox& box) {
            seen = {box.windowTitle().toStdString(), box.text().toStdString()};
            box.accept();
        });
        return seen;
    }
};

TEST_F(FolderBrowsingTest, NextAndPreviousStepRoundTheFolderThroughARefusedFile)
{
    CopySample("full-tree.key", "keys/a.key");
    CopySample("damaged-checksum.key", "keys/b.key");
    CopySample("legacy.key", "keys/c.key");
    auto window = OpenWindow(Path("keys/a.key"));
    ASSERT_TRUE(window->IsItemEnabled(IDC_NEXT));
    ASSERT_TRUE(window->IsItemEnabled(IDC_PREVIOUS));

    struct Step {
        int command;
        const char* shown;
        bool refused;
        const char* type;  // the type row of the key shown
    };
    const Step steps[] = {
        {IDC_NEXT, "keys/b.key", true, ""},
        {IDC_NEXT, "keys/c.key", false, "旧的"},
        {IDC_NEXT, "keys/a.key", false, "标准"},
        {IDC_PREVIOUS, "keys/c.key", false, "旧的"},
        {IDC_PREVIOUS, "keys/b.key", true, ""},
        {IDC_PREVIOUS, "keys/a.key", false, "标准"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shown);
        const auto box = BoxOf([&] { window->SendCommand(step.command); });
        EXPECT_EQ(box.first.empty(), !step.refused);
        EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Path(step.shown));
        EXPECT_EQ(GetRowValue(window->Grid(), ROW_TYPE), step.type);
        EXPECT_TRUE(window->IsItemEnabled(IDC_NEXT));
    }
}

// Refresh reads the copy taken when the key was opened, not the file as it is now, and keeps
// showing the opened file's path; the folder list stays as it was.
TEST_F(FolderBrowsingTest, RefreshShowsTheKeyAsOpened)
{
    const std::string key = CopySample("full-tree.key", "keys/b.key");
    CopySample("legacy.key", "keys/a.key");
    auto window = OpenWindow(key);
    const auto entries = window->Folders().Entries();
    CopySample("legacy.key", "keys/b.key");

    window->SendCommand(IDC_REFRESH);
    EXPECT_EQ(GetRowValue(window->Grid(), ROW_SERIAL), "0038-0A1B2C-0000C3D4");
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), key);
    EXPECT_EQ(window->Folders().Entries(), entries);
}

TEST_F(FolderBrowsingTest, CopyToFloppyWritesTheKeyAsOpened)
{
    const std::string key = CopySample("full-tree.key", "keys/b.key");
    auto window = OpenWindow(key);
    CopySample("legacy.key", "keys/b.key");  // changed after it was opened
    ASSERT_TRUE(window->IsItemEnabled(IDC_COPY_TO_FLOPPY));

    EXPECT_EQ(BoxOf([&] { window->SendCommand(IDC_COPY_TO_FLOPPY); }).first, "");
    EXPECT_EQ(ReadFile(Path("floppy/b.key")), ReadFile(Sample("full-tree.key")));
}

TEST_F(FolderBrowsingTest, FailedCopyShowsTheSystemsTextAndChangesNothing)
{
    auto window = OpenWindow(Sample("full-tree.key"));
    setenv("CLAVORA_FLOPPY", Path("no-disk").c_str(), 1);
    const auto box = BoxOf([&] { window->SendCommand(IDC_COPY_TO_FLOPPY); });
    EXPECT_EQ(box.first, "Error");
    EXPECT_EQ(box.second, "No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(Path("no-disk")));
    EXPECT_EQ(window->ItemText(IDC_KEY_PATH), Sample("full-tree.key"));
}

}  // namespace
