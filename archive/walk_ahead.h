// The walk of an archive on a thread of its own, running ahead of the thread that takes its
// files. In a re-audit through an up-to-date database, listing the folders and a stat of every
// file are half the work; on their own thread they go on while the database serves the files
// found so far.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive_walk.h"

class AuditObserver;

class WalkAhead {
public:
    // Starts walking at once.
    WalkAhead(std::vector<std::string> roots, WalkSettings settings);
    // Stops the walk if it is still going, and waits for its thread.
    ~WalkAhead();
    WalkAhead(const WalkAhead&) = delete;
    WalkAhead& operator=(const WalkAhead&) = delete;

    // What WalkArchive does, on the calling thread: each file handed to take and the observer
    // (may be null) told of the files found and the folders skipped, in the order the walk met
    // them, until the walk ends or the observer asks to stop.
    void HandOver(const std::function<void(FoundFile)>& take, AuditObserver* observer);

private:
    // A file found, or (skipped) a folder that could not be listed, in file.path, and why.
    struct Found {
        FoundFile file;
        bool skipped = false;
        std::string why;
    };
    class Relay;

    void Walk();
    void Add(Found found);

    const std::vector<std::string> roots_;
    const WalkSettings settings_;

    std::mutex mutex_;  // guards the members below it
    std::condition_variable foundMore_;  // found_ grew, or the walk ended
    std::condition_variable room_;       // found_ was taken, or a stop
    std::vector<Found> found_;           // not handed over yet
    bool ended_ = false;
    bool stop_ = false;
    bool takerWaits_ = false;
    std::thread thread_;  // last: started once everything above exists
};
