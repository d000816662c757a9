// The single-instance rendezvous on a Unix-domain socket: POSIX for the start (no application
// object is needed to find out that this process is the second), QLocalServer for serving
// hand-overs from the first instance's event loop.
#include "platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QWidget>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/private_folder.h"

namespace {

constexpr const char* kTitle = "ZN Clavora";
// A message is a 4-byte little-endian length and that many bytes of path; the answer is one
// byte, sent once the path has been handled.
constexpr uint32_t kMaxMessage = 1u << 16;
constexpr char kHandled = 'K';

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

bool SocketAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// An exclusive lock on the folder's lock file for as long as the object lives.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : fd_(open((folder + "/" + kTitle + ".lock").c_str(),
              O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) { }
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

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
    const auto length = static_cast<uint32_t>(path.size());
    const char header[4] = {static_cast<char>(length), static_cast<char>(length >> 8),
        static_cast<char>(length >> 16), static_cast<char>(length >> 24)};
    if (!SendAll(fd, header, sizeof header) || !SendAll(fd, path.data(), path.size()))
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
        return got == 1 && answer == kHandled ? Answer::Handled : Answer::Gone;
    }
}

unsigned long long InodeOf(const std::string& path)
{
    struct stat info { };
    return lstat(path.c_str(), &info) == 0 ? static_cast<unsigned long long>(info.st_ino) : 0;
}

}  // namespace

std::string InstanceFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info { };
    // A socket's path has a short limit; a runtime folder too deep for it is passed over.
    if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &info) == 0 &&
        S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
        std::strlen(runtime) + std::strlen("/clavora/") + std::strlen(kTitle) <
            sizeof(sockaddr_un::sun_path))
        return std::string(runtime) + "/clavora";
    return "/tmp/clavora-" + std::to_string(getuid());
}

std::string InstanceSocketPath() { return InstanceFolder() + "/" + kTitle; }

// Reads each connection's message as it arrives, hands the path over and answers.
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
            auto message = std::make_shared<QByteArray>();
            QObject::connect(connection, &QLocalSocket::readyRead, connection,
                [this, connection, message] { Read(*connection, *message); });
            if (connection->bytesAvailable() > 0)
                Read(*connection, *message);
        }
    }

    void Read(QLocalSocket& connection, QByteArray& message)
    {
        message += connection.readAll();
        if (message.size() < 4)
            return;
        const auto* header = reinterpret_cast<const unsigned char*>(message.constData());
        const uint32_t length =
            header[0] | header[1] << 8 | header[2] << 16 | static_cast<uint32_t>(header[3]) << 24;
        if (length > kMaxMessage || message.size() > 4 + static_cast<qsizetype>(length)) {
            connection.abort();
            return;
        }
        if (message.size() < 4 + static_cast<qsizetype>(length))
            return;
        const std::string path(message.constData() + 4, length);
        message.clear();
        // The receiver may run a nested event loop (a message box); the connection may be gone
        // by the time it returns.
        QPointer<QLocalSocket> alive(&connection);
        if (receiver)
            receiver(path);
        if (alive) {
            alive->write(&kHandled, 1);
            alive->flush();
            alive->disconnectFromServer();
        }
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
    if (socketInode_ == 0)
        return;
    // Only our own socket goes: under the lock, a later instance cannot be mid-way to taking
    // the name.
    FolderLock lock(InstanceFolder());
    if (InodeOf(InstanceSocketPath()) == socketInode_)
        unlink(InstanceSocketPath().c_str());
}

SingleInstance::Role SingleInstance::Start(const std::string& path)
{
    const std::string folder = InstanceFolder();
    const std::string socketPath = InstanceSocketPath();
    sockaddr_un address{};
    if (MakePrivateFolder(folder) != 0 || !SocketAddress(socketPath, address))
        return Role::First;
    FolderLock lock(folder);

    const int peer = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (peer >= 0 && connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        IsOurs(peer)) {
        const Answer answer = HandOver(peer, path, answerTimeout_);
        close(peer);
        if (answer == Answer::Handled)
            return Role::HandedOver;
        if (answer == Answer::Late)
            return Role::NoAnswer;
        // Gone: the instance ended while taking the path; this process takes over.
    } else if (peer >= 0) {
        close(peer);
    }

    // Nothing answers at the name: a socket left by a killed instance, or none at all.
    unlink(socketPath.c_str());
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening < 0)
        return Role::First;
    if (bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listening, 16) != 0) {
        close(listening);
        return Role::First;
    }
    listening_ = listening;
    socketInode_ = InodeOf(socketPath);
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
