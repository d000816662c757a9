#include "archive/audit_lines.h"

#include <algorithm>
#include <future>
#include <vector>

void WriteAuditLines(const AuditRecords& records, const AuditLineWriting& writing, std::FILE* out)
{
    const size_t stretch = std::max<size_t>(1, writing.recordsPerStretch);
    const size_t threads = static_cast<size_t>(std::max(1, writing.threads));
    const auto make = [&](size_t first) {
        std::string text;
        const size_t end = std::min(records.size(), first + stretch);
        for (size_t i = first; i < end; ++i)
            text += writing.lineOf(records[i]);
        return text;
    };
    const auto write = [&](const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); };
    // A round: one stretch for each thread, the calling thread's first, then all written in order.
    for (size_t first = 0; first < records.size(); first += threads * stretch) {
        std::vector<std::future<std::string>> others;
        for (size_t k = 1; k < threads && first + k * stretch < records.size(); ++k)
            others.push_back(std::async(std::launch::async, make, first + k * stretch));
        write(make(first));
        for (std::future<std::string>& other : others)
            write(other.get());
    }
}
