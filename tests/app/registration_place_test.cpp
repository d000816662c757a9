// Where the viewer may register itself: the walk from the executable up to the root folder, over
// a small tree of folders whose owners and modes make each case.
#include "app/registration_place.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "safe_folder.h"

namespace fs = std::filesystem;

namespace {

class RegistrationPlace : public testing::Test {
protected:
    void SetUp() override
    {
        std::optional<fs::path> folder = MakeSafeFolder();
        if (!folder)
            GTEST_SKIP() << "neither the build tree nor the home folder is a safe place";
        root_ = *folder;
    }
    void TearDown() override
    {
        std::error_code ignored;
        if (!root_.empty())
            fs::remove_all(root_, ignored);
    }

    // A program at relative whose folder has folderMode and which itself has programMode.
    std::string Program(const std::string& relative, mode_t folderMode, mode_t programMode = 0755)
    {
        const fs::path program = root_ / relative;
        fs::create_directories(program.parent_path());
        ::chmod(program.parent_path().c_str(), folderMode);
        std::ofstream(program) << "#!/bin/sh\n";
        ::chmod(program.c_str(), programMode);
        return program.string();
    }

    fs::path root_;
};

TEST_F(RegistrationPlace, EveryFolderUpToTheRootDecides)
{
    struct Case {
        std::string program;
        std::optional<std::string> reason;  // nullopt: safe
    } cases[] = {
        {Program("private/clavora", 0700), std::nullopt},
        {Program("shared/clavora", 0755), std::nullopt},
        {Program("group/clavora", 0775),
            (root_ / "group").string() + " can be written by its group"},
        {Program("world/clavora", 01777), (root_ / "world").string() + " can be written by others"},
        {Program("bin/writable", 0755, 0777),
            (root_ / "bin/writable").string() + " can be written by others"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnsafeRegistrationPlace(c.program), c.reason) << c.program;

    // A link in a safe folder does not make its unsafe target safe.
    fs::create_symlink(root_ / "world/clavora", root_ / "shared/link");
    EXPECT_EQ(UnsafeRegistrationPlace((root_ / "shared/link").string()),
        (root_ / "world").string() + " can be written by others");
    EXPECT_EQ(UnsafeRegistrationPlace((root_ / "shared/absent").string()),
        (root_ / "shared/absent").string() + ": No such file or directory");
}

TEST_F(RegistrationPlace, AnotherUsersFolderIsUnsafe)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const std::string program = Program("theirs/clavora", 0755);
    ASSERT_EQ(::chown((root_ / "theirs").c_str(), 65534, 65534), 0);
    EXPECT_EQ(UnsafeRegistrationPlace(program),
        (root_ / "theirs").string() + " belongs to another user (uid 65534)");
}

// The usual temporary folder is sticky and world-writable: a build there registers nothing.
TEST(RegistrationPlaceTmp, StickyWorldWritableFolderIsUnsafe)
{
    struct stat tmp { };
    if (::stat("/tmp", &tmp) != 0 || (tmp.st_mode & 01777) != 01777)
        GTEST_SKIP() << "/tmp is not a sticky world-writable folder here";
    std::string folder = "/tmp/clavora-place-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string program = folder + "/clavora";
    std::ofstream(program) << "#!/bin/sh\n";
    EXPECT_EQ(UnsafeRegistrationPlace(program), std::string("/tmp can be written by others"));
    fs::remove_all(folder);
}

}  // namespace
