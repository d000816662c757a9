// Mapped files through the file slots of the table: reads and writes across view boundaries,
// the ends of a file, seeking, odd files that must not be opened, and a file cut short under
// its mapping.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datatree/file_io.h"

namespace {

namespace fs = std::filesystem;
// Checks the file slots of g_FileIo against real files: reads and writes that cross mapped views,
// short reads at the end, seek rules, names and file kinds that open refuses, and files truncated
// while mapped. Each fixture test installs the slots, works in a folder of its own, and removes
// that folder afterwards. Make writes test files with the standard library, OpenRead and OpenWrite
// open them through the slots, and Read wraps FIO_Read. The tests treat kView as the length of one
// mapped view, so offsets near its multiples straddle a boundary.
constexpr uint32_t kView = 2 * MAPPED_FILE_GRANULARITY;

// Byte i is i*7 + (i>>8)*13, cut to 8 bits. Because 7*256 is a multiple of 256, the first term
// alone repeats every 256 bytes; the second term shifts each run of 256. For example, i=0 gives 0
// and i=256 gives 13, so a read taken from the wrong offset no longer matches.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 8) * 13);
    return bytes;
}

// Reads the file straight from disk, without the slots, so checks see what actually reached the
// file.
std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class MappedFileTest : public ::testing::Test {
protected:
    // The folder name joins the process id and the test name so that concurrent runs and separate
    // tests never share files. The remove_all before create clears anything left by an earlier
    // run.
    void SetUp() override
    {
        DT_InstallFileIo();
        folder_ = fs::path(::testing::TempDir()) /
            ("mapped_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The temporary ofstream is closed at the end of the statement, so the whole content is on
    // disk before any slot opens the path.
    std::string Make(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    // Opens with read access, read sharing and the random-access flag, and only if the file
    // already exists.
    static intptr_t OpenRead(const std::string& path)
    {
        return g_FileIo.FIO_Open(path.c_str(), FIO_GENERIC_READ, FIO_FILE_SHARE_READ, nullptr,
            FIO_OPEN_EXISTING, FIO_FLAG_RANDOM_ACCESS, 0);
    }
    // Write access with no sharing; the caller chooses whether to create the file or open an
    // existing one.
    static intptr_t OpenWrite(const std::string& path, uint32_t disposition)
    {
        return g_FileIo.FIO_Open(path.c_str(), FIO_GENERIC_WRITE, 0, nullptr, disposition, 0, 0);
    }
    // Reads count bytes at the current position; the slot's result goes to ok.
    static std::vector<uint8_t> Read(intptr_t handle, uint32_t count, int* ok = nullptr)
    {
        std::vector<uint8_t> out(count);
        // The count starts at a sentinel so that resize exposes a slot that did not set it. The
        // empty results expected after failed reads show that the slot writes 0 on failure.
        uint32_t got = 12345;
        const int result = g_FileIo.FIO_Read(handle, out.data(), count, &got, nullptr);
        if (ok)
            *ok = result;
        out.resize(got);
        return out;
    }
    fs::path folder_;
};

TEST_F(MappedFileTest, ReadsCrossViewBoundariesInOrder)
{
    // The extra 12345 bytes make the file end partway into a third view.
    const auto content = Pattern(2 * kView + 12345);
    const std::string path = Make("big.key", content);
    const intptr_t file = OpenRead(path);
    ASSERT_NE(file, FIO_INVALID_HANDLE);
    EXPECT_EQ(g_FileIo.FIO_GetSize(file, nullptr), content.size());
    // One read over every view.
    EXPECT_EQ(Read(file, content.size()), content);
    // Reads of an odd size, each crossing boundaries at a different place.
    ASSERT_EQ(g_FileIo.FIO_Seek(file, 0, nullptr, 0), 0u);
    std::vector<uint8_t> pieces;
    // 4097 does not divide the view length, so each boundary falls at a different place inside a
    // piece. The loop ends on the first empty read, which means a read at end of file succeeds
    // with zero bytes.
    for (auto piece = Read(file, 4097); !piece.empty(); piece = Read(file, 4097))
        pieces.insert(pieces.end(), piece.begin(), piece.end());
    EXPECT_EQ(pieces, content);
    // Backwards into an earlier view, straddling a boundary.
    ASSERT_EQ(g_FileIo.FIO_Seek(file, kView - 10, nullptr, 0), kView - 10);
    EXPECT_EQ(Read(file, 20),
        std::vector<uint8_t>(content.begin() + kView - 10, content.begin() + kView + 10));
    EXPECT_EQ(g_FileIo.FIO_Close(file), 1);
}

TEST_F(MappedFileTest, ShortReadsAtTheEnd)
{
    const auto content = Pattern(1000);
    const intptr_t file = OpenRead(Make("a.key", content));
    ASSERT_NE(file, FIO_INVALID_HANDLE);
    // Origin 2 counts from the end: 1000 - 4 = 996.
    ASSERT_EQ(g_FileIo.FIO_Seek(file, -4, nullptr, 2), 996u);
    int ok = 0;
    // Only 4 bytes remain, so the read is short but still reports success.
    EXPECT_EQ(Read(file, 10, &ok), std::vector<uint8_t>(content.end() - 4, content.end()));
    EXPECT_EQ(ok, 1);
    // A read at end of file is not an error: it returns nothing, reports success and leaves FE_OK.
    EXPECT_TRUE(Read(file, 10, &ok).empty());
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(FIO_GetLastError(), FE_OK);
    EXPECT_TRUE(Read(file, 0, &ok).empty());
    EXPECT_EQ(ok, 1);
    g_FileIo.FIO_Close(file);
}

TEST_F(MappedFileTest, SeekTargetsAndFailures)
{
    const std::string path = Make("a.key", Pattern(100));
    const intptr_t reader = OpenRead(path);
    const intptr_t writer = OpenWrite(path, FIO_OPEN_EXISTING);
    ASSERT_NE(reader, FIO_INVALID_HANDLE);
    ASSERT_NE(writer, FIO_INVALID_HANDLE);
    // Each case first seeks to 40. Traces: 10 from the current position gives 50, and -10 from the
    // end gives 90. -100 from the current position would be -60 and lands at 0 instead of failing.
    // A reader may seek to the end exactly (100) but not past it (101, or 1 from the end). A
    // writer may go past the end (101, and 5000 from the end gives 5100). Origin 3 is always
    // refused.
    const struct {
        intptr_t file;
        int32_t distance;
        uint32_t origin;
        uint32_t expected;  // FIO_FAILURE: refused with FE_BAD_SEEK, the position kept at 40
    } cases[] = {
        {reader, 10, 0, 10},
        {reader, 10, 1, 50},
        {reader, -10, 2, 90},
        {reader, -100, 1, 0},
        {reader, 100, 0, 100},
        {reader, 101, 0, FIO_FAILURE},
        {reader, 1, 2, FIO_FAILURE},
        {reader, 0, 3, FIO_FAILURE},
        {writer, 101, 0, 101},
        {writer, 5000, 2, 5100},
        {writer, 0, 3, FIO_FAILURE},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(g_FileIo.FIO_Seek(c.file, 40, nullptr, 0), 40u);
        EXPECT_EQ(g_FileIo.FIO_Seek(c.file, c.distance, nullptr, c.origin), c.expected)
            << c.distance << " from origin " << c.origin;
        // A refused seek must leave the position unchanged. Seeking 0 from the current position
        // reads it back without moving it.
        if (c.expected == FIO_FAILURE) {
            EXPECT_EQ(FIO_GetLastError(), FE_BAD_SEEK);
            EXPECT_EQ(g_FileIo.FIO_Seek(c.file, 0, nullptr, 1), 40u);
        }
    }
    g_FileIo.FIO_Close(reader);
    g_FileIo.FIO_Close(writer);
    EXPECT_EQ(fs::file_size(path), 100u);  // seeking alone does not grow the file
}

// Every slot reports failure for the invalid handle. GetSize and Seek do this with 0x0FFFFFFF
// instead of 0.
TEST_F(MappedFileTest, TheInvalidHandleFailsEverySlot)
{
    uint8_t byte = 0;
    uint32_t count = 0;
    EXPECT_EQ(g_FileIo.FIO_Close(FIO_INVALID_HANDLE), 0);
    EXPECT_EQ(g_FileIo.FIO_Read(FIO_INVALID_HANDLE, &byte, 1, &count, nullptr), 0);
    EXPECT_EQ(g_FileIo.FIO_Write(FIO_INVALID_HANDLE, &byte, 1, &count, nullptr), 0);
    EXPECT_EQ(g_FileIo.FIO_GetSize(FIO_INVALID_HANDLE, nullptr), 0x0FFFFFFFu);
    EXPECT_EQ(g_FileIo.FIO_Seek(FIO_INVALID_HANDLE, 0, nullptr, 0), 0x0FFFFFFFu);
    EXPECT_EQ(g_FileIo.FIO_SetEnd(FIO_INVALID_HANDLE), 0);
}

// Each case opens something that exists, or is named like a device, and must still be refused,
// each with its own error code.
TEST_F(MappedFileTest, OpenRefusesWhatIsNotAReadableRegularFile)
{
    const std::string fifo = (folder_ / "pipe.key").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = (folder_ / "sock.key").string();
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zero-filled and the copy is capped one byte short of the field, so sun_path
    // always stays terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // These device-named files really exist on disk, so the refusals below come from the name and
    // not from a missing file. "PRN" has no file at all and still gives FE_BAD_NAME, not
    // FE_NOT_FOUND.
    Make("prn.key", Pattern(10));
    Make("COM1", Pattern(10));
    const struct {
        std::string name;
        int code;
    } cases[] = {
        {(folder_ / "missing.key").string(), FE_NOT_FOUND},
        {Make("plain.key", Pattern(4)) + "/inside.key", FE_BAD_NAME},  // a file used as a folder
        {folder_.string(), FE_ACCESS},
        {fifo, FE_OTHER},         // would block a plain open for as long as no writer comes
        {socketPath, FE_DEVICE},  // the system has no device to open it with
        {"/dev/null", FE_OTHER},
        {Make("empty.key", {}), FE_DEVICE},
        {(folder_ / "prn.key").string(), FE_BAD_NAME},
        {"  " + (folder_ / "COM1").string() + "  ", FE_BAD_NAME},
        {(folder_ / "PRN").string(), FE_BAD_NAME},
    };
    for (const auto& c : cases) {
        // Resetting the error first stops a code left by the previous case from passing this one.
        FIO_SetLastError(FE_OK);
        EXPECT_EQ(OpenRead(c.name), FIO_INVALID_HANDLE) << c.name;
        EXPECT_EQ(FIO_GetLastError(), c.code) << c.name;
    }
    close(listener);
    // A null name is refused as a bad name, like the reserved device names.
    EXPECT_EQ(g_FileIo.FIO_Open(nullptr, FIO_GENERIC_READ, 0, nullptr, FIO_OPEN_EXISTING, 0, 0),
        FIO_INVALID_HANDLE);
    EXPECT_EQ(FIO_GetLastError(), FE_BAD_NAME);
    // Names that merely look like devices open normally, and surrounding spaces are dropped.
    const intptr_t com5 = OpenRead("  " + Make("COM5.key", Pattern(3)) + " ");
    EXPECT_NE(com5, FIO_INVALID_HANDLE);
    g_FileIo.FIO_Close(com5);
}

TEST_F(MappedFileTest, NoReadPermission)
{
    // Permission bits do not stop root, so the test could not fail as intended.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const std::string path = Make("locked.key", Pattern(10));
    fs::permissions(path, fs::perms::none);
    EXPECT_EQ(OpenRead(path), FIO_INVALID_HANDLE);
    EXPECT_EQ(FIO_GetLastError(), FE_ACCESS);
}

TEST_F(MappedFileTest, WritesGrowTheFileAcrossViewsAndCloseCutsItToItsSize)
{
    const std::string path = (folder_ / "out.key").string();
    const intptr_t file = OpenWrite(path, FIO_CREATE_NEW);
    ASSERT_NE(file, FIO_INVALID_HANDLE);
    // The content is one and a half views plus 3 bytes. Pieces of 5001 bytes cross the view
    // boundary in the middle of a piece.
    const auto content = Pattern(kView + kView / 2 + 3);
    uint32_t written = 0;
    for (size_t at = 0; at < content.size(); at += 5001) {
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(5001, content.size() - at));
        ASSERT_EQ(g_FileIo.FIO_Write(file, content.data() + at, piece, &written, nullptr), 1);
        EXPECT_EQ(written, piece);
    }
    EXPECT_EQ(g_FileIo.FIO_GetSize(file, nullptr), content.size());
    // Writing after a seek past the end leaves zeros in the gap.
    ASSERT_EQ(g_FileIo.FIO_Seek(file, 10, nullptr, 2), content.size() + 10);
    ASSERT_EQ(g_FileIo.FIO_Write(file, "end", 3, &written, nullptr), 1);
    EXPECT_EQ(g_FileIo.FIO_Close(file), 1);
    auto expected = content;
    expected.resize(content.size() + 10, 0);
    expected.insert(expected.end(), {'e', 'n', 'd'});
    // An exact comparison shows that close leaves no bytes beyond the last write.
    EXPECT_EQ(FileBytes(path), expected);
    // The same file opened for writing again and cut at a position inside the first view.
    const intptr_t again = OpenWrite(path, FIO_OPEN_EXISTING);
    ASSERT_NE(again, FIO_INVALID_HANDLE);
    ASSERT_EQ(g_FileIo.FIO_Seek(again, 1000, nullptr, 0), 1000u);
    // SetEnd cuts the file at the current position, and the size on disk is already 1000 before
    // close.
    EXPECT_EQ(g_FileIo.FIO_SetEnd(again), 1);
    EXPECT_EQ(g_FileIo.FIO_GetSize(again, nullptr), 1000u);
    EXPECT_EQ(fs::file_size(path), 1000u);
    EXPECT_EQ(g_FileIo.FIO_Close(again), 1);
    EXPECT_EQ(FileBytes(path), std::vector<uint8_t>(content.begin(), content.begin() + 1000));
    // A reader cannot write or cut.
    const intptr_t reader = OpenRead(path);
    // A handle opened only for reading gets FE_ACCESS on write. SetEnd also fails, and the size on
    // disk stays 1000.
    EXPECT_EQ(g_FileIo.FIO_Write(reader, "x", 1, &written, nullptr), 0);
    EXPECT_EQ(FIO_GetLastError(), FE_ACCESS);
    EXPECT_EQ(g_FileIo.FIO_SetEnd(reader), 0);
    g_FileIo.FIO_Close(reader);
    EXPECT_EQ(fs::file_size(path), 1000u);
}

TEST_F(MappedFileTest, AFileCutShortUnderItsMappingFailsTheReadWithADeviceError)
{
    const auto content = Pattern(2 * kView);
    const std::string path = Make("vanishing.key", content);
    const intptr_t file = OpenRead(path);
    ASSERT_NE(file, FIO_INVALID_HANDLE);
    // The first read succeeds while the file is intact, and the position moves to 100.
    EXPECT_EQ(Read(file, 100).size(), 100u);
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    // Starting at 1 makes the check below prove that the slot set ok to 0.
    int ok = 1;
    const auto rest = Read(file, 1000, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(FIO_GetLastError(), FE_DEVICE);
    EXPECT_TRUE(rest.empty());
    EXPECT_EQ(g_FileIo.FIO_Seek(file, 0, nullptr, 1), 100u);  // the position kept its last piece
    EXPECT_EQ(g_FileIo.FIO_Close(file), 1);
}

TEST_F(MappedFileTest, AWriteIntoAFileCutShortUnderItsMappingFailsToo)
{
    const std::string path = Make("shrinking.key", Pattern(kView / 2));
    const intptr_t file = OpenWrite(path, FIO_OPEN_EXISTING);
    ASSERT_NE(file, FIO_INVALID_HANDLE);
    ASSERT_EQ(g_FileIo.FIO_Seek(file, 20000, nullptr, 0), 20000u);
    // The position is set before the truncation, so the write that follows lands in space the file
    // no longer has.
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    uint32_t written = 0;
    EXPECT_EQ(g_FileIo.FIO_Write(file, "abcd", 4, &written, nullptr), 0);
    EXPECT_EQ(FIO_GetLastError(), FE_DEVICE);
    g_FileIo.FIO_Close(file);
}

// A SIGBUS outside a guarded copy is not swallowed: it reaches the handler installed before the
// guard, or ends the process when there was none. Each case runs in a fresh process.
void TouchTruncatedMapping()
{
    // Sets up an 8192-byte temporary file, maps it shared and removes its name. The descriptor and
    // the mapping keep the data alive. After the truncation to 0, reading byte 4096 touches a page
    // past the end of the file and raises SIGBUS. Exit code 3 marks a setup failure, and 4 means
    // no signal came; neither matches what the death tests expect.
    char path[] = "/tmp/clavora_sigbus_XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0 || ftruncate(descriptor, 8192) != 0)
        _exit(3);
    // volatile keeps the compiler from dropping the read, which is the whole point of the
    // function.
    volatile uint8_t* view =
        static_cast<uint8_t*>(mmap(nullptr, 8192, PROT_READ, MAP_SHARED, descriptor, 0));
    unlink(path);
    if (ftruncate(descriptor, 0) != 0)
        _exit(3);
    (void)view[4096];
    _exit(4);
}

// Performs one read through the slots so that the file layer's guard has been set up before the
// foreign fault. If the read fails, the process exits with 3 and the expected outcome is never
// reached.
void ArmTheGuard()
{
    char path[] = "/tmp/clavora_guard_XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0 || write(descriptor, "ZNsw", 4) != 4)
        _exit(3);
    close(descriptor);
    DT_InstallFileIo();
    const intptr_t file =
        g_FileIo.FIO_Open(path, FIO_GENERIC_READ, 0, nullptr, FIO_OPEN_EXISTING, 0, 0);
    uint8_t bytes[4];
    uint32_t got = 0;
    if (!g_FileIo.FIO_Read(file, bytes, 4, &got, nullptr))
        _exit(3);
    g_FileIo.FIO_Close(file);
    unlink(path);
}

TEST(MappedFileGuard, ForeignBusErrorsReachThePreviousHandler)
{
    // The threadsafe style re-executes the test binary for each death statement instead of
    // forking, so no signal handler set earlier in the run carries over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            signal(SIGBUS, [](int) { _exit(42); });
            ArmTheGuard();
            TouchTruncatedMapping();
        },
        ::testing::ExitedWithCode(42), "");
    // With no earlier handler, the default SIGBUS action must run and kill the process.
    EXPECT_EXIT(
        {
            ArmTheGuard();
            TouchTruncatedMapping();
        },
        ::testing::KilledBySignal(SIGBUS), "");
}

}  // namespace
