// RunAudit: walk, serve what the database still knows, read the rest on worker threads, then order,
// link equal serials and store. Workers take files by index from a shared counter and put each
// record into its own slot, so the order of reading never shows in the result; the calling
// thread hands each finished record to the observer and polls it for a stop.
#include "archive/archive_audit.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "archive/archive_walk.h"
#include "archive/audit_database.h"
#include "archive/key_auditor.h"
#include "keyfile/container_attempt.h"

namespace {

// Forwards the walk's news and remembers the folders skipped.
class WalkRelay : public AuditObserver {
public:
    explicit WalkRelay(AuditObserver* observer) : observer_(observer) { }
    void FilesFound(size_t count) override
    {
        if (observer_)
            observer_->FilesFound(count);
    }
    void FolderSkipped(const std::string& folder, const std::string& why) override
    {
        ++skipped;
        if (observer_)
            observer_->FolderSkipped(folder, why);
    }
    bool StopRequested() override { return observer_ && observer_->StopRequested(); }

    size_t skipped = 0;

private:
    AuditObserver* observer_;
};

int JobCount(int asked, size_t files)
{
    size_t jobs = asked > 0 ? static_cast<size_t>(asked) : std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp<size_t>(jobs, 1, std::max<size_t>(files, 1)));
}

constexpr size_t kReadAhead = 256;

// Reads files[i] into records[i] for every i in toRead. False when the observer stopped the run
// (the records not read then stay as they were).
class ParallelReader {
public:
    ParallelReader(const std::vector<FoundFile>& files, std::vector<AuditRecord>& records,
        const AuditSettings& settings, AuditObserver* observer)
        : files_(files), records_(records), settings_(settings), observer_(observer)
    {
    }

    bool Read(const std::vector<size_t>& toRead, std::vector<std::unique_ptr<KeyAuditor>>& auditors)
    {
        if (auditors.size() == 1)
            return ReadHere(toRead, *auditors.front());
        workersLeft_ = static_cast<int>(auditors.size());
        std::vector<std::thread> workers;
        for (auto& auditor : auditors)
            workers.emplace_back([&, auditor = auditor.get()] { Work(toRead, *auditor); });
        size_t reported = 0;
        bool stopped = false;
        while (reported < toRead.size()) {
            std::deque<size_t> done;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                finished_.wait_for(lock, std::chrono::milliseconds(50),
                    [&] { return !done_.empty() || workersLeft_ == 0; });
                done.swap(done_);
                if (done.empty() && workersLeft_ == 0)
                    break;
            }
            if (!done.empty())
                roomAhead_.notify_all();
            for (size_t slot : done) {
                ++reported;
                if (observer_)
                    observer_->RecordRead(records_[slot]);
            }
            if (!stopped && observer_ && observer_->StopRequested()) {
                stopped = true;
                std::lock_guard<std::mutex> lock(mutex_);  // no reader misses the wake-up
                stop_.store(true, std::memory_order_relaxed);
                roomAhead_.notify_all();
            }
        }
        for (std::thread& worker : workers)
            worker.join();
        return !stopped;
    }

private:
    bool ReadHere(const std::vector<size_t>& toRead, KeyAuditor& auditor)
    {
        for (size_t slot : toRead) {
            if (observer_ && observer_->StopRequested())
                return false;
            ReadInto(slot, auditor);
            if (observer_)
                observer_->RecordRead(records_[slot]);
        }
        return true;
    }

    // A record is stated (expired, expiring, …) as soon as it is read, so that the observer sees
    // it complete while the run goes on.
    void ReadInto(size_t slot, KeyAuditor& auditor)
    {
        records_[slot] = auditor.Read(files_[slot]);
        SetKeyState(records_[slot], settings_.today, settings_.expiringDays);
    }

    void Work(const std::vector<size_t>& toRead, KeyAuditor& auditor)
    {
        for (;;) {
            const size_t next = next_.fetch_add(1, std::memory_order_relaxed);
            if (next >= toRead.size() || stop_.load(std::memory_order_relaxed))
                break;
            const size_t slot = toRead[next];
            ReadInto(slot, auditor);
            std::unique_lock<std::mutex> lock(mutex_);
            done_.push_back(slot);
            if (done_.size() == 1)
                finished_.notify_one();
            // The readers stay at most kReadAhead records ahead of the observer, so that a stop
            // takes effect within that many files, however busy the calling thread is kept.
            roomAhead_.wait(lock,
                [&] { return done_.size() < kReadAhead || stop_.load(std::memory_order_relaxed); });
        }
        std::lock_guard<std::mutex> lock(mutex_);
        --workersLeft_;
        finished_.notify_one();
    }

    const std::vector<FoundFile>& files_;
    std::vector<AuditRecord>& records_;
    const AuditSettings& settings_;
    AuditObserver* observer_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable finished_;
    std::condition_variable roomAhead_;
    std::deque<size_t> done_;
    int workersLeft_ = 0;
};

}  // namespace

