// The audit command. The records are written once the run is over (same_serial needs them all);
// meanwhile a terminal on stderr sees how far the run has got, once it has taken a second.
#include "tools/info_audit.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "archive/archive_audit.h"
#include "archive/audit_csv.h"
#include "archive/audit_json.h"
#include "archive/audit_lines.h"
#include "archive/audit_table.h"
#include "tools/huge_page_heap.h"
#include "tools/info_options.h"

namespace {

void Write(std::FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

// Reports skipped folders, and the progress line "files read / files found" on a terminal.
class AuditProgress : public AuditObserver {
public:
    explicit AuditProgress(std::FILE* err) : err_(err), terminal_(::isatty(::fileno(err)) == 1) { }

    void FilesFound(size_t count) override
    {
        found_ = count;
        Show();
    }
    void RecordRead(const AuditRecord&) override
    {
        ++read_;
        if (read_ % 64 == 0)
            Show();
    }
    void FolderSkipped(const std::string& folder, const std::string& why) override
    {
        Clear();
        Write(err_, "clavora-info: cannot read the folder " + folder + ": " + why + " (skipped)\n");
    }
    // Takes the line away before anything else is written to the terminal.
    void Clear()
    {
        if (shown_)
            Write(err_, "\r\033[K");
        shown_ = false;
    }

private:
    void Show()
    {
        using Clock = std::chrono::steady_clock;
        if (!terminal_)
            return;
        const Clock::time_point now = Clock::now();
        if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(100))
            return;
        last_ = now;
        Write(err_,
            "\r已读取 " + std::to_string(read_) + " / 找到 " + std::to_string(found_) +
                " 个文件\033[K");
        std::fflush(err_);
        shown_ = true;
    }

    std::FILE* err_;
    bool terminal_;
    bool shown_ = false;
    size_t found_ = 0;
    size_t read_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_{};
};

// The terminal's width in cells when out is one; 0 (nothing is cut) when it is not.
size_t TerminalWidth(std::FILE* out)
{
    winsize size{};
    if (::isatty(::fileno(out)) != 1 || ::ioctl(::fileno(out), TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

}  // namespace

int RunInfoAudit(
    const InfoOptions& options, const Profile* cardTemplate, std::FILE* out, std::FILE* err)
{
    const AuditOptions& audit = options.audit;
    AuditSettings settings;
    settings.roots = options.paths;
    settings.allFiles = audit.allFiles;
    if (audit.today)
        settings.today = *audit.today;
    settings.expiringDays = audit.expiringDays;
    settings.jobs = audit.jobs;
    settings.cardTemplate = cardTemplate;
    settings.databasePath = audit.databasePath;

    GrowHeapInHugePages(size_t{64} << 20);
    AuditProgress progress(err);
    const AuditResult result = RunAudit(settings, &progress);
    progress.Clear();
    if (!result.warning.empty())
        Write(err, "clavora-info: " + result.warning + "\n");
    if (!result.error.empty())
        Write(err, "clavora-info: " + result.error + "\n");

    bool allRead = result.foldersSkipped == 0 && result.error.empty();
    for (const AuditRecord& record : result.records)
        allRead = allRead && record.ok;
    if (audit.csv)
        Write(out, AuditCsvHeader());
    if (options.json || audit.csv)
        WriteAuditLines(result.records,
            {options.json ? AppendAuditJsonLine : AppendAuditCsvRow, AuditJobCount(audit.jobs)}, out);
    else
        Write(out, AuditTable(result.records, audit.expiringDays, TerminalWidth(out)));
    return allRead ? 0 : 1;
}
