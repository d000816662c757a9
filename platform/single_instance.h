// One running viewer per user. The rendezvous is a local socket named after the main window's
// title, "ZN Clavora", in the user's private runtime folder ($XDG_RUNTIME_DIR/clavora, else a
// 0700 folder of the user's under /tmp). A second start connects, sends its command-line path
// (empty: only bring the window to the front) and waits until the running instance has handled
// it, as a sent window message waits; then it ends. The check and the taking of the socket
// happen under a lock file, so two starts at the same moment cannot both become the first; a
// socket left by a killed instance answers no connection and is replaced. The running instance
// serves only connections of its own user (the peer's credentials are checked).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QWidget;

// The folder that holds the socket and its lock; made private to the user.
std::string InstanceFolder();

// The socket's path: InstanceFolder() followed by the window title.
std::string InstanceSocketPath();

class SingleInstance {
public:
    enum class Role {
        First,       // no instance ran: this process listens and runs the window
        HandedOver,  // a running instance has handled the path: this process ends
        NoAnswer,    // an instance runs but did not answer in time
    };
    using Receiver = std::function<void(const std::string& path)>;

    explicit SingleInstance(std::chrono::milliseconds answerTimeout = std::chrono::seconds(60));
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Before the application object exists (it needs none): hands path to a running instance,
    // or takes the socket for this process. When the private folder cannot be made, there is no
    // rendezvous and this process runs on its own as the first.
    Role Start(const std::string& path);

    // Once the application object exists, in the first instance: hand-overs are taken from the
    // event loop and given to receiver, which has handled them when it returns; the second start
    // waits until then. Hand-overs that arrived earlier wait in the socket's queue.
    void Serve(Receiver receiver);

private:
    struct Server;
    std::chrono::milliseconds answerTimeout_;
    int listening_ = -1;  // the bound socket before Serve takes it
    unsigned long long socketInode_ = 0;
    std::unique_ptr<Server> server_;
};

// What the running instance does to its window for a second start: shows it, takes it out of
// the minimized state (back to normal or maximized, as it was) and brings it to the front.
void BringToFront(QWidget& window);
