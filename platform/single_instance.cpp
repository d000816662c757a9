// The single-instance meeting point on an abstract-namespace Unix-domain socket: POSIX for the
// start (no application object is needed to find out that this process is the second),
// QLocalServer for serving hand-overs from the first instance's event loop.
#include "platform/single_instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QWidget>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/hand_over_message.h"
#include "platform/ui_work.h"

namespace {

constexpr const char* kTitle = "ZN Clavora";
// Names tried in turn when another user holds one; each start of a user tries them in the same
// order, so all of them meet at the first that this user holds or that is free.
constexpr int kNames = 8;
// Two starts at the same moment: one binds the name and listens an instant later; the other finds
// the name taken but not yet answering and tries again.
constexpr int kRaceTries = 100;
constexpr auto kRacePause = std::chrono::milliseconds(10);

// The user id of the process at the other end of a connected socket, or -1.
long PeerUid(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return -1;
    return static_cast<long>(credentials.uid);
}

bool IsOurs(int fd) { return PeerUid(fd) == static_cast<long>(getuid()); }

struct Address {
    sockaddr_un socket{};
    socklen_t length = 0;
};

// The abstract address of the candidate name: a zero byte, then the name (no terminator).
std::optional<Address> AddressOf(int candidate)
{
    std::string name = InstanceName();
    if (candidate > 0)
        name += "#" + std::to_string(candidate);
    Address address;
    address.socket.sun_family = AF_UNIX;
    if (name.size() + 1 > sizeof address.socket.sun_path)
        return std::nullopt;
    std::memcpy(address.socket.sun_path + 1, name.data(), name.size());
    address.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

bool SendAll(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t sent = send(fd, bytes, count, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += sent;
        count -= static_cast<size_t>(sent);
    }
    return true;
}

enum class Answer { Handled, Gone, Late };

Answer HandOver(int fd, const std::string& path, std::chrono::milliseconds timeout)
{
    const std::string message = EncodeHandOver(path);
    if (!SendAll(fd, message.data(), message.size()))
        return Answer::Gone;
    pollfd waiting{fd, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Answer::Late;
        const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return ready == 0 ? Answer::Late : Answer::Gone;
        char answer = 0;
        const ssize_t got = recv(fd, &answer, 1, 0);
        if (got < 0 && errno == EINTR)
            continue;
        return got == 1 && answer == kHandOverHandled ? Answer::Handled : Answer::Gone;
    }
}

}  // namespace

std::string InstanceName()
{
    std::string name = std::string(kTitle) + "/" + std::to_string(getuid());
    if (const char* separate = std::getenv("CLAVORA_INSTANCE"); separate && *separate)
        name += std::string("/") + separate;
    return name;
}

// Reads each connection's message as it arrives and serves it once no work of the window runs.
struct SingleInstance::Server {
    QLocalServer server;
    Receiver receiver;

    void Accept()
    {
        while (QLocalSocket* connection = server.nextPendingConnection()) {
            QObject::connect(
                connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
            if (!IsOurs(static_cast<int>(connection->socketDescriptor()))) {
                connection->abort();
                continue;
            }
            auto received = std::make_shared<QByteArray>();
            QObject::connect(connection, &QLocalSocket::readyRead, connection,
                [this, connection, received] { Read(*connection, *received); });
            if (connection->bytesAvailable() > 0)
                Read(*connection, *received);
        }
    }

    void Read(QLocalSocket& connection, QByteArray& received)
    {
        received += connection.readAll();
        const HandOverMessage message =
            ReadHandOver(std::string_view(received.constData(), size_t(received.size())));
        if (message.state == HandOverMessage::State::Incomplete)
            return;
        // One message per connection: nothing more is read from it.
        QObject::disconnect(&connection, &QLocalSocket::readyRead, nullptr, nullptr);
        received.clear();
        if (message.state == HandOverMessage::State::Invalid) {
            connection.abort();
            return;
        }
        // The connection may be gone, and this server with it, by the time the window is free.
        QPointer<QLocalSocket> alive(&connection);
        QPointer<QLocalServer> serving(&server);
        AfterUiWork([this, alive, serving, path = message.path] {
            if (!serving)
                return;
            {
                // The key is shown as a command would show it: hand-overs that come while it
                // shows a box wait for this one to end.
                UiWorkScope work;
                if (receiver)
                    receiver(path);
            }
            if (alive) {
                alive->write(&kHandOverHandled, 1);
                alive->flush();
                alive->disconnectFromServer();
            }
        });
    }
};

SingleInstance::SingleInstance(std::chrono::milliseconds answerTimeout)
    : answerTimeout_(answerTimeout)
{
}

SingleInstance::~SingleInstance()
{
    server_.reset();
    if (listening_ >= 0)
        close(listening_);
}

SingleInstance::Role SingleInstance::Start(const std::string& path)
{
    for (int candidate = 0; candidate < kNames; ++candidate) {
        const std::optional<Address> address = AddressOf(candidate);
        if (!address)
            return Role::First;
        const auto* name = reinterpret_cast<const sockaddr*>(&address->socket);
        for (int attempt = 0; attempt < kRaceTries; ++attempt) {
            const int peer = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (peer < 0)
                return Role::First;
            if (connect(peer, name, address->length) == 0) {
                if (!IsOurs(peer)) {
                    close(peer);
                    break;  // another user's: the next name
                }
                const Answer answer = HandOver(peer, path, answerTimeout_);
                close(peer);
                if (answer == Answer::Handled)
                    return Role::HandedOver;
                if (answer == Answer::Late)
                    return Role::NoAnswer;
                continue;  // the instance ended while taking the path: look again
            }
            close(peer);

            // Nobody answers at the name: take it. Binding is atomic, so of two starts racing
            // here one wins and the other connects to it on its next try.
            const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (listening < 0)
                return Role::First;
            if (bind(listening, name, address->length) == 0 && listen(listening, 16) == 0) {
                listening_ = listening;
                return Role::First;
            }
            close(listening);
            std::this_thread::sleep_for(kRacePause);
        }
    }
    return Role::First;
}

void SingleInstance::Serve(Receiver receiver)
{
    if (listening_ < 0)
        return;
    server_ = std::make_unique<Server>();
    server_->receiver = std::move(receiver);
    QObject::connect(&server_->server, &QLocalServer::newConnection, &server_->server,
        [server = server_.get()] { server->Accept(); });
    if (server_->server.listen(listening_))
        listening_ = -1;  // the server owns the descriptor now
    else
        server_.reset();
}

void BringToFront(QWidget& window)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}
