// The file associations: the desktop entry and MIME package written under the user's data folder,
// the Exec line quoted as desktop entries require, the desktop resolving ".key" files to the
// viewer where its tools are installed, and an installed registration taking the place of the
// user's own.
#include "app/associations.h"
#include "app/default_handler_claim.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "safe_folder.h"
#include "shell_fixture.h"

namespace {

using AssociationsTest = ShellTest;

TEST(ExecArgument, QuotedAndEscapedForADesktopEntry)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/Clavora/bin/clavora", "\"/opt/Clavora/bin/clavora\""},
        {"/home/li wei/clavora", "\"/home/li wei/clavora\""},
        {"/a\"b/$HOME/`x`/clavora", "\"/a\\\\\"b/\\\\$HOME/\\\\`x\\\\`/clavora\""},
        {"/a\\b/clavora", "\"/a\\\\\\\\b/clavora\""},
        {"/100%/clavora", "\"/100%%/clavora\""},
    };
    for (const auto& [path, argument] : cases)
        EXPECT_EQ(ExecArgument(path), argument) << path;
}

TEST_F(AssociationsTest, FilesWrittenUnderTheDataFolderOnce)
{
    const std::string executable = Path("Opt/Clavora/clavora");
    EXPECT_TRUE(WriteFileAssociations(executable));
    const std::string entry = ReadFile(Path("data/applications/clavora.desktop"));
    EXPECT_NE(entry.find("Exec=\"" + executable + "\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-znkeyfile;application/x-znpalmkeyfile;\n"),
        std::string::npos);
    const std::string package = ReadFile(Path("data/mime/packages/clavora.xml"));
    EXPECT_NE(package.find("<glob pattern=\"*.key\""), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.pdb\""), std::string::npos);

    // The next start finds both as they should be and leaves them (and the user's defaults) alone;
    // a moved program rewrites them.
    EXPECT_FALSE(WriteFileAssociations(executable));
    EXPECT_TRUE(WriteFileAssociations(Path("elsewhere/clavora")));
}

// With the desktop's tools installed, a ".key" file is of our type and the viewer opens it.
TEST_F(AssociationsTest, DesktopResolvesKeyFilesToTheViewer)
{
    if (QStandardPaths::findExecutable("update-mime-database").isEmpty() ||
        QStandardPaths::findExecutable("xdg-mime").isEmpty())
        GTEST_SKIP() << "shared-mime-info or xdg-utils is not installed";
    WriteFileAssociations(Path("clavora"));
    EXPECT_TRUE(std::filesystem::exists(Path("data/mime/mime.cache")));

    for (const char* type : {KEY_FILE_TYPE, PALM_KEY_FILE_TYPE}) {
        QProcess query;
        query.start("xdg-mime", {"query", "default", type});
        ASSERT_TRUE(query.waitForFinished(10000));
        EXPECT_EQ(query.readAllStandardOutput().trimmed().toStdString(), DESKTOP_ENTRY_NAME)
            << type;
    }
    // Real keys: a resolver that also sniffs the contents takes a short text for a text type.
    const char* source = std::getenv("CLAVORA_SOURCE_DIR");
    const std::string samples = std::string(source != nullptr ? source : ".") + "/samples/";
    const std::string keyFile = WriteFile("keys/b.key", ReadFile(samples + "znkf.key"));
    const std::string palmFile = WriteFile("keys/p.pdb", ReadFile(samples + "palm-328.pdb"));
    const QMimeDatabase database;
    EXPECT_EQ(database.mimeTypeForFile(QString::fromStdString(keyFile)).name().toStdString(),
        KEY_FILE_TYPE);
    EXPECT_EQ(database.mimeTypeForFile(QString::fromStdString(palmFile)).name().toStdString(),
        PALM_KEY_FILE_TYPE);
    // GIO, which file managers use, weighs the globs of every package against each other.
    if (!QStandardPaths::findExecutable("gio").isEmpty()) {
        for (const auto& [file, type] :
            {std::pair{keyFile, KEY_FILE_TYPE}, {palmFile, PALM_KEY_FILE_TYPE}}) {
            QProcess info;
            info.start(
                "gio", {"info", "-a", "standard::content-type", QString::fromStdString(file)});
            ASSERT_TRUE(info.waitForFinished(10000));
            const std::string said = info.readAllStandardOutput().toStdString();
            EXPECT_NE(said.find(std::string("content-type: ") + type), std::string::npos) << said;
        }
    }
}

