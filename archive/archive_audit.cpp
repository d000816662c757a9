// RunAudit: the walk hands each file over as its folder is listed; what the database still knows
// is served at once, the rest goes to worker threads, so the first records come while the walk
// goes on. Each file has a record of its own at a fixed address; workers fill the records they
// are given and hand them back, and the calling thread reports them. At the end the records are
// put in path order where they are and equal serials linked, so the order of finding and reading
// never shows in the result.
#include "archive/archive_audit.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_set>

#include "archive/archive_walk.h"
#include "archive/audit_database.h"
#include "archive/key_auditor.h"
#include "keyfile/container_attempt.h"

namespace {

constexpr size_t kReadAhead = 256;

// A file for a worker: where it was found, and its record to fill. The files lie in a deque,
// which never moves its elements either.
struct Job {
    const FoundFile* file;
    AuditRecord* record;
};

// The run between the walk and the readers, driven by the calling thread: the walk hands it files
// (Take), then Finish waits for the readers. The calling thread is one of the readers: it reads
// whenever the walk has got far enough ahead of the others, so that N jobs are N threads and the
// walk never competes with them for a processor. It is the walk's observer too, so that a stop
// asked while files are read also ends the walk.
class AuditRun : public AuditObserver {
public:
    AuditRun(const AuditSettings& settings, AuditObserver* observer, AuditDatabase* database,
        std::vector<std::unique_ptr<KeyAuditor>>& auditors)
        : settings_(settings), observer_(observer), database_(database), auditors_(auditors),
          oneRoot_(settings.roots.size() == 1)
    {
        // The first auditor is the calling thread's own.
        workersLeft_ = static_cast<int>(auditors_.size()) - 1;
        for (size_t i = 1; i < auditors_.size(); ++i)
            workers_.emplace_back([this, auditor = auditors_[i].get()] { Work(*auditor); });
    }
    ~AuditRun() override { Finish(); }

    void Take(FoundFile file)
    {
        // Under a single root every file is met once; a file under two roots is read once.
        if (stopped_ || (!oneRoot_ && !paths_.insert(file.path).second))
            return;
        AuditRecord& record = records_.Add();
        if (database_ && file.regular && database_->Known(file, record)) {
            record.path = std::move(file.path);
            // A kept record's state depends on the day of this audit, not of its reading.
            SetKeyState(record, settings_.today, settings_.expiringDays);
            opened_.push_back(false);
            Report(record);
            return;
        }
        const Job job{&files_.emplace_back(std::move(file)), &record};
        const bool regular = job.file->regular;
        // What is not a regular file (a dangling link, a root that names nothing) is looked at
        // anew by every audit: the database keeps only files.
        opened_.push_back(regular);
        if (workers_.empty()) {
            Read(job, *auditors_.front());
            Report(*job.record);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(job);
        }
        work_.notify_one();
        ReadWhileQueued(kQueuedForOthers);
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
            ReadWhileQueued(0);
            while (Deliver(Waiting::Yes)) { }
            for (std::thread& worker : workers_)
                worker.join();
            workers_.clear();
        }
        return !stopped_;
    }

    // The records, one per file taken (those never read, after a stop, without path), and for
    // each whether its file was opened and read now: the ones the database does not have yet.
    AuditRecords& Records() { return records_; }
    const std::vector<bool>& Opened() const { return opened_; }
    // The files are not needed once the records are read.
    void ForgetFiles() { std::deque<FoundFile>().swap(files_); }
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

    // Files the calling thread leaves queued for the workers while it walks.
    static constexpr size_t kQueuedForOthers = 64;

