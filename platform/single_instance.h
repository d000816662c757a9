// One running viewer per user. The meeting point is a local socket in the abstract namespace,
// named after the main window's title and the user id: it lives in no folder, so no other user
// can take its place on disk, it does not move with XDG_RUNTIME_DIR or any other setting of a
// session, and it goes with the process that holds it (a killed viewer leaves nothing behind).
// A second start connects, sends its command-line path (empty: only bring the window to the
// front) and waits until the running instance has handled it, as a sent window message waits;
// then it ends. Each side checks the other's credentials: a start talks only to a viewer of its
// own user, and a viewer serves only starts of its own user. A name held by another user's
// socket is passed over for the next of a few names, which every start of this user tries in
// the same order.
//
// The running instance serves a hand-over only while no command, box or dialog of its runs
// (UiWorkScope); one that arrives meanwhile waits, in arrival order, and the second start waits
// with it, up to its limit.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QWidget;

// The meeting point's name in the abstract namespace, without its leading zero byte:
// "ZN Clavora/<uid>". Tests that run viewers side by side give each its own meeting point with
// CLAVORA_INSTANCE, which is appended to the name.
std::string InstanceName();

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
    // or takes the meeting point for this process. When every name is held by other users,
    // there is no meeting point and this process runs on its own as the first.
    Role Start(const std::string& path);

    // Once the application object exists, in the first instance: hand-overs are taken from the
    // event loop and given to receiver, which has handled them when it returns; the second start
    // waits until then. Hand-overs that arrived earlier wait in the socket's queue.
    void Serve(Receiver receiver);

private:
    struct Server;
    std::chrono::milliseconds answerTimeout_;
    int listening_ = -1;  // the bound socket before Serve takes it
    std::unique_ptr<Server> server_;
};

// What the running instance does to its window for a second start: shows it, takes it out of
// the minimized state (back to normal or maximized, as it was) and brings it to the front.
void BringToFront(QWidget& window);
