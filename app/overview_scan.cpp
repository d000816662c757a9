// The overview's audit on its own thread, handing rows to the window through a locked inbox.
#include "app/overview_scan.h"

#include <utility>

// Runs one audit on a thread started by the constructor and hands its results to the window. The
// nested Observer receives the audit's callbacks on that thread: the counts go into atomics, and
// each record is turned into a row and pushed under mutex_, as are skipped folders. Run stores the
// final outcome under the same lock once the audit returns. The window drains rows and skipped
// folders with the Take methods and gets the outcome only after rows_ is empty. The destructor
// asks for a stop and then joins the thread.
class OverviewScan::Observer : public AuditObserver {
public:
    explicit Observer(OverviewScan& scan) : scan_(scan) { }

    void FilesFound(size_t count) override { scan_.found_ = count; }
    void RecordRead(const AuditRecord& record) override
    {
        // The row is built before the lock is taken, so that formatting dates and joining texts
        // never holds back the window's Take calls.
        OverviewRow row = MakeOverviewRow(record, scan_.folder_);
        std::lock_guard lock(scan_.mutex_);
        scan_.rows_.push_back(std::move(row));
        ++scan_.read_;
    }
    void FolderSkipped(const std::string& folder, const std::string& why) override
    {
        std::lock_guard lock(scan_.mutex_);
        scan_.skipped_.push_back(SkippedFolder{folder, why});
    }
    bool StopRequested() override { return scan_.stopRequested_; }

private:
    OverviewScan& scan_;
};

OverviewScan::OverviewScan(
    AuditSettings settings, std::optional<Profile> cardTemplate, std::string folder)
    : folder_(std::move(folder)), cardTemplate_(std::move(cardTemplate)),
      thread_([this, settings = std::move(settings)]() mutable { Run(std::move(settings)); })
{
}

OverviewScan::~OverviewScan()
{
    // Without this request the join would wait until the audit had walked every folder.
    RequestStop();
    thread_.join();
}

void OverviewScan::Run(AuditSettings settings)
{
    // The template is a member of the scan, so this pointer stays valid for the whole audit, which
    // ends before the destructor's join returns.
    settings.cardTemplate = cardTemplate_ ? &*cardTemplate_ : nullptr;
    Observer observer(*this);
    AuditResult result = RunAudit(settings, &observer);
    OverviewOutcome outcome;
    outcome.stopped = result.stopped;
    outcome.error = std::move(result.error);
    for (AuditRecord& record : result.records)
        outcome.rows.push_back(MakeOverviewRow(std::move(record), folder_));
    std::lock_guard lock(mutex_);
    outcome_ = std::move(outcome);
}

OverviewRows OverviewScan::TakeRows()
{
    std::lock_guard lock(mutex_);
    return std::exchange(rows_, {});
}

std::vector<SkippedFolder> OverviewScan::TakeSkippedFolders()
{
    std::lock_guard lock(mutex_);
    return std::exchange(skipped_, {});
}

// The two counts are loaded separately and without the lock, so a pair can mix values from
// slightly different moments.
OverviewProgress OverviewScan::Progress() const { return OverviewProgress{read_, found_}; }

std::optional<OverviewOutcome> OverviewScan::TakeOutcome()
{
    std::lock_guard lock(mutex_);
    // The outcome is held back while streamed rows remain, so the window never sees the end before
    // it has taken the last rows read.
    if (!outcome_ || !rows_.empty())
        return std::nullopt;
    return std::exchange(outcome_, std::nullopt);
}