    // The calling thread reads queued files itself while more than `leave` are queued.
    void ReadWhileQueued(size_t leave)
    {
        for (;;) {
            Job job{};
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stop_ || queue_.size() <= leave)
                    return;
                job = queue_.front();
                queue_.pop_front();
            }
            Read(job, *auditors_.front());
            Report(*job.record);
            Deliver(Waiting::No);
        }
    }

    // A record is stated (expired, expiring, …) as soon as it is read, so that the observer sees
    // it complete while the run goes on.
    void Read(const Job& job, KeyAuditor& auditor)
    {
        *job.record = auditor.Read(*job.file);
        SetKeyState(*job.record, settings_.today, settings_.expiringDays);
    }

    void Report(const AuditRecord& record)
    {
        if (observer_)
            observer_->RecordRead(record);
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

    // Reports the records the workers have finished. Waiting, it first waits a little for one,
    // and tells whether more may come.
    bool Deliver(Waiting waiting)
    {
        std::deque<const AuditRecord*> done;
        bool more = true;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (waiting == Waiting::Yes)
                finished_.wait_for(lock, std::chrono::milliseconds(50),
                    [&] { return !done_.empty() || workersLeft_ == 0; });
            more = workersLeft_ > 0;  // a worker hands its last record over before it leaves
            done.swap(done_);
        }
        if (!done.empty())
            roomAhead_.notify_all();
        for (const AuditRecord* record : done)
            Report(*record);
        return more;
    }

    void Work(KeyAuditor& auditor)
    {
        for (;;) {
            Job job{};
            {
                std::unique_lock<std::mutex> lock(mutex_);
                work_.wait(lock, [&] { return !queue_.empty() || walkEnded_ || stop_; });
                if (stop_ || queue_.empty())
                    break;
                job = queue_.front();
                queue_.pop_front();
            }
            Read(job, auditor);
            std::unique_lock<std::mutex> lock(mutex_);
            done_.push_back(job.record);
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
    std::deque<FoundFile> files_;
    AuditRecords records_;      // one per file, beside it
    std::vector<bool> opened_;  // one per file
    size_t foldersSkipped_ = 0;
    bool stopped_ = false;

    std::mutex mutex_;  // guards the members below it
    std::condition_variable work_;       // a job queued, the walk ended, or a stop
    std::condition_variable finished_;   // a record done, or a worker left
    std::condition_variable roomAhead_;  // done records taken, or a stop
    std::deque<Job> queue_;
    std::deque<const AuditRecord*> done_;
    bool walkEnded_ = false;
    bool stop_ = false;
    int workersLeft_ = 0;
    std::vector<std::thread> workers_;  // last: started once everything above exists
};

// Puts record order[i] in place i, each moved once, with opened kept beside.
void Permute(AuditRecords& records, std::vector<bool>& opened, const std::vector<size_t>& order)
{
    std::vector<bool> openedInOrder(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        openedInOrder[i] = opened[order[i]];
    opened.swap(openedInOrder);
    // Record i is to take the place order⁻¹(i): each cycle of the permutation is followed once.
    std::vector<bool> placed(order.size(), false);
    for (size_t start = 0; start < order.size(); ++start) {
        if (placed[start] || order[start] == start)
            continue;
        AuditRecord first = std::move(records[start]);
        size_t at = start;
        while (order[at] != start) {
            records[at] = std::move(records[order[at]]);
            placed[at] = true;
            at = order[at];
        }
        records[at] = std::move(first);
        placed[at] = true;
    }
}

// Sorts records by path where they lie (each record moved once), with opened kept beside. Records
// never read (after a stop) have no path: they go last, out of opened, and are not counted in the
// number returned, the records read.
size_t PutInPathOrder(AuditRecords& records, std::vector<bool>& opened)
{
    const auto before = [&](size_t a, size_t b) {
        const bool readA = !records[a].path.empty();
        const bool readB = !records[b].path.empty();
        return readA != readB ? readA : readA && records[a].path < records[b].path;
    };
    std::vector<size_t> order(records.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Under one root the walk found the files in path order: usually nothing is to move.
    if (!std::is_sorted(order.begin(), order.end(), before)) {
        std::sort(order.begin(), order.end(), before);
        Permute(records, opened, order);
    }
    size_t read = records.size();
    while (read > 0 && records[read - 1].path.empty())
        --read;
    opened.resize(read);
    return read;
}

}  // namespace

int AuditJobCount(int asked)
{
    return asked > 0 ? asked : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void LinkSameSerials(AuditRecords& records)
{
    // Most serials are found once. The records with one are sorted by its hash, which compares
    // cheaply, and index; only the records within a run of one hash are compared by serial.
    std::vector<std::pair<size_t, size_t>> byHash;  // (hash of the serial, record)
    byHash.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        if (!records[i].serial.empty())
            byHash.emplace_back(std::hash<std::string>{}(records[i].serial), i);
    std::sort(byHash.begin(), byHash.end());
    for (size_t first = 0, end = 0; first < byHash.size(); first = end) {
        end = first + 1;
        while (end < byHash.size() && byHash[end].first == byHash[first].first)
            ++end;
        for (size_t m = first; end - first > 1 && m < end; ++m) {
            AuditRecord& member = records[byHash[m].second];
            for (size_t o = first; o < end; ++o) {  // in record order, so in path order
                const AuditRecord& other = records[byHash[o].second];
                if (o != m && other.serial == member.serial)
                    member.sameSerial.push_back(other.path);
            }
        }
    }
}

AuditResult RunAudit(const AuditSettings& settings, AuditObserver* observer)
{
    AuditResult result;
    const int jobs = AuditJobCount(settings.jobs);
    // Without a database, the identity of a file comes from the reader's fstat of the open
    // file, on a worker thread; only a database needs it before deciding what to read. Then
    // every file found needs a stat of its own, and with more than one job a thread of its own
    // lists folders ahead of the walk, from now on, while the database is opened and checked.
    // Without a database a listing is little more than reading the folder, and a third thread
    // would only take turns with the readers.
    const bool identities = !settings.databasePath.empty();
    ArchiveWalk walk(
        settings.roots, {settings.recursive, settings.allFiles, identities, identities && jobs > 1});
    std::unique_ptr<AuditDatabase> database;
    if (!settings.databasePath.empty())
        database = AuditDatabase::Open(settings.databasePath, &result.error, &result.warning);

    // The grids are made here, on the calling thread, and only filled on the workers. The file
    // layer and the heaps are installed here too, before any worker reads.
    InstallKeyReading();
    std::vector<bool> opened;  // per record: read now, so new to the database
    std::vector<std::unique_ptr<KeyAuditor>> auditors;
    for (int i = 0; i < jobs; ++i) {
        auditors.push_back(std::make_unique<KeyAuditor>(settings.cardTemplate));
        if (!auditors.back()->IsReady()) {
            result.error = "out of memory while building the key grid";
            return result;
        }
    }

    {
        AuditRun run(settings, observer, database.get(), auditors);
        walk.Run([&](FoundFile file) { run.Take(std::move(file)); }, &run);
        result.stopped = !run.Finish();
        result.foldersSkipped = run.FoldersSkipped();
        run.ForgetFiles();
        opened.assign(run.Opened().begin(), run.Opened().end());
        if (observer)
            observer->FilesFound(opened.size());
        result.records = std::move(run.Records());
        result.records.Truncate(PutInPathOrder(result.records, opened));
    }
    for (bool read : opened)
        result.filesOpened += read ? 1 : 0;

    if (database) {
        if (!result.stopped)
            database->NoteGone(result.records, settings.roots);
        if (!database->Trouble().empty())
            result.warning = database->Trouble();
        std::vector<const AuditRecord*> stored;
        for (size_t i = 0; i < result.records.size(); ++i)
            if (opened[i])
                stored.push_back(&result.records[i]);
        std::string error;
        if (!database->Store(stored, !result.stopped, settings.today, settings.expiringDays, &error))
            result.error = error;
    }
    LinkSameSerials(result.records);
    return result;
}