void LinkSameSerials(std::vector<AuditRecord>& records)
{
    std::map<std::string_view, std::vector<size_t>> bySerial;
    for (size_t i = 0; i < records.size(); ++i)
        if (!records[i].serial.empty())
            bySerial[records[i].serial].push_back(i);
    for (auto& [serial, group] : bySerial) {
        if (group.size() < 2)
            continue;
        for (size_t member : group)
            for (size_t other : group)
                if (other != member)
                    records[member].sameSerial.push_back(records[other].path);
    }
}

AuditResult RunAudit(const AuditSettings& settings, AuditObserver* observer)
{
    AuditResult result;
    WalkRelay relay(observer);
    // Without a database, the identity of a file comes from the reader's fstat of the open file,
    // on a worker thread; only a database needs it before deciding what to read.
    const bool identities = !settings.databasePath.empty();
    const std::vector<FoundFile> files =
        WalkArchive(settings.roots, {settings.recursive, settings.allFiles, identities}, &relay);
    result.foldersSkipped = relay.skipped;
    if (observer && observer->StopRequested()) {
        result.stopped = true;
        return result;
    }

    // Records are made in place, one slot per file: an archive of 100,000 keys holds each once.
    std::vector<AuditRecord> records(files.size());
    std::unique_ptr<AuditDatabase> database;
    std::vector<bool> served(files.size(), false);
    if (!settings.databasePath.empty()) {
        database = AuditDatabase::Open(settings.databasePath, &result.error, &result.warning);
        if (database)
            served = database->Lookup(files, settings.roots, records, &result.warning);
    }
    std::vector<size_t> toRead;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!served[i]) {
            toRead.push_back(i);
            continue;
        }
        // A kept record's state depends on the day of this audit, not of its reading.
        SetKeyState(records[i], settings.today, settings.expiringDays);
        if (observer)
            observer->RecordRead(records[i]);
    }

    // The grids are made here, on the calling thread, and only filled on the workers. The file
    // layer and the heaps are installed here too, before any worker reads.
    InstallKeyReading();
    std::vector<std::unique_ptr<KeyAuditor>> auditors;
    for (int i = 0; i < JobCount(settings.jobs, toRead.size()); ++i) {
        auditors.push_back(std::make_unique<KeyAuditor>(settings.cardTemplate));
        if (!auditors.back()->IsReady()) {
            result.error = "out of memory while building the key grid";
            return result;
        }
    }
    ParallelReader reader(files, records, settings, observer);
    result.stopped = !reader.Read(toRead, auditors);
    for (size_t slot : toRead)
        result.filesOpened += files[slot].regular ? 1 : 0;

    std::vector<bool> present(files.size(), true);
    if (result.stopped) {
        // Keep what was read; a record never read has no path.
        for (size_t i = 0; i < records.size(); ++i)
            present[i] = !records[i].path.empty();
    }
    if (database) {
        std::vector<const AuditRecord*> fresh;
        // What is not a regular file (a dangling link, a root that names nothing) was not opened
        // and is looked at anew by every audit: the database keeps only files.
        for (size_t slot : toRead)
            if (present[slot] && files[slot].regular)
                fresh.push_back(&records[slot]);
        std::string error;
        if (!database->Store(fresh, !result.stopped, settings.today, settings.expiringDays, &error))
            result.error = error;
    }

    if (result.stopped) {
        std::vector<AuditRecord> kept;
        for (size_t i = 0; i < records.size(); ++i)
            if (present[i])
                kept.push_back(std::move(records[i]));
        records.swap(kept);
    }
    LinkSameSerials(records);
    result.records = std::move(records);
    return result;
}
