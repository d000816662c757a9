// A second start caught half-way: connected to the running instance, its message sent when the
// test chooses, its answer read when the test asks. A SingleInstance on another thread cannot be
// stopped between those steps, and the tests need to send a key at one precise moment — while a
// box or a command of the first instance runs.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

#include "platform/hand_over_message.h"
#include "platform/single_instance.h"

class PendingHandOver {
public:
    PendingHandOver() : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        // The meeting point's name in the abstract namespace.
        const std::string name = InstanceName();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0;
        EXPECT_TRUE(connected_) << "no running instance at " << name;
        // The running instance takes the connection now, so that its message is all that is
        // left for it to read when it is sent.
        PumpEvents(100);
    }
    ~PendingHandOver() { close(fd_); }
    PendingHandOver(const PendingHandOver&) = delete;
    PendingHandOver& operator=(const PendingHandOver&) = delete;

    void Send(const std::string& path)
    {
        const std::string message = EncodeHandOver(path);
        EXPECT_EQ(send(fd_, message.data(), message.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(message.size()));
    }

    // Runs the event loop until the running instance answers (true) or milliseconds pass.
    bool WaitForAnswer(int milliseconds = 5000)
    {
        bool answered = false;
        PumpEvents(milliseconds, [&] {
            char answer = 0;
            answered = recv(fd_, &answer, 1, MSG_DONTWAIT) == 1;
            return answered;
        });
        return answered;
    }

    // Runs the event loop (of whatever loop runs now, a box's included) for milliseconds, or
    // until done says so.
    static void PumpEvents(int milliseconds, const std::function<bool()>& done = {})
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < milliseconds && !(done && done())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            usleep(1000);
        }
    }

private:
    int fd_;
    bool connected_ = false;
};
