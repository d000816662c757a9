// RunAudit: the walk hands each file over as its folder is listed; what the database still knows
// is served at once, the rest goes to worker threads, so the first records come while the walk
// goes on. Each file has a slot of its own at a fixed address; workers fill the slots they are
// given and hand them back, and the calling thread reports them. At the end the slots are put in
// path order and equal serials linked, so the order of finding and reading never shows in the
// result.
#include "archive/archive_audit.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_set>

#include "archive/archive_walk.h"
#include "archive/audit_database.h"
#include "archive/key_auditor.h"
#include "keyfile/container_attempt.h"

namespace {

int JobCount(int asked)
{
    return asked > 0 ? asked : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

constexpr size_t kReadAhead = 256;

// One file of the run. A deque never moves its elements, so a worker may fill a slot while the
// walk adds others.
struct Slot {
    FoundFile file;
    AuditRecord record;  // no path until read or served
    bool opened = false;  // read now rather than served by the database
};

// The run between the walk and the readers, driven by the calling thread: the walk hands it files
// (Take), then Finish waits for the readers. It is the walk's observer too, so that a stop asked
// while files are read also ends the walk.
class AuditRun : public AuditObserver {
public:
    AuditRun(const AuditSettings& settings, AuditObserver* observer, AuditDatabase* database,
        std::vector<std::unique_ptr<KeyAuditor>>& auditors)
        : settings_(settings), observer_(observer), database_(database), auditors_(auditors),
          oneRoot_(settings.roots.size() == 1)
    {
        if (auditors_.size() > 1) {
            workersLeft_ = static_cast<int>(auditors_.size());
            for (auto& auditor : auditors_)
                workers_.emplace_back([this, auditor = auditor.get()] { Work(*auditor); });
        }
    }
    ~AuditRun() override { Finish(); }

    void Take(FoundFile file)
    {
        // Under a single root every file is met once; a file under two roots is read once.
        if (stopped_ || (!oneRoot_ && !paths_.insert(file.path).second))
            return;
        Slot& slot = slots_.emplace_back();
        slot.file = std::move(file);
        if (database_ && slot.file.regular) {
            if (std::optional<AuditRecord> known = database_->Known(slot.file)) {
                slot.record = std::move(*known);
                // A kept record's state depends on the day of this audit, not of its reading.
                SetKeyState(slot.record, settings_.today, settings_.expiringDays);
                Report(slot);
                return;
            }
        }
        slot.opened = true;
        if (workers_.empty()) {
            Read(slot, *auditors_.front());
            Report(slot);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(&slot);
        }
        work_.notify_one();
        Deliver(Waiting::No);
    }

    // Every file taken is read and reported, or the run was stopped; false when stopped.
    bool Finish()
    {
        if (!workers_.empty()) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                walkEnded_ = true;
            }
            work_.notify_all();
            while (Deliver(Waiting::Yes)) { }
            for (std::thread& worker : workers_)
                worker.join();
            workers_.clear();
        }
        return !stopped_;
    }

    std::deque<Slot>& Slots() { return slots_; }
    size_t FoldersSkipped() const { return foldersSkipped_; }

    // The walk's news, passed on.
    void FilesFound(size_t count) override
    {
        if (observer_)
            observer_->FilesFound(count);
    }
    void FolderSkipped(const std::string& folder, const std::string& why) override
    {
        ++foldersSkipped_;
        if (observer_)
            observer_->FolderSkipped(folder, why);
    }
    bool StopRequested() override
    {
        AskObserverAboutStop();
        return stopped_;
    }

private:
    enum class Waiting { No, Yes };

    // A record is stated (expired, expiring, …) as soon as it is read, so that the observer sees
    // it complete while the run goes on.
    void Read(Slot& slot, KeyAuditor& auditor)
    {
        slot.record = auditor.Read(slot.file);
        SetKeyState(slot.record, settings_.today, settings_.expiringDays);
    }

    void Report(const Slot& slot)
    {
        if (observer_)
            observer_->RecordRead(slot.record);
        AskObserverAboutStop();
    }

    void AskObserverAboutStop()
    {
        if (stopped_ || !observer_ || !observer_->StopRequested())
            return;
        stopped_ = true;
        {
            std::lock_guard<std::mutex> lock(mutex_);  // no worker misses the wake-up
            stop_ = true;
        }
        work_.notify_all();
        roomAhead_.notify_all();
    }

