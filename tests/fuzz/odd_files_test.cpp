// Key paths that do not name a readable regular file: each is refused at once with its cause,
// never opened in a way that could block (a FIFO), read without end (a device) or copied. A file
// that shrinks while it is being read fails cleanly, and a symbolic link reads as its target.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "datatree/file_io.h"
#include "datatree/load_file.h"
#include "keyfile/key_file.h"
#include "support/palm_writer.h"
#include "support/tree_stream_writer.h"
#include "support/wrapped_file_writer.h"
#include "support/znkf_writer.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own under /tmp (short enough for a socket's name, and open to every user).
class OddFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/clavora-odd-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        chmod(folder_.c_str(), 0755);
        // A refusal that blocks would hang the test: end it loudly instead.
        alarm(10);
        // The copy's folder is made below an existing cache folder.
        fs::create_directories(fs::path(KeyTempCopyPath()).parent_path().parent_path());
        fs::remove(KeyTempCopyPath());
    }
    void TearDown() override
    {
        alarm(0);
        fs::remove_all(folder_);
    }
    std::string Path(const char* name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

struct Refusal {
    std::string reason;
    double seconds;
};

Refusal LoadRefused(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    KeyLoadError error;
    const std::optional<LoadedKey> key = LoadKeyFile(path.c_str(), &error);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(key.has_value()) << path;
    return {error.reason, took.count()};
}

// The name of a listening Unix socket in folder.
std::string MakeSocket(const fs::path& folder)
{
    const std::string path = (folder / "sock").string();
    const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return {};
    listen(descriptor, 1);
    return path;  // the descriptor stays open for the test's life: the process ends soon after
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes PalmKey()
{
    PalmKeyDescription key;
    key.serialNumber = "0027-0003E8-00000457";
    return WritePalmKey(key);
}

}  // namespace

TEST_F(OddFilesTest, PathsThatAreNoRegularFileAreRefusedAtOnceAndNeverCopied)
{
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
    fs::create_directory(Path("folder"));
    fs::create_symlink(Path("fifo"), Path("link-to-fifo"));
    fs::create_symlink(Path("nothing"), Path("dangling-link"));
    const std::string socketPath = MakeSocket(folder_);
    ASSERT_FALSE(socketPath.empty());

    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {Path("folder"), "a directory"},
        {Path("fifo"), "a FIFO"},
        {Path("link-to-fifo"), "a FIFO"},
        {"/dev/zero", "a device"},
        {"/dev/null", "a device"},
        {socketPath, "a socket"},
        {Path("nothing"), "No such file or directory"},
        {Path("dangling-link"), "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Refusal refusal = LoadRefused(c.path);
        EXPECT_NE(refusal.reason.find(c.reason), std::string::npos) << refusal.reason;
        EXPECT_LT(refusal.seconds, 0.5);
        EXPECT_FALSE(MakeKeyTempCopy(c.path.c_str()));
        EXPECT_FALSE(fs::exists(KeyTempCopyPath()));
    }
}

TEST_F(OddFilesTest, AFileWithoutReadPermissionFailsWithTheSystemsReason)
{
    const std::string path = Path("locked.pdb");
    WriteBytes(path, PalmKey());
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    if (geteuid() != 0) {
        const Refusal refusal = LoadRefused(path);
        EXPECT_NE(refusal.reason.find("access denied"), std::string::npos) << refusal.reason;
        EXPECT_FALSE(MakeKeyTempCopy(path.c_str()));
        return;
    }
    // Root reads any file, so the load runs in a child that has given up root for "nobody".
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        KeyLoadError error;
        const bool loaded = LoadKeyFile(path.c_str(), &error).has_value();
        const bool copied = MakeKeyTempCopy(path.c_str());
        const std::string report =
            std::string(loaded ? "loaded" : "refused") + (copied ? " copied " : " ") + error.reason;
        (void)!write(channel[1], report.data(), report.size());
        _exit(0);
    }
    close(channel[1]);
    std::string report;
    char chunk[256];
    for (ssize_t got; (got = read(channel[0], chunk, sizeof chunk)) > 0;)
        report.append(chunk, static_cast<size_t>(got));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "cannot give up root in this sandbox";
    EXPECT_EQ(report.rfind("refused ", 0), 0u) << report;  // neither loaded nor copied
    EXPECT_NE(report.find("access denied"), std::string::npos) << report;
}

TEST_F(OddFilesTest, ASymbolicLinkToAKeyReadsLikeTheKeyItself)
{
    WriteBytes(Path("key.pdb"), PalmKey());
    fs::create_symlink(Path("key.pdb"), Path("link.key"));
    KeyLoadError error;
    const std::optional<LoadedKey> key = LoadKeyFile(Path("link.key").c_str(), &error);
    ASSERT_TRUE(key.has_value()) << error.reason;
    EXPECT_EQ(key->kind, KeyContainerKind::PalmRecord);
    EXPECT_EQ(key->Palm()->serialNumber, "0027-0003E8-00000457");
    EXPECT_TRUE(MakeKeyTempCopy(Path("link.key").c_str()));
    EXPECT_EQ(fs::file_size(KeyTempCopyPath()), PalmKey().size());
}

