// The file associations: the desktop entry and MIME package written under the user's data folder,
// the Exec line quoted as desktop entries require, and the desktop resolving ".key" files to the
// viewer where its tools are installed.
#include "app/associations.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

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

}  // namespace
