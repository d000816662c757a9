// Start-up of the real program: a second start hands its path to the running viewer and ends
// without a window of its own; a viewer killed outright leaves a socket that the next start
// replaces. What the running viewer shows is read from its temporary copy, which holds the bytes
// of the key it showed last.
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "keyfile/key_file.h"
#include "platform/single_instance.h"
#include "shell_fixture.h"

namespace {

using namespace std::chrono_literals;

class ViewerProcessTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const char* source = std::getenv("CLAVORA_SOURCE_DIR");
        samples_ = std::string(source != nullptr ? source : ".") + "/samples/";
    }

    void TearDown() override
    {
        for (QProcess* viewer : viewers_) {
            viewer->kill();
            viewer->waitForFinished();
            delete viewer;
        }
        ShellTest::TearDown();
    }

    // Starts a viewer that stays; returns once it shows key (its temporary copy holds it).
    QProcess& StartViewer(const std::string& key)
    {
        auto* viewer = new QProcess;
        viewers_.push_back(viewer);
        viewer->setProcessChannelMode(QProcess::ForwardedChannels);
        viewer->start(CLAVORA_BINARY, {QString::fromStdString(key)});
        EXPECT_TRUE(viewer->waitForStarted());
        EXPECT_TRUE(Eventually([&] { return ReadFile(KeyTempCopyPath()) == ReadFile(key); }));
        return *viewer;
    }

    // Runs a start that must end by itself; returns its exit status.
    static int RunToEnd(const QStringList& arguments, const char* platform = nullptr)
    {
        QProcess start;
        if (platform != nullptr) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("QT_QPA_PLATFORM", platform);
            start.setProcessEnvironment(environment);
        }
        start.setProcessChannelMode(QProcess::ForwardedChannels);
        start.start(CLAVORA_BINARY, arguments);
        if (!start.waitForFinished(10000)) {
            start.kill();
            start.waitForFinished();
            return -1;
        }
        return start.exitStatus() == QProcess::NormalExit ? start.exitCode() : -1;
    }

    template <typename Condition> static bool Eventually(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    std::string samples_;
    std::vector<QProcess*> viewers_;
};

// A platform that does not exist makes any application object fail at once, so the exit status 0
// also shows that the second start never built one, let alone a window.
constexpr const char* kNoDisplay = "no-such-platform";

TEST_F(ViewerProcessTest, SecondStartHandsAQuotedPathOverAndEnds)
{
    QProcess& first = StartViewer(samples_ + "legacy.key");
    const std::string handed = samples_ + "full-tree.key";
    EXPECT_EQ(RunToEnd({QString::fromStdString("\"" + handed + "\"")}, kNoDisplay), 0);
    // The hand-over is synchronous: the key is shown by the time the second start has ended.
    EXPECT_EQ(ReadFile(KeyTempCopyPath()), ReadFile(handed));
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(ViewerProcessTest, SecondStartWithoutPathLoadsNothing)
{
    StartViewer(samples_ + "legacy.key");
    EXPECT_EQ(RunToEnd({}, kNoDisplay), 0);
    EXPECT_EQ(ReadFile(KeyTempCopyPath()), ReadFile(samples_ + "legacy.key"));
}

TEST_F(ViewerProcessTest, AKilledViewerHoldsUpNoLaterStart)
{
    QProcess& killed = StartViewer(samples_ + "legacy.key");
    kill(static_cast<pid_t>(killed.processId()), SIGKILL);
    killed.waitForFinished();

    // The next start runs as the first instance (it would otherwise hang or hand over) ...
    StartViewer(samples_ + "znkf.key");
    // ... and serves later starts.
    EXPECT_EQ(RunToEnd({QString::fromStdString(samples_ + "full-tree.key")}, kNoDisplay), 0);
    EXPECT_EQ(ReadFile(KeyTempCopyPath()), ReadFile(samples_ + "full-tree.key"));
}

// The meeting point is the user's wherever the runtime folder points, and however the folder
// under /tmp where it used to fall back is set: a second start hands over and ends.
TEST_F(ViewerProcessTest, StartsMeetWithoutARuntimeFolderAndPastAnotherUsersFolder)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    const std::string fallback = "/tmp/clavora-" + std::to_string(getuid());
    struct stat existing { };
    const bool existed = lstat(fallback.c_str(), &existing) == 0;
    if (!existed) {
        ASSERT_EQ(mkdir(fallback.c_str(), 0700), 0);
    }
    ASSERT_EQ(chown(fallback.c_str(), 65534, 65534), 0);
    unsetenv("XDG_RUNTIME_DIR");

    StartViewer(samples_ + "legacy.key");
    EXPECT_EQ(RunToEnd({QString::fromStdString(samples_ + "znkf.key")}, kNoDisplay), 0);
    EXPECT_EQ(ReadFile(KeyTempCopyPath()), ReadFile(samples_ + "znkf.key"));
    setenv("XDG_RUNTIME_DIR", Path("other-run").c_str(), 1);
    EXPECT_EQ(RunToEnd({QString::fromStdString(samples_ + "full-tree.key")}, kNoDisplay), 0);
    EXPECT_EQ(ReadFile(KeyTempCopyPath()), ReadFile(samples_ + "full-tree.key"));

    if (existed)
        chown(fallback.c_str(), existing.st_uid, existing.st_gid);
    else
        rmdir(fallback.c_str());
}

}  // namespace
