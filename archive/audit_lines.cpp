// Thread k of T makes the stretches k, k + T, k + 2T ... in a text of its own; the calling thread
// is thread 0 and writes every stretch in turn. Each thread makes its next stretch only once its
// last was written, so T texts are all the memory it takes. The threads live for the whole
// writing: starting one per stretch cost a fresh stack each time.
#include "archive/audit_lines.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class LineWriting {
public:
    LineWriting(const AuditRecords& records, const AuditLineWriting& writing)
        : records_(records), writing_(writing),
          stretch_(std::max<size_t>(1, writing.recordsPerStretch)),
          stretches_((records.size() + stretch_ - 1) / stretch_),
          lanes_(std::min(static_cast<size_t>(std::max(1, writing.threads)),
              std::max<size_t>(1, stretches_)))
    {
    }

    void To(std::FILE* out)
    {
        std::vector<std::thread> threads;
        for (size_t k = 1; k < lanes_.size(); ++k)
            threads.emplace_back([this, k] { Lane(k); });
        for (size_t s = 0; s < stretches_; ++s) {
            const size_t k = s % lanes_.size();
            if (k == 0)
                Make(s, lanes_[0].text);
            else
                WaitFor(k);
            std::fwrite(lanes_[k].text.data(), 1, lanes_[k].text.size(), out);
            if (k != 0)
                Written(k);
        }
        for (std::thread& thread : threads)
            thread.join();
    }

private:
    struct LaneState {
        std::string text;
        bool ready = false;  // text holds the lane's next stretch, not written yet
    };

    void Make(size_t s, std::string& text)
    {
        text.clear();
        const size_t end = std::min(records_.size(), (s + 1) * stretch_);
        for (size_t i = s * stretch_; i < end; ++i)
            writing_.appendLine(text, records_[i]);
    }

    void Lane(size_t k)
    {
        // Made in a string of the thread's own: the lanes' texts lie side by side, and two threads
        // appending to strings in one cache line would take it from each other at every append.
        std::string text;
        for (size_t s = k; s < stretches_; s += lanes_.size()) {
            Make(s, text);
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !lanes_[k].ready; });
            lanes_[k].text.swap(text);
            lanes_[k].ready = true;
            changed_.notify_all();
        }
    }

    void WaitFor(size_t k)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return lanes_[k].ready; });
    }

    void Written(size_t k)
    {
        std::lock_guard lock(mutex_);
        lanes_[k].ready = false;
        changed_.notify_all();
    }

    const AuditRecords& records_;
    const AuditLineWriting& writing_;
    const size_t stretch_;
    const size_t stretches_;
    std::vector<LaneState> lanes_;
    std::mutex mutex_;  // guards the lanes' ready flags and, while ready, their texts
    std::condition_variable changed_;
};

}  // namespace

void WriteAuditLines(const AuditRecords& records, const AuditLineWriting& writing, std::FILE* out)
{
    LineWriting(records, writing).To(out);
}
