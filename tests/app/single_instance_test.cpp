// The single-instance meeting point: a second start hands its path over and waits until it has
// been handled; the meeting point does not move with the runtime folder and cannot be taken by
// another user; a running instance that does not answer is reported; connections of other users
// are refused.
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
#include <cstddef>
#include <cstring>
#include <optional>
#include <thread>

#include "shell_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;

// The meeting point's address: the name in the abstract namespace.
socklen_t MeetingPoint(sockaddr_un& address)
{
    const std::string name = InstanceName();
    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// A socket listening at the meeting point that never answers.
int ListenAtMeetingPoint()
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    const socklen_t length = MeetingPoint(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Runs the event loop until the child ends; its exit status.
int WaitServing(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
};

TEST_F(SingleInstanceTest, SecondStartWaitsUntilItsPathIsHandled)
{
    EXPECT_EQ(InstanceName(), "ZN Clavora/" + std::to_string(getuid()) + "/" + root_.string());
    SingleInstance first;
    ASSERT_EQ(first.Start(""), SingleInstance::Role::First);
    std::vector<std::string> received;
    std::atomic<bool> handled = false;
    first.Serve([&](const std::string& path) {
        std::this_thread::sleep_for(50ms);  // a key being loaded
        received.push_back(path);
        handled = true;
    });

    for (const std::string path : {"/keys/b.key", "", "/keys/名字 with blanks.key", "/keys/\xB0\xA1.key"}) {
        handled = false;
        EXPECT_EQ(SecondStart(path), SingleInstance::Role::HandedOver);
        EXPECT_TRUE(handled);
    }
    EXPECT_EQ(received, (std::vector<std::string>{"/keys/b.key", "", "/keys/名字 with blanks.key",
                            "/keys/\xB0\xA1.key"}));
}

// One user's starts meet whatever runtime folder each was given — also with none, and with
// another user's folder where the socket used to fall back to.
TEST_F(SingleInstanceTest, StartsMeetWhateverTheirRuntimeFolder)
{
    const std::string fallback = "/tmp/clavora-" + std::to_string(getuid());
    std::optional<uid_t> fallbackOwner;
    struct stat existing { };
    if (lstat(fallback.c_str(), &existing) == 0)
        fallbackOwner = existing.st_uid;
    else
        mkdir(fallback.c_str(), 0700);
    const bool othersFolder = chown(fallback.c_str(), kNobody, kNobody) == 0;

    std::filesystem::create_directory(Path("other-run"));
    SingleInstance first;
    ASSERT_EQ(first.Start(""), SingleInstance::Role::First);
    std::string received;
    first.Serve([&](const std::string& path) { received = path; });
    struct Case {
        const char* what;
        std::optional<std::string> runtime;
    };
    const Case cases[] = {
        {"another runtime folder", Path("other-run")},
        {"no runtime folder", std::nullopt},
        {"a runtime folder that is missing", Path("none")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.runtime)
            setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(SecondStart(std::string("/keys/") + c.what), SingleInstance::Role::HandedOver);
        EXPECT_EQ(received, std::string("/keys/") + c.what);
    }

    if (fallbackOwner)
        chown(fallback.c_str(), *fallbackOwner, *fallbackOwner);
    else
        rmdir(fallback.c_str());
    if (!othersFolder)
        GTEST_SKIP() << "needs root to give " << fallback << " to another user";
}

TEST_F(SingleInstanceTest, AnEndedInstanceLeavesTheMeetingPointFree)
{
    {
        SingleInstance first;
        ASSERT_EQ(first.Start(""), SingleInstance::Role::First);
        first.Serve([](const std::string&) {});
    }
    SingleInstance next;
    EXPECT_EQ(next.Start(""), SingleInstance::Role::First);
    std::string received;
    next.Serve([&](const std::string& path) { received = path; });
    EXPECT_EQ(SecondStart("/keys/c.key"), SingleInstance::Role::HandedOver);
    EXPECT_EQ(received, "/keys/c.key");
}

TEST_F(SingleInstanceTest, SilentInstanceIsReportedNotReplaced)
{
    const int silent = ListenAtMeetingPoint();  // accepts connections, never answers
    ASSERT_GE(silent, 0);
    SingleInstance second(200ms);
    EXPECT_EQ(second.Start("/keys/b.key"), SingleInstance::Role::NoAnswer);
    close(silent);
}

// Another account that connects to the meeting point is cut off before anything it sends is
// handled.
TEST_F(SingleInstanceTest, OtherUsersAreRefused)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    SingleInstance first;
    ASSERT_EQ(first.Start(""), SingleInstance::Role::First);
    bool called = false;
    first.Serve([&](const std::string&) { called = true; });

    sockaddr_un address{};
    const socklen_t length = MeetingPoint(address);
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(3);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0)
            _exit(4);
        const char message[] = "\x04\x00\x00\x00/etc";
        send(fd, message, sizeof message - 1, MSG_NOSIGNAL);
        char answer = 0;
        _exit(recv(fd, &answer, 1, 0) == 1 ? 1 : 0);  // any answer means it was served
    }
    EXPECT_EQ(WaitServing(child), 0);
    EXPECT_FALSE(called);
}

// Another user who takes the meeting point's name first holds nothing up: this user's starts
// meet at the next name, and nothing reaches the other user's socket.
TEST_F(SingleInstanceTest, ANameTakenByAnotherUserIsPassedOver)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t squatter = fork();
    if (squatter == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(3);
        const int fd = ListenAtMeetingPoint();
        if (fd < 0)
            _exit(4);
        write(ready[1], "r", 1);
        // Whoever connects is told nothing; a message read here would be a leaked key path.
        for (;;) {
            const int connection = accept(fd, nullptr, nullptr);
            char byte = 0;
            if (connection >= 0 && recv(connection, &byte, 1, 0) == 1)
                _exit(1);
            close(connection);
        }
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);

    SingleInstance first;
    ASSERT_EQ(first.Start(""), SingleInstance::Role::First);
    std::string received;
    first.Serve([&](const std::string& path) { received = path; });
    EXPECT_EQ(SecondStart("/keys/mine.key"), SingleInstance::Role::HandedOver);
    EXPECT_EQ(received, "/keys/mine.key");

    kill(squatter, SIGTERM);
    int status = 0;
    waitpid(squatter, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the other user's socket was sent something";
    close(ready[0]);
    close(ready[1]);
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
