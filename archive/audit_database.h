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
#include "archive/audit_records.h"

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

    // Fills record with the stored record of file, all but the path, when the identity stored
    // with it is the file's own; false when the file is new or changed and is to be read again.
    // A damaged table found here is made anew (Trouble() says so) and serves nothing from then on.
    bool Known(const FoundFile& file, AuditRecord& record);

    // Keeps aside, for Store, the stored paths under roots that are not among walked (in path
    // order): the files gone from the walked folders. walked are the files Known was asked about
    // (and the ones that were not regular).
    void NoteGone(const AuditRecords& walked, const std::vector<std::string>& roots);

    // What went wrong while looking up (the table was damaged and made anew); empty when nothing.
    const std::string& Trouble() const { return trouble_; }

    // One transaction: the fresh records written over the old ones, the gone files removed (when
    // removeGone), and the day of the audit and its expiring window kept for the view.
    bool Store(const std::vector<const AuditRecord*>& fresh, bool removeGone,
        const CalendarDate& today, int expiringDays, std::string* error);

private:
    AuditDatabase(sqlite3* db, std::string path);
    bool Remake(std::string* error);
    // A failed read of the table: a damaged one is made anew; either way Trouble() tells.
    void TableFailed(int code);
    // The lookups of an audit share one read transaction: one look at the file's locks and the
    // journal's index instead of one per file, and one state of the table for the whole walk.
    void StartReading();
    void EndReading();

    sqlite3* db_;
    std::string path_;
    class Query;
    std::unique_ptr<Query> known_;  // Known's query, prepared at its first use
    int cursor_ = 0;                // Known's last step: a row, the end, or an error
    std::string cursorAskedFor_;    // the path Known was last asked for
    bool reading_ = false;          // in the lookups' read transaction
    size_t rowsWalked_ = 0;         // rows of the table whose path Known was asked about
    std::vector<std::string> gone_;
    std::string trouble_;
};
