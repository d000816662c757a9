// Start-up of the first instance: a temporary key copy left by an earlier run goes, read-only or
// not, and the associations are written.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "keyfile/key_file.h"
#include "shell_fixture.h"

namespace {

using StartupTest = ShellTest;

TEST_F(StartupTest, StaleTemporaryCopyIsRemovedAtStartAndEnd)
{
    const std::string key = WriteFile("keys/b.key", "key bytes");
    for (bool readOnly : {true, false}) {
        ASSERT_TRUE(MakeKeyTempCopy(key.c_str()));
        if (readOnly)
            chmod(KeyTempCopyPath().c_str(), S_IRUSR);
        const char* argv[] = {"clavora"};
        ViewerStartup startup(1, argv);
        startup.PrepareFirstInstance();
        EXPECT_FALSE(std::filesystem::exists(KeyTempCopyPath())) << readOnly;

        ASSERT_TRUE(MakeKeyTempCopy(key.c_str()));
        startup.Finish();
        EXPECT_FALSE(std::filesystem::exists(KeyTempCopyPath())) << readOnly;
    }
    EXPECT_TRUE(std::filesystem::exists(Path("data/applications/clavora.desktop")));
    EXPECT_TRUE(std::filesystem::exists(Path("data/mime/packages/clavora.xml")));
}

TEST_F(StartupTest, FirstInstanceOpensTheUnquotedPath)
{
    const char* argv[] = {"clavora", "\"/keys/my", "key.key\""};
    EXPECT_EQ(ViewerStartup(3, argv).CommandLinePath(), "/keys/my key.key");
}

}  // namespace
