// The settings file: values read with the profile reader's rules, written without disturbing the
// rest of the file, and kept private to the user.
#include "app/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "shell_fixture.h"

namespace {

using SettingsTest = ShellTest;

TEST_F(SettingsTest, MissingFileReadsAsDefaults)
{
    const SettingsFile settings = SettingsFile::Load();
    EXPECT_EQ(settings.GetInt("WndSizeLeft"), 0);
    EXPECT_EQ(settings.GetText("FloppyFolder"), "");
    EXPECT_EQ(SettingsFilePath(), Path("config/clavora/settings.ini"));
}

// Setting a value changes its first line in the first section of the name and nothing else:
// comments, other sections and values set by hand stay as they were.
TEST_F(SettingsTest, SettingChangesOnlyItsOwnLine)
{
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"", "[Clavora]\nWndSizeLeft=-40\n"},
        {"[Other]\nWndSizeLeft=7\n", "[Other]\nWndSizeLeft=7\n\n[Clavora]\nWndSizeLeft=-40\n"},
        {"; mine\n[clavora]\n wndsizeleft = 3\nwndsizeleft=4\n[Clavora]\nWndSizeLeft=5\n",
            "; mine\n[clavora]\nWndSizeLeft=-40\nwndsizeleft=4\n[Clavora]\nWndSizeLeft=5\n"},
        {"[Clavora]\nFloppyFolder=/mnt/a\n\n[Other]\nx=1\n",
            "[Clavora]\nFloppyFolder=/mnt/a\nWndSizeLeft=-40\n\n[Other]\nx=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        SettingsFile settings = SettingsFile::FromText(c.before);
        settings.SetInt("WndSizeLeft", -40);
        EXPECT_EQ(settings.Text(), c.after);
        EXPECT_EQ(settings.GetInt("WndSizeLeft"), -40);
    }
}

TEST_F(SettingsTest, ValuesReadAsTheProfileReaderReadsThem)
{
    const SettingsFile settings = SettingsFile::FromText(
        "[CLAVORA]\r\nWndSizeTop = -12px\r\nWndSizeRight=wide\r\nFloppyFolder = \"/mnt/my floppy\" "
        "\r\n");
    EXPECT_EQ(settings.GetInt("wndsizetop"), -12);
    EXPECT_EQ(settings.GetInt("WndSizeRight"), 0);
    EXPECT_EQ(settings.GetText("FloppyFolder"), "/mnt/my floppy");
}

TEST_F(SettingsTest, SavedFileIsPrivateAndReadsBack)
{
    SettingsFile settings = SettingsFile::Load();
    settings.SetInt("WndMaximized", 1);
    ASSERT_EQ(settings.Save(), 0);
    EXPECT_EQ(SettingsFile::Load().GetInt("WndMaximized"), 1);

    struct stat folder {
    }, file{};
    ASSERT_EQ(stat(Path("config/clavora").c_str(), &folder), 0);
    ASSERT_EQ(stat(SettingsFilePath().c_str(), &file), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
}

TEST_F(SettingsTest, SaveReportsWhyItFailed)
{
    WriteFile("blocked");
    setenv("XDG_CONFIG_HOME", Path("blocked").c_str(), 1);
    SettingsFile settings;
    settings.SetInt("WndMaximized", 1);
    EXPECT_EQ(settings.Save(), ENOTDIR);
}

}  // namespace
