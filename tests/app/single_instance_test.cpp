// The single-instance rendezvous: a second start hands its path over and waits until it has been
// handled; a socket left by a killed instance is replaced; a running instance that does not
// answer is reported; connections of other users are refused.
#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <cstring>
#include <thread>

#include "shell_fixture.h"

namespace {

using namespace std::chrono_literals;

class SingleInstanceTest : public ShellTest {
protected:
    // Starts a second instance on another thread (it blocks until answered) while this thread
    // runs the first instance's event loop; returns the second's role.
    static SingleInstance::Role SecondStart(
        const std::string& path, std::chrono::milliseconds timeout = 10s)
    {
        std::atomic<bool> done = false;
        SingleInstance::Role role{};
        std::thread second([&] {
            SingleInstance instance(timeout);
            role = instance.Start(path);
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + timeout + 5s;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(1ms);
        }
        second.join();
        return role;
    }

    // A socket bound at the rendezvous; listening or not.
    static int BindAtRendezvous(bool listening)
    {
        EXPECT_EQ(mkdir(InstanceFolder().c_str(), 0700), 0);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, InstanceSocketPath().c_str());
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (listening) {
            EXPECT_EQ(listen(fd, 4), 0);
        }
        return fd;
    }
};

TEST_F(SingleInstanceTest, SecondStartWaitsUntilItsPathIsHandled)
{
    EXPECT_EQ(InstanceSocketPath(), Path("run/clavora/ZN Clavora"));
    SingleInstance first;
    ASSERT_EQ(first.Start(""), SingleInstance::Role::First);
    std::vector<std::string> received;
    std::atomic<bool> handled = false;
    first.Serve([&](const std::string& path) {
        std::this_thread::sleep_for(50ms);  // a key being loaded
        received.push_back(path);
        handled = true;
    });

    for (const std::string path : {"/keys/b.key", "", "/keys/名字 with blanks.key"}) {
        handled = false;
        EXPECT_EQ(SecondStart(path), SingleInstance::Role::HandedOver);
        EXPECT_TRUE(handled);
    }
    EXPECT_EQ(
        received, (std::vector<std::string>{"/keys/b.key", "", "/keys/名字 with blanks.key"}));

    struct stat folder { };
    ASSERT_EQ(stat(InstanceFolder().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

// The rendezvous lies in the runtime folder when that is the user's and shallow enough for a
// socket's path; otherwise in the user's own folder under /tmp.
TEST_F(SingleInstanceTest, RendezvousFolder)
{
    const std::string fallback = "/tmp/clavora-" + std::to_string(getuid());
    const std::string deep = Path(std::string(100, 'd'));
    std::filesystem::create_directory(deep);
    const std::string others = Path("others");
    std::filesystem::create_directory(others);
    const bool canGiveAway = chown(others.c_str(), getuid() + 1, getgid()) == 0;
    struct Case {
        const char* what;
        std::optional<std::string> runtime;
        std::string folder;
    };
    const Case cases[] = {
        {"runtime folder", Path("run"), Path("run/clavora")},
        {"too deep for a socket", deep, fallback},
        {"relative", std::string("run"), fallback},
        {"missing", Path("none"), fallback},
        {"unset", std::nullopt, fallback},
        {"another user's", others, canGiveAway ? fallback : others + "/clavora"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.runtime)
            setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(InstanceFolder(), c.folder);
    }
}

TEST_F(SingleInstanceTest, SocketOfAKilledInstanceIsReplaced)
{
    close(BindAtRendezvous(false));  // the name stays behind, nobody listens
    struct stat stale { };
    ASSERT_EQ(lstat(InstanceSocketPath().c_str(), &stale), 0);

    SingleInstance first;
    ASSERT_EQ(first.Start("/keys/a.key"), SingleInstance::Role::First);
    std::string received = "none";
    first.Serve([&](const std::string& path) { received = path; });
    EXPECT_EQ(SecondStart("/keys/c.key"), SingleInstance::Role::HandedOver);
    EXPECT_EQ(received, "/keys/c.key");
}

TEST_F(SingleInstanceTest, EndedInstanceLeavesNoSocket)
{
    {
        SingleInstance first;
        ASSERT_EQ(first.Start(""), SingleInstance::Role::First);
        first.Serve([](const std::string&) {});
        EXPECT_TRUE(std::filesystem::exists(InstanceSocketPath()));
    }
    EXPECT_FALSE(std::filesystem::exists(InstanceSocketPath()));
    SingleInstance next;
    EXPECT_EQ(next.Start(""), SingleInstance::Role::First);
}

TEST_F(SingleInstanceTest, SilentInstanceIsReportedNotReplaced)
{
    const int silent = BindAtRendezvous(true);  // accepts connections, never answers
    SingleInstance second(200ms);
    EXPECT_EQ(second.Start("/keys/b.key"), SingleInstance::Role::NoAnswer);
    struct stat after { };
    EXPECT_EQ(lstat(InstanceSocketPath().c_str(), &after), 0);
    close(silent);
}

// Another account that reaches the socket (here through opened permissions) is cut off before
// anything it sends is handled.
TEST_F(SingleInstanceTest, OtherUsersAreRefused)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    SingleInstance first;
    ASSERT_EQ(first.Start(""), SingleInstance::Role::First);
    bool called = false;
    first.Serve([&](const std::string&) { called = true; });
    chmod(root_.c_str(), 0755);
    chmod(Path("run").c_str(), 0755);
    chmod(InstanceFolder().c_str(), 0755);
    chmod(InstanceSocketPath().c_str(), 0777);

    const std::string socketPath = InstanceSocketPath();  // the child's own would be elsewhere
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socketPath.c_str());
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            _exit(4);
        const char message[] = "\x04\x00\x00\x00/etc";
        send(fd, message, sizeof message - 1, MSG_NOSIGNAL);
        char answer = 0;
        _exit(recv(fd, &answer, 1, 0) == 1 ? 1 : 0);  // any answer means it was served
    }
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(called);
}

TEST_F(SingleInstanceTest, BringToFrontRestoresTheStateBeforeMinimizing)
{
    struct Case {
        Qt::WindowStates before;
        bool maximized;
    };
    for (const Case& c :
        {Case{Qt::WindowMinimized, false}, Case{Qt::WindowMinimized | Qt::WindowMaximized, true},
            Case{Qt::WindowMaximized, true}}) {
        QWidget window;
        window.show();
        window.setWindowState(c.before);
        BringToFront(window);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
        EXPECT_EQ(window.isMaximized(), c.maximized);
    }
}

}  // namespace
