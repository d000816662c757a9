// Making the viewer the default program for each of its two types that has none yet, as the
// installed viewer does at start. It must not hold up the start: xdg-mime is a shell script that
// takes a good part of a second on a busy machine. So the queries and the settings run as
// processes one after another, driven by the event loop while the window is already up.
#pragma once

#include <QProcess>

#include <string>
#include <vector>

class DefaultHandlerClaim {
public:
    DefaultHandlerClaim();
    ~DefaultHandlerClaim();
    DefaultHandlerClaim(const DefaultHandlerClaim&) = delete;
    DefaultHandlerClaim& operator=(const DefaultHandlerClaim&) = delete;

    // Starts with the first type; does nothing when xdg-mime is not installed.
    void Start();
    // Lets the remaining steps run to their end (at the end of a run, and in tests).
    void WaitUntilDone();

private:
    void StepFinished();
    void Query();

    QProcess process_;
    std::string tool_;
    size_t type_ = 0;
    bool setting_ = false;  // the running step sets the default rather than asking for it
};
