// The walking thread appends what it finds to a list that the taking thread swaps out whole, so
// the two meet once per batch rather than once per file, and each wakes the other only when that
// one waits.
#include "archive/walk_ahead.h"

#include <utility>

#include "archive/audit_observer.h"

namespace {

// How far the walk may get ahead of the taker: enough to keep it busy while the taker opens and
// checks the database, a few megabytes.
constexpr size_t kMostAhead = 32768;

}  // namespace

// The walk's observer on the walking thread: skipped folders go into the list, in their place
// among the files; a stop comes from the taker.
class WalkAhead::Relay : public AuditObserver {
public:
    explicit Relay(WalkAhead& ahead) : ahead_(ahead) { }
    void FolderSkipped(const std::string& folder, const std::string& why) override
    {
        ahead_.Add({FoundFile{folder, false, {}}, true, why});
    }
    bool StopRequested() override
    {
        std::lock_guard lock(ahead_.mutex_);
        return ahead_.stop_;
    }

private:
    WalkAhead& ahead_;
};

WalkAhead::WalkAhead(std::vector<std::string> roots, WalkSettings settings)
    : roots_(std::move(roots)), settings_(settings), thread_([this] { Walk(); })
{
}

WalkAhead::~WalkAhead()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    room_.notify_all();
    thread_.join();
}

void WalkAhead::Walk()
{
    Relay relay(*this);
    WalkArchive(roots_, settings_, [this](FoundFile file) { Add({std::move(file), false, {}}); },
        &relay);
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    foundMore_.notify_one();
}

void WalkAhead::Add(Found found)
{
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return found_.size() < kMostAhead || stop_; });
    found_.push_back(std::move(found));
    if (takerWaits_) {
        takerWaits_ = false;
        lock.unlock();
        foundMore_.notify_one();
    }
}

void WalkAhead::HandOver(const std::function<void(FoundFile)>& take, AuditObserver* observer)
{
    std::vector<Found> batch;
    size_t files = 0;
    for (;;) {
        bool ended = false;
        {
            std::unique_lock lock(mutex_);
            takerWaits_ = found_.empty() && !ended_;
            foundMore_.wait(lock, [&] { return !found_.empty() || ended_; });
            takerWaits_ = false;
            batch.clear();
            batch.swap(found_);
            ended = ended_;
        }
        room_.notify_one();
        for (Found& found : batch) {
            if (found.skipped) {
                if (observer)
                    observer->FolderSkipped(found.file.path, found.why);
                continue;
            }
            take(std::move(found.file));
            // As the walk on the calling thread would: the count now and then, and a stop.
            if (observer && ++files % 256 == 0) {
                observer->FilesFound(files);
                if (observer->StopRequested()) {
                    std::lock_guard lock(mutex_);
                    stop_ = true;
                    room_.notify_all();
                    return;
                }
            }
        }
        if (ended)
            return;  // the batch was the last: the walk had ended when it was taken
    }
}
