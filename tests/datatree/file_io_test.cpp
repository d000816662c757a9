// The file layer's error codes and the file-system slots 7-13 of the file I/O table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "datatree/file_io.h"

namespace {

namespace fs = std::filesystem;

// Every listed Win32 number maps to its code. Numbers not listed, such as 9999 and 0xFFFFFFFF,
// land on FE_OTHER.
TEST(FioMapError, EveryListedWin32NumberLandsOnItsCode)
{
    const struct {
        int code;
        std::initializer_list<uint32_t> errors;
    } table[] = {
        {FE_OK, {0}},
        {FE_NO_MEMORY, {8, 14, 84, 1130}},
        {FE_DISK_FULL, {39, 112}},
        {FE_EOF, {38}},
        {FE_NOT_FOUND, {2}},
        {FE_BAD_NAME, {3, 15, 20, 55, 67, 123, 161, 206, 1203, 1214}},
        {FE_SHARING, {32, 108}},
        {FE_ACCESS, {5, 19, 65}},
        {FE_DEVICE, {21, 23, 25, 27, 30, 132, 267, 1006, 1117, 1126, 1127, 1128, 1392, 1393}},
        {FE_NETWORK, {50, 53, 54, 58, 64, 70, 88, 1201, 1204, 1206, 1222, 6118}},
        {FE_TOO_MANY_FILES, {4}},
        {FE_OTHER, {1, 6, 31, 80, 87, 9999, 0xFFFFFFFFu}},
    };
    for (const auto& row : table)
        for (uint32_t error : row.errors) {
            // A value that no mapping yields is stored first, so the next check shows that
            // FIO_MapError itself recorded the code, even FE_OK for error 0.
            FIO_SetLastError(-1);
            EXPECT_EQ(FIO_MapError(error), row.code) << "Win32 error " << error;
            EXPECT_EQ(FIO_GetLastError(), row.code) << "Win32 error " << error;
        }
}

TEST(FioMapError, ErrnoValuesReachTheMatchingCode)
{
    const struct {
        int err;
        int code;
    } table[] = {
        {0, FE_OK},
        {ENOENT, FE_NOT_FOUND},
        {ENOTDIR, FE_BAD_NAME},
        {ENAMETOOLONG, FE_BAD_NAME},
        {EACCES, FE_ACCESS},
        {EPERM, FE_ACCESS},
        {EISDIR, FE_ACCESS},
        {EROFS, FE_ACCESS},
        {ENOMEM, FE_NO_MEMORY},
        {ENOSPC, FE_DISK_FULL},
        {EDQUOT, FE_DISK_FULL},
        {EMFILE, FE_TOO_MANY_FILES},
        {ENFILE, FE_TOO_MANY_FILES},
        {EBUSY, FE_SHARING},
        {ETXTBSY, FE_SHARING},
        {EIO, FE_DEVICE},
        {ENXIO, FE_DEVICE},
        {ESPIPE, FE_DEVICE},
        {EHOSTUNREACH, FE_NETWORK},
        {ESTALE, FE_NETWORK},
        {EOPNOTSUPP, FE_NETWORK},
        {EEXIST, FE_OTHER},
        {EINVAL, FE_OTHER},
        {EFBIG, FE_OTHER},
        {ELOOP, FE_OTHER},
    };
    // Each errno goes through FIO_Win32ErrorFromErrno and then through FIO_MapError, so the test
    // covers both steps together.
    for (const auto& row : table)
        EXPECT_EQ(FIO_MapError(FIO_Win32ErrorFromErrno(row.err)), row.code) << "errno " << row.err;
}

class FileSystemSlots : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fills the slot table g_FileIo before any test calls through it.
        DT_InstallFileIo();
        // The folder name joins the process id and the test name, so each test and each concurrent
        // run gets its own folder. Any leftover from an earlier run is removed first.
        folder_ = fs::path(::testing::TempDir()) /
            ("fio_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        // Owner rights are added back first, so remove_all can clear the folder even if a test
        // narrowed them.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }
    std::string Make(const std::string& name, const std::string& content = "x")
    {
        const std::string path = (folder_ / name).string();
        // The temporary stream is written, flushed and closed at the end of this statement, before
        // the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    fs::path folder_;
};

TEST_F(FileSystemSlots, FullPathNameResolvesTheTextAndToldLengths)
{
    const std::string previous = fs::current_path().string();
    // The relative name resolves against the current directory. The directory is restored straight
    // after the call, so a failing check cannot leave it changed.
    fs::current_path(folder_);
    char buffer[FIO_MAX_PATH];
    char* filePart = nullptr;
    const uint32_t length =
        g_FileIo.FIO_GetFullPathName("sub/../a.key", sizeof buffer, buffer, &filePart);
    fs::current_path(previous);
    // The expected text uses the canonical form of the folder and drops the sub/.. pair.
    const std::string expected = fs::canonical(folder_).string() + "/a.key";
    EXPECT_EQ(length, expected.size());
    EXPECT_EQ(std::string(buffer), expected);
    ASSERT_NE(filePart, nullptr);
    EXPECT_STREQ(filePart, "a.key");
    // Too small a buffer: the size needed, terminator included.
    EXPECT_EQ(g_FileIo.FIO_GetFullPathName("/x/./y", 3, buffer, nullptr), 5u);
    EXPECT_EQ(g_FileIo.FIO_GetFullPathName("/x/./y", 4, buffer, nullptr), 5u);
    EXPECT_EQ(g_FileIo.FIO_GetFullPathName("/x/./y", 5, buffer, nullptr), 4u);
    EXPECT_STREQ(buffer, "/x/y");
}

TEST_F(FileSystemSlots, AttributesReadOnlyIsTheOwnersWritePermission)
{
    const std::string file = Make("a.key");
    // A freshly written file reports only the normal attribute.
    EXPECT_EQ(g_FileIo.FIO_GetFileAttributes(file.c_str()), FIO_ATTRIBUTE_NORMAL);
    EXPECT_EQ(g_FileIo.FIO_SetFileAttributes(file.c_str(), FIO_ATTRIBUTE_READONLY), 1);
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The read-only attribute is stored as a cleared owner write bit.
    EXPECT_FALSE(info.st_mode & S_IWUSR);
    EXPECT_EQ(g_FileIo.FIO_GetFileAttributes(file.c_str()), FIO_ATTRIBUTE_READONLY);
    // Deleting a read-only file is refused, as on the system the keys come from.
    EXPECT_EQ(g_FileIo.FIO_DeleteFile(file.c_str()), 0);
    EXPECT_EQ(FIO_GetLastError(), FE_ACCESS);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(g_FileIo.FIO_SetFileAttributes(file.c_str(), FIO_ATTRIBUTE_NORMAL), 1);
    EXPECT_EQ(g_FileIo.FIO_DeleteFile(file.c_str()), 1);
    EXPECT_FALSE(fs::exists(file));

    // After the deletion above, the same path reports invalid attributes with FE_NOT_FOUND, and
    // deleting it or setting its attributes fails with 0.
    EXPECT_EQ(g_FileIo.FIO_GetFileAttributes(folder_.c_str()), FIO_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(g_FileIo.FIO_GetFileAttributes(file.c_str()), FIO_INVALID_ATTRIBUTES);
    EXPECT_EQ(FIO_GetLastError(), FE_NOT_FOUND);
    EXPECT_EQ(g_FileIo.FIO_DeleteFile(file.c_str()), 0);
    EXPECT_EQ(FIO_GetLastError(), FE_NOT_FOUND);
    EXPECT_EQ(g_FileIo.FIO_SetFileAttributes(file.c_str(), 0), 0);
}

TEST_F(FileSystemSlots, TempPathAndTempFileNames)
{
    // TMPDIR names the folder for both calls and is removed before any check can stop the test.
    setenv("TMPDIR", folder_.c_str(), 1);
    char path[FIO_MAX_PATH];
    const uint32_t length = g_FileIo.FIO_GetTempPath(sizeof path, path);
    // A 2-byte buffer gets back the size it needs, one more than the returned length. That length
    // counts the trailing slash but not the terminator.
    const uint32_t needed = g_FileIo.FIO_GetTempPath(2, path);
    unsetenv("TMPDIR");
    EXPECT_EQ(std::string(path), folder_.string() + "/");
    EXPECT_EQ(length, folder_.string().size() + 1);
    EXPECT_EQ(needed, length + 1);

    char name[FIO_MAX_PATH];
    // A given number only forms the name.
    EXPECT_EQ(g_FileIo.FIO_GetTempFileName(folder_.c_str(), "keyfile", 0x1A2B, name), 0x1A2Bu);
    EXPECT_EQ(std::string(name), (folder_ / "key1A2B.TMP").string());
    EXPECT_FALSE(fs::exists(name));
    // Without one, a free number is chosen and the file is made.
    const uint32_t first = g_FileIo.FIO_GetTempFileName(folder_.c_str(), "zn", 0, name);
    EXPECT_NE(first, 0u);
    EXPECT_TRUE(fs::exists(name));
    char second[FIO_MAX_PATH];
    EXPECT_NE(g_FileIo.FIO_GetTempFileName(folder_.c_str(), "zn", 0, second), 0u);
    EXPECT_STRNE(name, second);
}

TEST_F(FileSystemSlots, DiskFreeSpaceOfTheFolder)
{
    uint32_t sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    EXPECT_EQ(g_FileIo.FIO_GetDiskFreeSpace(folder_.c_str(), &sectorsPerCluster, &bytesPerSector,
                  &freeClusters, &totalClusters),
        1);
    // The cluster size in bytes, sectors per cluster times bytes per sector, must be positive.
    EXPECT_GT(sectorsPerCluster * bytesPerSector, 0u);
    EXPECT_GT(totalClusters, 0u);
    EXPECT_LE(freeClusters, totalClusters);
    // This call passes null output pointers for a missing folder: it returns 0 and sets
    // FE_NOT_FOUND.
    EXPECT_EQ(g_FileIo.FIO_GetDiskFreeSpace(
                  (folder_ / "missing").c_str(), nullptr, nullptr, nullptr, nullptr),
        0);
    EXPECT_EQ(FIO_GetLastError(), FE_NOT_FOUND);
}

}  // namespace