    // Reports the slots the workers have finished. Waiting, it first waits a little for one, and
    // tells whether more may come.
    bool Deliver(Waiting waiting)
    {
        std::deque<Slot*> done;
        bool more = true;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (waiting == Waiting::Yes)
                finished_.wait_for(lock, std::chrono::milliseconds(50),
                    [&] { return !done_.empty() || workersLeft_ == 0; });
            more = workersLeft_ > 0;  // a worker hands its last slot over before it leaves
            done.swap(done_);
        }
        if (!done.empty())
            roomAhead_.notify_all();
        for (Slot* slot : done)
            Report(*slot);
        return more;
    }

    void Work(KeyAuditor& auditor)
    {
        for (;;) {
            Slot* slot = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                work_.wait(lock, [&] { return !queue_.empty() || walkEnded_ || stop_; });
                if (stop_ || queue_.empty())
                    break;
                slot = queue_.front();
                queue_.pop_front();
            }
            Read(*slot, auditor);
            std::unique_lock<std::mutex> lock(mutex_);
            done_.push_back(slot);
            if (done_.size() == 1)
                finished_.notify_one();
            // The readers stay at most kReadAhead records ahead of the observer, so that a stop
            // takes effect within that many files, however busy the calling thread is kept.
            roomAhead_.wait(lock, [&] { return done_.size() < kReadAhead || stop_; });
        }
        std::lock_guard<std::mutex> lock(mutex_);
        --workersLeft_;
        finished_.notify_one();
    }

    const AuditSettings& settings_;
    AuditObserver* observer_;
    AuditDatabase* database_;
    std::vector<std::unique_ptr<KeyAuditor>>& auditors_;
    const bool oneRoot_;
    std::unordered_set<std::string> paths_;  // with several roots: the files taken so far
    std::deque<Slot> slots_;
    size_t foldersSkipped_ = 0;
    bool stopped_ = false;

    std::mutex mutex_;  // guards the members below it
    std::condition_variable work_;       // a slot queued, the walk ended, or a stop
    std::condition_variable finished_;   // a slot done, or a worker left
    std::condition_variable roomAhead_;  // done slots taken, or a stop
    std::deque<Slot*> queue_;
    std::deque<Slot*> done_;
    bool walkEnded_ = false;
    bool stop_ = false;
    int workersLeft_ = 0;
    std::vector<std::thread> workers_;  // last: started once everything above exists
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
    std::unique_ptr<AuditDatabase> database;
    if (!settings.databasePath.empty())
        database = AuditDatabase::Open(settings.databasePath, &result.error, &result.warning);

    // The grids are made here, on the calling thread, and only filled on the workers. The file
    // layer and the heaps are installed here too, before any worker reads.
    InstallKeyReading();
    std::vector<std::unique_ptr<KeyAuditor>> auditors;
    for (int i = 0; i < JobCount(settings.jobs); ++i) {
        auditors.push_back(std::make_unique<KeyAuditor>(settings.cardTemplate));
        if (!auditors.back()->IsReady()) {
            result.error = "out of memory while building the key grid";
            return result;
        }
    }

    std::deque<Slot> slots;
    {
        AuditRun run(settings, observer, database.get(), auditors);
        // Without a database, the identity of a file comes from the reader's fstat of the open
        // file, on a worker thread; only a database needs it before deciding what to read.
        const WalkSettings walk{settings.recursive, settings.allFiles, database != nullptr};
        WalkArchive(settings.roots, walk, [&](FoundFile file) { run.Take(std::move(file)); }, &run);
        result.stopped = !run.Finish();
        result.foldersSkipped = run.FoldersSkipped();
        slots.swap(run.Slots());
    }
    if (observer)
        observer->FilesFound(slots.size());

    // Path order; after a stop, only what was read (a slot never read has no path).
    std::vector<Slot*> ordered;
    ordered.reserve(slots.size());
    for (Slot& slot : slots)
        if (!slot.record.path.empty())
            ordered.push_back(&slot);
    std::sort(ordered.begin(), ordered.end(),
        [](const Slot* a, const Slot* b) { return a->file.path < b->file.path; });
    // What is not a regular file (a dangling link, a root that names nothing) was not opened
    // and is looked at anew by every audit: the database keeps only files.
    std::vector<bool> fresh;
    fresh.reserve(ordered.size());
    result.records.reserve(ordered.size());
    for (Slot* slot : ordered) {
        const bool read = slot->opened && slot->file.regular;
        result.filesOpened += read ? 1 : 0;
        fresh.push_back(read);
        result.records.push_back(std::move(slot->record));
    }
    slots.clear();

    if (database) {
        if (!result.stopped)
            database->NoteGone(result.records, settings.roots);
        if (!database->Trouble().empty())
            result.warning = database->Trouble();
        std::vector<const AuditRecord*> stored;
        for (size_t i = 0; i < result.records.size(); ++i)
            if (fresh[i])
                stored.push_back(&result.records[i]);
        std::string error;
        if (!database->Store(stored, !result.stopped, settings.today, settings.expiringDays, &error))
            result.error = error;
    }
    LinkSameSerials(result.records);
    return result;
}
