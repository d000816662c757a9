// The archive database: an SQLite file holding the last record of every audited file with the
// file's identity (device, inode, size, modification time), so that a re-audit reads only what
// changed. Users query it directly through the view "keys" (README: "The archive database").
//
// Safe to share: WAL journal and a busy timeout let several audits use one file at once (each
// writes its changes in one transaction); a file of another program or schema version, or a
// damaged one, is reported and made anew rather than trusted; a new file is made with mode 0600.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_walk.h"
#include "archive/audit_record.h"

struct sqlite3;

class AuditDatabase {
public:
    // nullptr, with *error saying why, when the file cannot be used at all. *warning tells of a
    // file that was made anew (damaged, or of another version).
    static std::unique_ptr<AuditDatabase> Open(
        const std::string& path, std::string* error, std::string* warning);
    ~AuditDatabase();
    AuditDatabase(const AuditDatabase&) = delete;
    AuditDatabase& operator=(const AuditDatabase&) = delete;

    // For each of files (in path order) whose identity is the one stored: the stored record into
    // records[i] (records has a slot per file), and true in the result; the others are to be read
    // again. Stored paths under roots that are not among files are kept aside as gone, for Store.
    // A damaged table found here is made anew (*warning) and serves nothing.
    std::vector<bool> Lookup(const std::vector<FoundFile>& files,
        const std::vector<std::string>& roots, std::vector<AuditRecord>& records,
        std::string* warning);

    // One transaction: the fresh records written over the old ones, the gone files removed (when
    // removeGone), and the day of the audit and its expiring window kept for the view.
    bool Store(const std::vector<const AuditRecord*>& fresh, bool removeGone,
        const CalendarDate& today, int expiringDays, std::string* error);

private:
    AuditDatabase(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) { }
    bool Remake(std::string* error);

    sqlite3* db_;
    std::string path_;
    std::vector<std::string> gone_;
};
