// Start-up and the end of a run of the viewer. A second start hands its command-line path to the
// running instance and ends without a window. The first instance removes a temporary key copy
// left by an earlier run (read-only or not), writes the file associations, serves the hand-overs
// of later starts, runs the main window, and removes the temporary copy again at the end.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/default_handler_claim.h"
#include "platform/single_instance.h"

// Removes the temporary key copy, also when it was left read-only.
void RemoveKeyTempCopy();

class ViewerStartup {
public:
    ViewerStartup(int argc, const char* const* argv);

    // Before the application object exists. When another instance runs, it has handled this
    // start's path when this returns, and the result is this process's exit status (0; 1 when the
    // running instance did not answer). Otherwise nothing: this process is the first.
    std::optional<int> HandOverToRunningInstance();

    // The first instance, once the application object exists: the temporary copy removed and the
    // associations looked after (the default handler claimed in the background).
    void PrepareFirstInstance();

    // From now on later starts are handed to receiver (on the user-interface thread).
    void ServeHandOvers(SingleInstance::Receiver receiver);

    // The path the first instance opens after its placement is restored; empty for none.
    const std::string& CommandLinePath() const { return firstInstancePath_; }

    // After the main window has closed.
    void Finish();

private:
    std::string commandLine_;
    std::string firstInstancePath_;
    SingleInstance instance_;
    // Made once the application object exists, and gone before it.
    std::unique_ptr<DefaultHandlerClaim> defaultHandler_;
};
