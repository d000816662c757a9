// What an archive audit tells the one who started it while it runs. Every call comes on the thread
// that called RunAudit, whatever threads read the files, so an observer needs no locking of its own.
#pragma once

#include <cstddef>
#include <string>

#include "archive/audit_record.h"

class AuditObserver {
public:
    virtual ~AuditObserver() = default;
    // The number of files found so far, as the walk finds them.
    virtual void FilesFound(size_t count) { (void)count; }
    // A file read, or served from an up-to-date database; in any order.
    virtual void RecordRead(const AuditRecord& record) { (void)record; }
    // A folder that could not be listed; the walk goes on without it.
    virtual void FolderSkipped(const std::string& folder, const std::string& why)
    {
        (void)folder;
        (void)why;
    }
    // Polled often; true ends the run early (AuditResult::stopped).
    virtual bool StopRequested() { return false; }
};