// A system data folder ($XDG_DATA_DIRS) with the installed desktop entry and MIME package, and a
// program in a safe place that $PATH finds under the entry's bare name.
class InstalledRegistrationTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        std::optional<std::filesystem::path> safe = MakeSafeFolder();
        if (!safe)
            GTEST_SKIP() << "neither the build tree nor the home folder is a safe place";
        safe_ = *safe;
        program_ = (safe_ / "bin/clavora").string();
        std::filesystem::create_directories(safe_ / "bin");
        std::ofstream(program_) << "#!/bin/sh\n";
        std::filesystem::permissions(program_, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath_ = path != nullptr ? path : "";
        setenv("PATH", ((safe_ / "bin").string() + ":" + oldPath_).c_str(), 1);
        setenv("XDG_DATA_DIRS", (Path("system") + ":/usr/share").c_str(), 1);
        const std::string packaging =
            std::string(std::getenv("CLAVORA_SOURCE_DIR")) + "/packaging/";
        installedEntry_ = ReadFile(packaging + "clavora.desktop");
        WriteFile("system/applications/clavora.desktop", installedEntry_);
        WriteFile("system/mime/packages/clavora.xml", ReadFile(packaging + "clavora-mime.xml"));
    }
    void TearDown() override
    {
        setenv("PATH", oldPath_.c_str(), 1);
        unsetenv("XDG_DATA_DIRS");
        std::error_code ignored;
        if (!safe_.empty())
            std::filesystem::remove_all(safe_, ignored);
        ShellTest::TearDown();
    }

    static std::string DefaultFor(const char* type)
    {
        QProcess query;
        query.start("xdg-mime", {"query", "default", type});
        query.waitForFinished(10000);
        return query.readAllStandardOutput().trimmed().toStdString();
    }
    static bool HaveXdgMime() { return !QStandardPaths::findExecutable("xdg-mime").isEmpty(); }

    std::filesystem::path safe_;
    std::string program_, oldPath_, installedEntry_;
};

TEST_F(InstalledRegistrationTest, InstalledEntryForThisProgramTakesThePlaceOfTheUsers)
{
    // A user's entry of an older viewer (no icon) and its MIME package would hide the installed
    // entry, icon and all: they go.
    WriteFileAssociations(program_);
    std::string oldEntry = DesktopEntryText(program_);
    oldEntry.erase(oldEntry.find("Icon=clavora\n"), std::string("Icon=clavora\n").size());
    WriteFile("data/applications/clavora.desktop", oldEntry);

    EXPECT_EQ(InstalledRegistrationFolder(program_), Path("system"));
    EXPECT_EQ(RegisterFileAssociations(program_), Registration::Installed);
    for (const char* copy : {"data/applications/clavora.desktop", "data/mime/packages/clavora.xml",
             "data/icons/hicolor/scalable/apps/clavora.svg"})
        EXPECT_FALSE(std::filesystem::exists(Path(copy))) << copy;

    // A user's own entry of that name (a menu editor's) is not ours to take.
    const std::string edited = installedEntry_ + "NoDisplay=true\n";
    WriteFile("data/applications/clavora.desktop", edited);
    EXPECT_EQ(RegisterFileAssociations(program_), Registration::Installed);
    EXPECT_EQ(ReadFile(Path("data/applications/clavora.desktop")), edited);
}

TEST_F(InstalledRegistrationTest, DefaultIsSetOnlyWhereNoneIs)
{
    if (!HaveXdgMime())
        GTEST_SKIP() << "xdg-utils is not installed";
    WriteFile("data/applications/other.desktop",
        "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n"
        "MimeType=application/x-znpalmkeyfile;\n");
    QProcess::execute("xdg-mime", {"default", "other.desktop", PALM_KEY_FILE_TYPE});
    ASSERT_EQ(DefaultFor(PALM_KEY_FILE_TYPE), "other.desktop");

    EXPECT_EQ(RegisterFileAssociations(program_), Registration::Installed);
    DefaultHandlerClaim claim;
    claim.Start();
    claim.WaitUntilDone();
    EXPECT_EQ(DefaultFor(KEY_FILE_TYPE), DESKTOP_ENTRY_NAME);
    EXPECT_EQ(DefaultFor(PALM_KEY_FILE_TYPE), "other.desktop");
}

TEST_F(InstalledRegistrationTest, OtherwiseTheUsersEntryIsTheInstalledOneForThisProgram)
{
    struct Case {
        const char* why;
        std::string systemEntry;  // the installed entry, or "" for none
        std::string path;         // $PATH
    } cases[] = {
        {"the bare name finds another program", installedEntry_, "/usr/bin:/bin"},
        {"the installed entry is of another version", installedEntry_ + "Keywords=key;\n",
            (safe_ / "bin").string()},
        {"nothing is installed", "", (safe_ / "bin").string()},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(Path("data"));
        std::filesystem::remove(Path("system/applications/clavora.desktop"));
        if (!c.systemEntry.empty())
            WriteFile("system/applications/clavora.desktop", c.systemEntry);
        setenv("PATH", c.path.c_str(), 1);

        EXPECT_FALSE(InstalledRegistrationFolder(program_)) << c.why;
        EXPECT_EQ(RegisterFileAssociations(program_), Registration::UserWritten) << c.why;
        std::string expected = installedEntry_;
        const size_t exec = expected.find("Exec=clavora ");
        ASSERT_NE(exec, std::string::npos);
        expected.replace(exec, std::string("Exec=clavora").size(), "Exec=\"" + program_ + "\"");
        EXPECT_EQ(ReadFile(Path("data/applications/clavora.desktop")), expected) << c.why;
        const std::string source = std::getenv("CLAVORA_SOURCE_DIR");
        EXPECT_EQ(ReadFile(Path("data/icons/hicolor/scalable/apps/clavora.svg")),
            ReadFile(source + "/app/resources/icons/128.svg"))
            << c.why;
        EXPECT_EQ(RegisterFileAssociations(program_), Registration::UserUnchanged) << c.why;
    }
}

}  // namespace
