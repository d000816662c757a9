// OverviewScan: one audit of a folder for the overview window, run on a thread of its own so
// that the window never waits for the disk. The audit reports each record on that thread; the
// scan turns it into a row there (dates and joined texts made off the user interface thread)
// and keeps it until the window takes it. The window polls: rows read so far, how far the walk
// has got, folders that could not be read, and at the end the audit's full result.
#pragma once

#include "app/overview_table.h"
#include "archive/archive_audit.h"
#include "platform/profile.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct OverviewProgress {
    size_t read = 0;
    size_t found = 0;
};

struct SkippedFolder {
    std::string folder;
    std::string why;
};

// What the audit gave when it ended: every row in path order (same-serial lists filled),
// whether the user stopped it, and its error (the database could not be used, …).
struct OverviewOutcome {
    OverviewRows rows;
    bool stopped = false;
    std::string error;
};

class OverviewScan {
public:
    // Starts the audit of settings.roots at once, the keys presented with the card template
    // given (none: without one); `folder` is where the rows' names begin.
    OverviewScan(AuditSettings settings, std::optional<Profile> cardTemplate, std::string folder);
    // Stops the audit and waits for its thread.
    ~OverviewScan();
    OverviewScan(const OverviewScan&) = delete;
    OverviewScan& operator=(const OverviewScan&) = delete;

    // Asks the audit to end early; it stops at its next check.
    void RequestStop() { stopRequested_ = true; }

    // The rows read since the last call, in the order they were read.
    OverviewRows TakeRows();
    std::vector<SkippedFolder> TakeSkippedFolders();
    OverviewProgress Progress() const;
    // The outcome, once: after the audit ended and every row read before was taken.
    std::optional<OverviewOutcome> TakeOutcome();

private:
    class Observer;
    void Run(AuditSettings settings);

    const std::string folder_;
    const std::optional<Profile> cardTemplate_;  // the audit reads it for as long as it runs
    std::atomic<bool> stopRequested_{false};
    std::atomic<size_t> found_{0};
    std::atomic<size_t> read_{0};
    mutable std::mutex mutex_;  // guards the three below
    OverviewRows rows_;
    std::vector<SkippedFolder> skipped_;
    std::optional<OverviewOutcome> outcome_;
    std::thread thread_;  // last: it starts once everything above exists
};
