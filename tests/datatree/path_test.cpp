// Path and string helpers of the file layer: Windows-form paths with either separator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "datatree/file_io.h"

namespace {

// Tests the path and string helpers on Windows-form paths that use either separator. Each helper
// is checked for the split it makes, for the buffer size it needs and for null arguments.
// Path_GetDirectory, Path_GetRoot, Path_GetFileName and Path_GetBaseName fill a caller buffer and
// return FE_ codes. Path_FindExtension returns a pointer into the given path,
// Path_IsReservedDevice matches device names without regard to case, and Str_Duplicate and
// Str_DuplicateTrimmed return copies that the caller frees with std::free.
struct PathCase {
    const char* path;
    const char* expected;  // NULL: the helper fails
};

TEST(PathGetDirectory, SplitsDriveAndDirectory)
{
    // The last separator of either kind ends the directory. For example, "keys/sub\a.key" gives
    // "keys/sub", and a trailing separator is dropped. A drive without a separator keeps just
    // "C:", and a UNC path keeps its server and share.
    const PathCase cases[] = {
        {"C:\\keys\\a.key", "C:\\keys"},
        {"C:\\a.key", "C:\\"},  // the lone root separator stays
        {"a.key", ""},
        {"C:a.key", "C:"},
        {"/home/user/keys/a.key", "/home/user/keys"},
        {"/a.key", "/"},
        {"keys/sub\\a.key", "keys/sub"},
        {"\\\\server\\share\\a.key", "\\\\server\\share"},
        {"C:\\keys\\", "C:\\keys"},
    };
    for (const PathCase& c : cases) {
        // The buffer starts with text that is not a valid result, so a helper that writes nothing
        // cannot pass.
        char out[260] = "garbage";
        EXPECT_EQ(Path_GetDirectory(c.path, out, sizeof out), FE_OK) << c.path;
        EXPECT_STREQ(out, c.expected) << c.path;
    }
}

TEST(PathGetDirectory, NeedsRoomForTheDirectoryAndMore)
{
    char out[16];
    // "C:\keys" has 7 characters: the output must hold at least 9 bytes.
    EXPECT_EQ(Path_GetDirectory("C:\\keys\\a.key", out, 8), FE_NO_MEMORY);
    // On FE_NO_MEMORY the output is set to an empty string, not left holding a partial copy.
    EXPECT_STREQ(out, "");
    EXPECT_EQ(Path_GetDirectory("C:\\keys\\a.key", out, 9), FE_OK);
    EXPECT_STREQ(out, "C:\\keys");
    // A null path and a null output buffer are both reported as FE_BAD_NAME.
    EXPECT_EQ(Path_GetDirectory(nullptr, out, sizeof out), FE_BAD_NAME);
    EXPECT_EQ(Path_GetDirectory("a", nullptr, 5), FE_BAD_NAME);
    // A directory of 259 characters or more does not fit the 260-byte buffer of folder browsing.
    const std::string longPath = "/" + std::string(258, 'd') + "/a.key";
    char big[260];
    EXPECT_EQ(Path_GetDirectory(longPath.c_str(), big, sizeof big), FE_NO_MEMORY);
    EXPECT_STREQ(big, "");
}

TEST(PathFindExtension, LooksBackToTheFirstSeparator)
{
    struct Case {
        const char* path;
        int afterDot;
        const char* expected;
    } cases[] = {
        {"C:\\keys\\a.key", 0, ".key"},
        {"C:\\keys\\a.key", 1, "key"},
        {"C:\\keys.d\\a", 0, nullptr},
        {"/keys.d/a", 0, nullptr},
        {".profile", 0, nullptr},  // the first character is never examined
        {"a.b.c", 0, ".c"},
        {"a.", 1, ""},
        {"", 0, nullptr},
        {nullptr, 0, nullptr},
    };
    // The extension is searched for backwards only as far as the first separator met, so a dot
    // inside a folder name is never found. afterDot=1 returns the text after the dot, which is
    // empty for "a.".
    for (const Case& c : cases) {
        const char* found = Path_FindExtension(c.path, c.afterDot);
        if (!c.expected) {
            EXPECT_EQ(found, nullptr) << (c.path ? c.path : "(null)");
        } else {
            ASSERT_NE(found, nullptr) << c.path;
            EXPECT_STREQ(found, c.expected) << c.path;
            // The result points into the caller's string, not into a copy, so it stays valid only
            // as long as that string does.
            EXPECT_GE(found, c.path);  // a pointer into the path itself
        }
    }
}

TEST(PathNames, FileNameAndBaseName)
{
    // The base name drops only the last extension, so "archive.tar.gz" gives "archive.tar". A path
    // ending in a separator has an empty file name.
    const struct {
        const char* path;
        const char* fileName;
        const char* baseName;
    } cases[] = {
        {"C:\\keys\\a.key", "a.key", "a"},
        {"/k/archive.tar.gz", "archive.tar.gz", "archive.tar"},
        {"C:\\keys\\", "", ""},
        {"C:prn.key", "prn.key", "prn"},
        {"dir/.hidden", ".hidden", ".hidden"},
    };
    for (const auto& c : cases) {
        char out[64];
        EXPECT_EQ(Path_GetFileName(c.path, out, sizeof out), FE_OK);
        EXPECT_STREQ(out, c.fileName) << c.path;
        EXPECT_EQ(Path_GetBaseName(c.path, out, sizeof out), FE_OK);
        EXPECT_STREQ(out, c.baseName) << c.path;
    }
    char out[5];
    // "abcde" has 5 characters and does not fit 5 bytes, but "abcd" with its terminator does.
    EXPECT_EQ(Path_GetFileName("C:\\a.key", out, 5), FE_NO_MEMORY);  // 5 characters need 6 bytes
    EXPECT_EQ(Path_GetBaseName("C:\\abcde.key", out, 5), FE_NO_MEMORY);
    EXPECT_EQ(Path_GetBaseName("C:\\abcd.key", out, 5), FE_OK);
    EXPECT_EQ(Path_GetFileName(nullptr, out, 5), FE_BAD_NAME);
    EXPECT_EQ(Path_GetBaseName("a", nullptr, 5), FE_BAD_NAME);
}

TEST(PathGetRoot, DriveOrServerAndShare)
{
    // The root keeps a drive with its separator, or a server and share with a trailing separator.
    const PathCase cases[] = {
        {"C:\\keys\\a.key", "C:\\"}, {"C:\\a.key", "C:\\"},
        {"\\\\server\\share\\dir\\a.key", "\\\\server\\share\\"},
        {"\\\\server\\share\\a.key", "\\\\server\\share\\"},
        {"\\\\server\\a.key", "\\\\server"},  // no share: left as the directory gave it
    };
    for (const PathCase& c : cases) {
        char out[260];
        EXPECT_EQ(Path_GetRoot(c.path, out, sizeof out), FE_OK) << c.path;
        EXPECT_STREQ(out, c.expected) << c.path;
    }
    char small[4];
    // Four bytes would hold "C:\" and its terminator, but the helper still refuses them.
    EXPECT_EQ(Path_GetRoot("C:\\keys\\a.key", small, sizeof small), FE_NO_MEMORY);
}

TEST(PathIsReservedDevice, FifteenNamesWithoutRegardToCase)
{
    // The whole name must match. COM stops at 4 and LPT runs from 1 to 9, while CON and NUL are
    // not treated as reserved.
    for (const char* name : {"PRN", "prn", "Lpt1", "LPT9", "com1", "COM4", "aux"})
        EXPECT_TRUE(Path_IsReservedDevice(name)) << name;
    for (const char* name : {"COM5", "LPT0", "CON", "NUL", "PRN1", "PR", "", "AUXX"})
        EXPECT_FALSE(Path_IsReservedDevice(name)) << name;
    EXPECT_FALSE(Path_IsReservedDevice(nullptr));
}

TEST(StrDuplicate, CopiesAndTrimsSpacesOnly)
{
    // Str_Duplicate copies the text unchanged, surrounding spaces included.
    char* copy = Str_Duplicate("  a b  ");
    EXPECT_STREQ(copy, "  a b  ");
    std::free(copy);
    char* trimmed = Str_DuplicateTrimmed("  a b \t ");
    EXPECT_STREQ(trimmed, "a b \t");  // only the space character is removed
    std::free(trimmed);
    char* empty = Str_DuplicateTrimmed("    ");
    EXPECT_STREQ(empty, "");
    std::free(empty);
    EXPECT_EQ(Str_Duplicate(nullptr), nullptr);
    EXPECT_EQ(Str_DuplicateTrimmed(nullptr), nullptr);
}

}  // namespace
