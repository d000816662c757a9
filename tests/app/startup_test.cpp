// Start-up of the first instance: a temporary key copy left by an earlier run goes, read-only or
// not, and the associations are written when the program lies in a safe place.
#include "app/startup.h"

#include "app/registration_place.h"
#include "platform/app_paths.h"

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
    // Registered only from a place nobody else can write to (a build under /tmp is not one).
    const bool safe = !UnsafeRegistrationPlace(ExecutablePath());
    EXPECT_EQ(std::filesystem::exists(Path("data/applications/clavora.desktop")), safe);
    EXPECT_EQ(std::filesystem::exists(Path("data/mime/packages/clavora.xml")), safe);
}

TEST_F(StartupTest, FirstInstanceOpensTheUnquotedPath)
{
    const char* argv[] = {"clavora", "\"/keys/my", "key.key\""};
    EXPECT_EQ(ViewerStartup(3, argv).CommandLinePath(), "/keys/my key.key");
}

}  // namespace
