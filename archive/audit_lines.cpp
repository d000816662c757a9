#include "archive/audit_lines.h"

#include <algorithm>
#include <future>
#include <vector>

void WriteAuditLines(const AuditRecords& records, const AuditLineWriting& writing, std::FILE* out)
{
    const size_t stretch = std::max<size_t>(1, writing.recordsPerStretch);
    const size_t threads = static_cast<size_t>(std::max(1, writing.threads));
    // One text per thread, kept from round to round: a megabyte grown anew each time was paid
    // for in page faults and copies.
    std::vector<std::string> texts(threads);
    const auto make = [&](size_t first, std::string& kept) {
        // Made in a string of the thread's own: the texts lie side by side in one cache line,
        // and two threads appending to them would take it from each other at every append.
        std::string text;
        text.swap(kept);
        text.clear();
        const size_t end = std::min(records.size(), first + stretch);
        for (size_t i = first; i < end; ++i)
            writing.appendLine(text, records[i]);
        kept.swap(text);
    };
    // A round: one stretch for each thread, the calling thread's first, then all written in order.
    for (size_t first = 0; first < records.size(); first += threads * stretch) {
        std::vector<std::future<void>> others;
        for (size_t k = 1; k < threads && first + k * stretch < records.size(); ++k)
            others.push_back(
                std::async(std::launch::async, make, first + k * stretch, std::ref(texts[k])));
        make(first, texts[0]);
        std::fwrite(texts[0].data(), 1, texts[0].size(), out);
        for (size_t k = 1; k <= others.size(); ++k) {
            others[k - 1].get();
            std::fwrite(texts[k].data(), 1, texts[k].size(), out);
        }
    }
}