// Shrinking a file under a mapped view makes the next access to the lost pages fault; the file
// layer turns that into a device failure instead of ending the process.
TEST_F(OddFilesTest, AFileThatShrinksUnderAnOpenViewFailsTheReadCleanly)
{
    const std::string path = Path("shrinking");
    WriteBytes(path, Bytes(300 * 1024, 0x5A));
    DT_InstallFileIo();
    const intptr_t handle = g_FileIo.FIO_Open(path.c_str(), FIO_GENERIC_READ, FIO_FILE_SHARE_READ,
        nullptr, FIO_OPEN_EXISTING, FIO_FLAG_RANDOM_ACCESS, 0);
    ASSERT_NE(handle, FIO_INVALID_HANDLE);
    uint8_t buffer[4096];
    uint32_t got = 0;
    ASSERT_TRUE(g_FileIo.FIO_Read(handle, buffer, 16, &got, nullptr));
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    // Within the view already mapped, then in the next view.
    EXPECT_FALSE(g_FileIo.FIO_Read(handle, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(FIO_GetLastError(), FE_DEVICE);
    EXPECT_NE(g_FileIo.FIO_Seek(handle, 200 * 1024, nullptr, 0), FIO_FAILURE);
    EXPECT_FALSE(g_FileIo.FIO_Read(handle, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(FIO_GetLastError(), FE_DEVICE);
    EXPECT_TRUE(g_FileIo.FIO_Close(handle));
}

namespace {

// The file I/O table with a read slot that cuts the file at `shrinkTo` bytes once `afterReads`
// reads have been served: the file changes under the reader between two of its reads.
struct Shrink {
    std::string path;
    int afterReads;
    off_t shrinkTo;
    int reads = 0;
};
Shrink* g_shrink = nullptr;
decltype(FileIoTable::FIO_Read) g_realRead = nullptr;

int ShrinkingRead(
    intptr_t handle, void* buffer, uint32_t count, uint32_t* countRead, void* overlapped)
{
    if (g_shrink->reads++ == g_shrink->afterReads &&
        truncate(g_shrink->path.c_str(), g_shrink->shrinkTo) != 0)
        std::abort();
    return g_realRead(handle, buffer, count, countRead, overlapped);
}

}  // namespace

TEST_F(OddFilesTest, EveryReaderFailsCleanlyWhenItsFileShrinksWhileItReads)
{
    // Text that does not compress, so that the wrapped file spans several pages.
    std::string noise(6000, ' ');
    uint32_t state = 1;
    for (char& c : noise)
        c = static_cast<char>('!' + ((state = state * 1103515245u + 12345u) >> 16) % 90u);
    TreeStreamLayout checked;
    checked.checkInterval = 1020;
    const Bytes stream =
        WriteTreeStream(TreeStreamNode(ID_KEY_ROOT).Prop(DT_MakeId(PT_STRING, 7), noise), checked);
    WrappedFile layout;
    layout.layers = {WrapLz(), WrapChecked(512)};
    const Bytes wrapped = WriteWrappedFile(layout, stream);
    ZnkfHeaderDescription header;
    const Bytes znkf =
        ZnkfWriter(header).Text(ZNKF_LICENCE_INFO, std::string(2000, 'l')).End().bytes();
    DT_InstallFileIo();
    DT_SetLoadAllocator(std::malloc, std::free);
    g_realRead = g_FileIo.FIO_Read;
    g_FileIo.FIO_Read = ShrinkingRead;

    for (int afterReads : {0, 1, 2, 3}) {
        for (off_t shrinkTo : {off_t{0}, off_t{150}}) {
            SCOPED_TRACE(
                testing::Message() << "after " << afterReads << " reads, cut to " << shrinkTo);
            Shrink shrink{Path("wrapped.key"), afterReads, shrinkTo};
            g_shrink = &shrink;
            WriteBytes(shrink.path, wrapped);
            TreeNode* root = nullptr;
            DT_LoadError error;
            EXPECT_FALSE(DT_LoadFileEx(shrink.path.c_str(), &root, &error));
            EXPECT_EQ(root, nullptr);
            EXPECT_STRNE(error.reason, "");

            shrink = {Path("znkf.key"), std::min(afterReads + 1, 3),
                shrinkTo};  // past the header, before the end
            WriteBytes(shrink.path, znkf);
            std::string whyNot;
            EXPECT_FALSE(ReadZnkfKey(shrink.path.c_str(), &whyNot).has_value());
            EXPECT_NE(whyNot, "");
        }
    }
    g_FileIo.FIO_Read = g_realRead;
    g_shrink = nullptr;
}
