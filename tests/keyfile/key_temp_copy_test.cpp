// The temporary copy: where it lives, what it holds, and what is never copied.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "key_fixture.h"
#include "keyfile/key_file.h"

namespace {

// Points XDG_CACHE_HOME into the test folder so the copy stays out of the real cache; that
// variable and HOME are saved first and restored afterwards, because tests change both.
class KeyTempCopyTest : public KeyFileTest {
protected:
    void SetUp() override
    {
        KeyFileTest::SetUp();
        savedCache_ = Env("XDG_CACHE_HOME");
        savedHome_ = Env("HOME");
        setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
    }
    void TearDown() override
    {
        Restore("XDG_CACHE_HOME", savedCache_);
        Restore("HOME", savedHome_);
        KeyFileTest::TearDown();
    }
    // Gives nullopt for an unset variable, so Restore can unset it again instead of setting it to
    // an empty string.
    static std::optional<std::string> Env(const char* name)
    {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
    static std::string Contents(const std::string& path)
    {
        std::ostringstream s;
        s << std::ifstream(path, std::ios::binary).rdbuf();
        return s.str();
    }

    std::optional<std::string> savedCache_, savedHome_;
};

TEST_F(KeyTempCopyTest, CopiesIntoAPrivateCacheFolder)
{
    const std::string copy = KeyTempCopyPath();
    // The copy lives at clavora/~~temp~~.key under XDG_CACHE_HOME.
    EXPECT_EQ(copy, (folder_ / "cache" / "clavora" / "~~temp~~.key").string());
    ASSERT_TRUE(MakeKeyTempCopy(Write("a.key", Bytes{'o', 'n', 'e'}).c_str()));
    EXPECT_EQ(Contents(copy), "one");
    struct stat st;
    ASSERT_EQ(stat((folder_ / "cache" / "clavora").c_str(), &st), 0);
    // The mask 0700 keeps the folder for its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);  // no read-only attribute

    // A later key replaces it; a read-only source still gives a writable copy.
    const std::string second = Write("b.key", Bytes{'t', 'w', 'o', '!'});
    // 0400 makes the source read-only; the copy must still get the owner's write bit, as checked
    // below.
    chmod(second.c_str(), 0400);
    ASSERT_TRUE(MakeKeyTempCopy(second.c_str()));
    EXPECT_EQ(Contents(copy), "two!");
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
}

TEST_F(KeyTempCopyTest, MakesTheWholeCachePathOnAFreshAccount)
{
    const auto cache = folder_ / "new-home" / ".cache";
    // Neither new-home nor .cache exists yet, so every level of the path has to be made.
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    ASSERT_TRUE(MakeKeyTempCopy(Write("a.key", Bytes{'k'}).c_str()));
    EXPECT_EQ(Contents((cache / "clavora" / "~~temp~~.key").string()), "k");
    // The base folders made on the way are private too.
    struct stat st { };
    ASSERT_EQ(stat(cache.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(KeyTempCopyTest, ShowingTheCopyCopiesNothing)
{
    ASSERT_TRUE(MakeKeyTempCopy(Write("a.key", Bytes{'k'}).c_str()));
    const std::string copy = KeyTempCopyPath();
    // Given the copy's own path, MakeKeyTempCopy refuses, and the copy keeps its contents.
    EXPECT_FALSE(MakeKeyTempCopy(copy.c_str()));
    EXPECT_EQ(Contents(copy), "k");
    // Another spelling of the copy's path is copied, and safely: the copy keeps its bytes.
    const std::string other = (folder_ / "cache" / "clavora" / "." / "~~temp~~.key").string();
    EXPECT_TRUE(MakeKeyTempCopy(other.c_str()));
    EXPECT_EQ(Contents(copy), "k");
}

TEST_F(KeyTempCopyTest, OnlyRegularFilesAreCopied)
{
    const std::string fifo = (folder_ / "pipe.key").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(MakeKeyTempCopy(fifo.c_str()));  // returns at once: nobody writes the FIFO
    EXPECT_FALSE(MakeKeyTempCopy(folder_.c_str()));
    EXPECT_FALSE(MakeKeyTempCopy("/dev/null"));
    EXPECT_FALSE(MakeKeyTempCopy((folder_ / "missing.key").c_str()));
    // None of the four refused sources leaves a copy behind.
    EXPECT_FALSE(std::filesystem::exists(KeyTempCopyPath()));
}

TEST_F(KeyTempCopyTest, FallsBackToHomeWhenTheCacheVariableIsUnsetOrRelative)
{
    setenv("HOME", folder_.c_str(), 1);
    // nullptr stands for an unset variable; both an unset and a relative XDG_CACHE_HOME must lead
    // to HOME/.cache.
    for (const char* cache : {static_cast<const char*>(nullptr), "relative/cache"}) {
        if (cache)
            setenv("XDG_CACHE_HOME", cache, 1);
        else
            unsetenv("XDG_CACHE_HOME");
        EXPECT_EQ(KeyTempCopyPath(), (folder_ / ".cache" / "clavora" / "~~temp~~.key").string());
    }
    ASSERT_TRUE(MakeKeyTempCopy(Write("a.key", Bytes{'h'}).c_str()));
    EXPECT_EQ(Contents(KeyTempCopyPath()), "h");
}

// Whatever else stands where the cache folder belongs is refused, with the cause in errno for
// the window's box to name.
TEST_F(KeyTempCopyTest, NothingButAFolderOfTheUsersOwnHoldsTheCopy)
{
    const std::string key = Write("a.key", Bytes{'k'});
    const auto place = folder_ / "cache" / "clavora";
    std::filesystem::create_directories(folder_ / "elsewhere");
    const struct {
        const char* name;
        std::function<void()> occupy;
    } cases[] = {
        {"a file", [&] { std::ofstream(place) << "not a folder"; }},
        {"a link to a folder",
            [&] { std::filesystem::create_directory_symlink(folder_ / "elsewhere", place); }},
    };
    for (const auto& occupied : cases) {
        SCOPED_TRACE(occupied.name);
        std::filesystem::remove_all(folder_ / "cache");
        std::filesystem::create_directories(folder_ / "cache");
        occupied.occupy();
        // errno is cleared first, so ENOTDIR can only come from this call.
        errno = 0;
        EXPECT_FALSE(MakeKeyTempCopy(key.c_str()));
        EXPECT_EQ(errno, ENOTDIR);
        // Nothing may land in the folder the link points to.
        EXPECT_FALSE(std::filesystem::exists(folder_ / "elsewhere" / "~~temp~~.key"));
    }
}

}  // namespace
