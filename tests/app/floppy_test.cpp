// The floppy folder: where it is, the probe that Open makes, which keys count as opened from it,
// and the copy onto it with the system's text on failure.
#include "app/floppy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/settings.h"
#include "keyfile/key_file.h"
#include "shell_fixture.h"

namespace {

using FloppyTest = ShellTest;

TEST_F(FloppyTest, FolderFromSettingThenEnvironmentThenDefault)
{
    EXPECT_EQ(FloppyFolder(), Path("floppy"));
    setenv("CLAVORA_FLOPPY", (Path("elsewhere") + "/").c_str(), 1);
    EXPECT_EQ(FloppyFolder(), Path("elsewhere"));  // one form, whatever the slashes
    SettingsFile settings = SettingsFile::Load();
    settings.SetText("FloppyFolder", Path("set"));
    ASSERT_EQ(settings.Save(), 0);
    EXPECT_EQ(FloppyFolder(), Path("set"));
    std::filesystem::remove(SettingsFilePath());
    unsetenv("CLAVORA_FLOPPY");
    EXPECT_EQ(FloppyFolder(), "/media/floppy");
}

TEST_F(FloppyTest, ProbeCountsKeyFilesAndNamesTheFirst)
{
    std::string path = "untouched";
    EXPECT_EQ(ProbeFloppy(path), 0);
    EXPECT_EQ(path, "untouched");

    WriteFile("floppy/m.key");
    EXPECT_EQ(ProbeFloppy(path), 1);
    EXPECT_EQ(path, Path("floppy/m.key"));

    WriteFile("floppy/Z.KEY");
    WriteFile("floppy/B.Key");
    WriteFile("floppy/a.pdb");
    WriteFile("floppy/key");
    std::filesystem::create_directory(Path("floppy/a.key"));  // a folder is no key file
    EXPECT_EQ(ProbeFloppy(path), 3);
    EXPECT_EQ(path, Path("floppy/B.Key"));

    setenv("CLAVORA_FLOPPY", Path("no-disk").c_str(), 1);
    EXPECT_EQ(ProbeFloppy(path), 0);
}

TEST_F(FloppyTest, OnFloppyMeansBelowTheFloppyFolder)
{
    WriteFile("floppy/sub/x.key");
    std::filesystem::create_directory_symlink(Path("floppy"), Path("drive-a"));
    struct Case {
        std::string path;
        bool onFloppy;
    };
    const Case cases[] = {
        {Path("floppy/x.key"), true},
        {Path("floppy/sub/x.key"), true},
        {Path("drive-a/x.key"), true},  // the same folder through a link
        {Path("floppy/../x.key"), false},
        {Path("floppy2/x.key"), false},  // a name that merely starts like the folder
        {Path("floppy"), false},
        {Path("home/x.key"), false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOnFloppy(c.path), c.onFloppy) << c.path;
}

TEST_F(FloppyTest, CopyReplacesTheFileAndLeavesNothingElse)
{
    const std::string source = WriteFile("keys/b.key", "new key bytes");
    WriteFile("floppy/b.key", "old key bytes that were longer");
    EXPECT_EQ(CopyFileToFloppy(source, "b.key"), "");
    EXPECT_EQ(ReadFile(Path("floppy/b.key")), "new key bytes");
    const auto entries = std::distance(
        std::filesystem::directory_iterator(Path("floppy")), std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1);  // no temporary file left beside it
}

// The copy is made from the temporary copy of the shown key: changing the original afterwards
// does not change what lands on the floppy.
TEST_F(FloppyTest, CopyComesFromTheTemporaryCopy)
{
    const std::string original = WriteFile("keys/b.key", "as opened");
    ASSERT_TRUE(MakeKeyTempCopy(original.c_str()));
    WriteFile("keys/b.key", "changed later");
    EXPECT_EQ(CopyFileToFloppy(KeyTempCopyPath(), "b.key"), "");
    EXPECT_EQ(ReadFile(Path("floppy/b.key")), "as opened");
}

// A failed copy is reported with the system's own text and leaves the floppy as it was.
TEST_F(FloppyTest, FailureGivesTheSystemsText)
{
    const std::string source = WriteFile("keys/b.key");
    struct Case {
        const char* what;
        std::string floppy;
        std::string source;
        std::string name;
        std::string message;
    };
    WriteFile("not-a-folder");
    const Case cases[] = {
        {"no disk", Path("no-disk"), source, "b.key", "No such file or directory"},
        {"not a folder", Path("not-a-folder"), source, "b.key", "Not a directory"},
        {"no source", Path("floppy"), Path("keys/none.key"), "b.key", "No such file or directory"},
        {"name leaves the folder", Path("floppy"), source, "../b.key", "Invalid argument"},
        {"no name", Path("floppy"), source, "", "Invalid argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setenv("CLAVORA_FLOPPY", c.floppy.c_str(), 1);
        EXPECT_EQ(CopyFileToFloppy(c.source, c.name), c.message);
    }
    EXPECT_TRUE(std::filesystem::is_empty(Path("floppy")));
    EXPECT_FALSE(std::filesystem::exists(Path("b.key")));
}

}  // namespace
