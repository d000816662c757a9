// The archive database on SQLite. The table key_files keeps what does not change with the day;
// the view keys adds days_left, state (as of the last audit's day and window, kept in
// audit_meta) and same_serial, so that a re-audit of an unchanged archive writes nothing but the
// day.
#include "archive/audit_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "archive/json_array.h"

namespace {

// Bumped whenever the table, the view or what audit_meta keeps changes (2: the count of rows,
// which a writer that does not keep it would leave wrong). The program version makes a new
// program read every file again, since a reader that changed may now see a file differently.
constexpr const char* kSchemaVersion = "2";
constexpr const char* kProgramVersion = CLAVORA_PROGRAM_VERSION;
constexpr int kBusyTimeoutMs = 120000;

constexpr const char* kCreateSchema = R"SQL(
CREATE TABLE IF NOT EXISTS audit_meta(name TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS key_files(
    path TEXT PRIMARY KEY,
    ok INTEGER NOT NULL,
    reason TEXT,
    kind TEXT,
    serial TEXT,
    key_type TEXT,
    licence_type TEXT,
    created TEXT,
    expires TEXT,
    licences INTEGER,
    application TEXT,
    products TEXT NOT NULL,
    company TEXT,
    reseller TEXT,
    size INTEGER NOT NULL,
    sha256 TEXT,
    device INTEGER NOT NULL,
    inode INTEGER NOT NULL,
    mtime_ns INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS key_files_by_serial ON key_files(serial);
CREATE VIEW IF NOT EXISTS keys AS
SELECT path, ok, reason, kind, serial, key_type, licence_type, created, expires, days_left,
    CASE WHEN NOT ok THEN 'refused'
         WHEN expires IS NULL THEN 'no_expiry'
         WHEN days_left < 0 THEN 'expired'
         WHEN days_left <= (SELECT CAST(value AS INTEGER) FROM audit_meta
                            WHERE name = 'expiring_days') THEN 'expiring'
         ELSE 'valid' END AS state,
    licences, application, products, company, reseller, size, sha256,
    CASE WHEN serial IS NULL OR serial = '' THEN '[]'
         ELSE (SELECT json_group_array(other) FROM
                  (SELECT o.path AS other FROM key_files o
                   WHERE o.serial = f.serial AND o.path <> f.path ORDER BY o.path)) END
        AS same_serial,
    device, inode, mtime_ns
FROM (SELECT *,
          CASE WHEN ok AND expires IS NOT NULL THEN
              CAST(julianday(expires) -
                   julianday((SELECT value FROM audit_meta WHERE name = 'today')) AS INTEGER)
          END AS days_left
      FROM key_files) AS f;
)SQL";

constexpr const char* kDropSchema =
    "DROP VIEW IF EXISTS keys; DROP TABLE IF EXISTS key_files; DROP TABLE IF EXISTS audit_meta;";

constexpr const char* kRowColumns =
    "path, device, inode, size, mtime_ns, ok, reason, kind, serial, key_type, licence_type, "
    "created, expires, licences, application, products, company, reseller, sha256";

bool IsDamage(int code)
{
    code &= 0xFF;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

std::string Message(sqlite3* db, const char* doing)
{
    return std::string(doing) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

// A prepared statement, finalized when it goes.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return statement_; }
    explicit operator bool() const { return statement_ != nullptr; }

    void Text(int column, const std::string& text, bool nullWhenEmpty = false)
    {
        if (nullWhenEmpty && text.empty())
            sqlite3_bind_null(statement_, column);
        else
            sqlite3_bind_text(
                statement_, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Number(int column, long long number) { sqlite3_bind_int64(statement_, column, number); }
    template <typename T> void Optional(int column, const std::optional<T>& value, auto toBind)
    {
        if (value)
            toBind(column, *value);
        else
            sqlite3_bind_null(statement_, column);
    }

    // Valid until the statement steps on.
    std::string_view ColumnView(int column) const
    {
        const auto* text = sqlite3_column_text(statement_, column);
        return text ? std::string_view(reinterpret_cast<const char*>(text),
                          static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string_view();
    }
    std::string ColumnText(int column) const
    {
        const auto* text = sqlite3_column_text(statement_, column);
        return text ? std::string(reinterpret_cast<const char*>(text),
                          static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }
    bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    long long ColumnNumber(int column) const { return sqlite3_column_int64(statement_, column); }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// What the stored versions say of the file: the ones of this program, others, or none yet.
enum class StoredVersion { Current, Other, None };

StoredVersion ReadVersion(sqlite3* db)
{
    Statement query(db,
        "SELECT (SELECT value FROM audit_meta WHERE name = 'schema_version'),"
        "       (SELECT value FROM audit_meta WHERE name = 'program_version')");
    if (!query || sqlite3_step(query.get()) != SQLITE_ROW)
        return StoredVersion::Other;
    if (query.IsNull(0))
        return StoredVersion::None;
    return query.ColumnText(0) == kSchemaVersion && query.ColumnText(1) == kProgramVersion
        ? StoredVersion::Current
        : StoredVersion::Other;
}

std::optional<std::string> Meta(sqlite3* db, const char* name)
{
    Statement get(db, "SELECT value FROM audit_meta WHERE name = ?1");
    if (!get)
        return std::nullopt;
    sqlite3_bind_text(get.get(), 1, name, -1, SQLITE_STATIC);
    if (sqlite3_step(get.get()) != SQLITE_ROW)
        return std::nullopt;
    return get.ColumnText(0);
}

bool SetMeta(sqlite3* db, const char* name, const std::string& value)
{
    Statement put(db, "INSERT OR REPLACE INTO audit_meta(name, value) VALUES (?1, ?2)");
    if (!put)
        return false;
    sqlite3_bind_text(put.get(), 1, name, -1, SQLITE_STATIC);
    put.Text(2, value);
    return sqlite3_step(put.get()) == SQLITE_DONE;
}

// SQLITE_OK when SQLite's own check of every page finds nothing wrong, SQLITE_CORRUPT when it
// finds damage; a damaged index would otherwise go unnoticed until a write touched it.
int CheckPages(sqlite3* db)
{
    Statement check(db, "PRAGMA quick_check(1)");
    if (!check)
        return sqlite3_errcode(db);
    const int code = sqlite3_step(check.get());
    if (code != SQLITE_ROW)
        return code;
    return check.ColumnText(0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
}

// Makes the schema of this version, dropping one of another. Returns the SQLite result code.
int PrepareSchema(sqlite3* db, bool* remade)
{
    int code = CheckPages(db);
    if (code == SQLITE_OK)
        code = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        return code;
    if ((code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return code;
    code = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        switch (ReadVersion(db)) {
        case StoredVersion::Current:
            break;
        case StoredVersion::Other:
            *remade = true;
            code = sqlite3_exec(db, kDropSchema, nullptr, nullptr, nullptr);
            if (code == SQLITE_OK)
                code = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
            [[fallthrough]];
        case StoredVersion::None:
            if (code == SQLITE_OK &&
                !(SetMeta(db, "schema_version", kSchemaVersion) &&
                    SetMeta(db, "program_version", kProgramVersion)))
                code = sqlite3_errcode(db);
            break;
        }
    }
    if (code == SQLITE_OK)
        code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return code;
}

// Creates the file with mode 0600 when there is none: it lists a site's customers and keys.
bool CreatePrivately(const std::string& path, std::string* error)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno == EEXIST)
        return true;
    *error = "cannot create the archive database " + path + ": " + std::strerror(errno);
    return false;
}

void RemoveFiles(const std::string& path)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        ::unlink((path + suffix).c_str());
}

sqlite3* OpenConnection(const std::string& path, int* code)
{
    sqlite3* db = nullptr;
    // One thread uses a connection at a time, so SQLite need not lock it around every call (two
    // million calls in a re-audit of 100,000 files).
    *code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (*code != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Takes effect in a new, empty file only. With pages of 64 KiB rather than 4 KiB, the check
    // of every page at open and the lookups of a re-audit read the file in a sixteenth of the
    // reads: for 100,000 keys they took half the time.
    sqlite3_exec(db, "PRAGMA page_size=65536", nullptr, nullptr, nullptr);
    // In WAL mode NORMAL never lets the file be damaged; a crash may only lose the last audit's
    // writes, which the next audit makes again. FULL would wait for the disk at every audit.
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    return db;
}

bool UnderRoot(std::string_view path, const std::vector<std::string>& roots)
{
    for (std::string root : roots) {
        if (root.empty())
            continue;  // names no file; as a prefix it would claim every absolute path
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        if (path == root)
            return true;
        const std::string prefix = root == "/" ? root : root + "/";
        if (path.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

std::optional<CalendarDate> StoredDate(const Statement& row, int column)
{
    return row.IsNull(column) ? std::nullopt : ParseIsoDate(row.ColumnView(column));
}

// Fills record, all but its path, from the row (columns as kRowColumns) for the found file.
// False when the row is not as this program writes it: the file is to be read again.
bool StoredRecord(const Statement& row, const FoundFile& file, AuditRecord& record)
{
    record.identity = file.identity;
    record.size = file.identity.size;
    record.ok = row.ColumnNumber(5) != 0;
    record.reason = row.ColumnView(6);
    record.kind = row.ColumnView(7);
    record.serial = row.ColumnView(8);
    record.keyType = row.ColumnView(9);
    record.licenceType = row.ColumnView(10);
    record.created = StoredDate(row, 11);
    record.expires = StoredDate(row, 12);
    if (!row.IsNull(13))
        record.licences = row.ColumnNumber(13);
    record.application = row.ColumnView(14);
    std::optional<std::vector<std::string>> products = ParseJsonTextArray(row.ColumnView(15));
    if (!products)
        return false;
    record.products = std::move(*products);
    record.company = row.ColumnView(16);
    record.reseller = row.ColumnView(17);
    record.sha256 = row.ColumnView(18);
    return true;
}

}  // namespace

// A statement kept for the life of the connection.
class AuditDatabase::Query : public Statement {
public:
    using Statement::Statement;
};

std::unique_ptr<AuditDatabase> AuditDatabase::Open(
    const std::string& path, std::string* error, std::string* warning)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!CreatePrivately(path, error))
            return nullptr;
        int code = SQLITE_OK;
        sqlite3* db = OpenConnection(path, &code);
        bool remade = false;
        if (db)
            code = PrepareSchema(db, &remade);
        if (code == SQLITE_OK) {
            if (remade)
                *warning = "the archive database " + path +
                    " was written by another version of the program; it has been made anew";
            return std::unique_ptr<AuditDatabase>(new AuditDatabase(db, path));
        }
        const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close(db);
        if (!IsDamage(code) || attempt > 0) {
            *error = "cannot use the archive database " + path + ": " + why;
            return nullptr;
        }
        *warning =
            "the archive database " + path + " is damaged (" + why + "); it has been made anew";
        RemoveFiles(path);
    }
    return nullptr;
}

AuditDatabase::AuditDatabase(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) { }

AuditDatabase::~AuditDatabase()
{
    known_.reset();
    sqlite3_close(db_);
}

bool AuditDatabase::Remake(std::string* error)
{
    known_.reset();
    rowsWalked_ = 0;
    reading_ = false;  // the connection goes, and its transaction with it
    sqlite3_close(db_);
    db_ = nullptr;
    RemoveFiles(path_);
    int code = SQLITE_OK;
    bool remade = false;
    if (!CreatePrivately(path_, error) || !(db_ = OpenConnection(path_, &code)) ||
        PrepareSchema(db_, &remade) != SQLITE_OK) {
        if (error->empty())
            *error = Message(db_, ("cannot make the archive database " + path_ + " anew").c_str());
        return false;
    }
    return true;
}

bool AuditDatabase::Known(const FoundFile& file, AuditRecord& record)
{
    if (db_ == nullptr)
        return false;
    if (!known_) {
        // A cursor over the table in path order. The walk asks in path order too, so the cursor
        // mostly steps to the next row; it seeks only when asked for a path behind it (another
        // root) or far ahead of it.
        const std::string sql = std::string("SELECT ") + kRowColumns +
            " FROM key_files WHERE path >= ?1 ORDER BY path";
        known_ = std::make_unique<Query>(db_, sql.c_str());
        if (!*known_) {
            const int code = sqlite3_errcode(db_);
            known_.reset();
            TableFailed(code);
            return false;
        }
        cursor_ = SQLITE_DONE;
    }
    StartReading();
    Query& row = *known_;
    auto seek = [&] {
        sqlite3_reset(row.get());
        row.Text(1, file.path);
        cursor_ = sqlite3_step(row.get());
    };
    if (cursor_ != SQLITE_ROW || file.path < cursorAskedFor_)
        seek();
    cursorAskedFor_ = file.path;
    constexpr int kStepsBeforeSeeking = 16;
    for (int steps = 0; cursor_ == SQLITE_ROW && row.ColumnView(0) < file.path; ++steps) {
        if (steps == kStepsBeforeSeeking)
            seek();
        else
            cursor_ = sqlite3_step(row.get());
    }
    if (cursor_ != SQLITE_ROW && cursor_ != SQLITE_DONE) {
        TableFailed(cursor_);
        return false;
    }
    if (cursor_ != SQLITE_ROW || row.ColumnView(0) != file.path)
        return false;
    ++rowsWalked_;
    const FileIdentity identity{static_cast<uint64_t>(row.ColumnNumber(1)),
        static_cast<uint64_t>(row.ColumnNumber(2)), static_cast<uint64_t>(row.ColumnNumber(3)),
        row.ColumnNumber(4)};
    if (!file.regular || file.identity != identity)
        return false;
    return StoredRecord(row, file, record);
}

void AuditDatabase::NoteGone(
    const AuditRecords& walked, const std::vector<std::string>& roots)
{
    gone_.clear();
    if (db_ == nullptr)
        return;
    StartReading();
    // Usually the walk met every row of the table (Known counted them): then none is gone, and
    // the table need not be read again. The count is the last writer's, read in the same
    // transaction as the rows.
    if (const std::optional<std::string> rows = Meta(db_, "rows");
        rows && *rows == std::to_string(rowsWalked_))
        return;
    Statement paths(db_, "SELECT path FROM key_files ORDER BY path");
    if (!paths) {
        TableFailed(sqlite3_errcode(db_));
        return;
    }
    int code = SQLITE_OK;
    // Both sides in byte-wise path order: one pass over each.
    size_t next = 0;
    while ((code = sqlite3_step(paths.get())) == SQLITE_ROW) {
        const std::string_view path = paths.ColumnView(0);  // copied only when gone
        while (next < walked.size() && walked[next].path < path)
            ++next;
        if ((next == walked.size() || walked[next].path != path) &&
            UnderRoot(path, roots))
            gone_.emplace_back(path);
    }
    if (code == SQLITE_DONE)
        return;
    // A table that cannot be read to its end tells nothing sure of what is gone.
    gone_.clear();
    TableFailed(code);
}

void AuditDatabase::StartReading()
{
    if (!reading_)
        reading_ = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void AuditDatabase::EndReading()
{
    if (!reading_)
        return;
    if (known_)
        sqlite3_reset(known_->get());
    cursor_ = SQLITE_DONE;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    reading_ = false;
}

void AuditDatabase::TableFailed(int code)
{
    const std::string why = sqlite3_errmsg(db_);
    std::string error;
    if (IsDamage(code) && Remake(&error))
        trouble_ =
            "the archive database " + path_ + " is damaged (" + why + "); it has been made anew";
    else
        trouble_ = "the archive database " + path_ + " could not be read (" + why + ")";
}

bool AuditDatabase::Store(const std::vector<const AuditRecord*>& fresh, bool removeGone,
    const CalendarDate& today, int expiringDays, std::string* error)
{
    if (db_ == nullptr) {
        *error = "the archive database " + path_ + " is not open";
        return false;
    }
    EndReading();  // a write starts from the table as it is now
    // An audit that found nothing new writes nothing: the file stays as it is, with no wait for
    // the disk and no other writer held up.
    const bool sameDay = Meta(db_, "today") == IsoDateText(today) &&
        Meta(db_, "expiring_days") == std::to_string(expiringDays);
    if (fresh.empty() && (!removeGone || gone_.empty()) && sameDay)
        return true;
    auto fail = [&](const char* doing) {
        *error = Message(db_, (std::string("archive database ") + path_ + ": " + doing).c_str());
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot start writing");
    {
        const std::string sql = std::string("INSERT OR REPLACE INTO key_files(") + kRowColumns +
            ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, "
            "?18, ?19)";
        Statement put(db_, sql.c_str());
        if (!put)
            return fail("cannot prepare the write");
        auto date = [&](int column, const CalendarDate& value) {
            put.Text(column, IsoDateText(value));
        };
        auto number = [&](int column, long long value) { put.Number(column, value); };
        for (const AuditRecord* record : fresh) {
            sqlite3_reset(put.get());
            put.Text(1, record->path);
            put.Number(2, static_cast<long long>(record->identity.device));
            put.Number(3, static_cast<long long>(record->identity.inode));
            put.Number(4, static_cast<long long>(record->identity.size));
            put.Number(5, record->identity.mtimeNs);
            put.Number(6, record->ok ? 1 : 0);
            put.Text(7, record->reason, true);
            put.Text(8, record->kind, true);
            put.Text(9, record->serial);
            put.Text(10, record->keyType);
            put.Text(11, record->licenceType);
            put.Optional(12, record->created, date);
            put.Optional(13, record->expires, date);
            put.Optional(14, record->licences, number);
            put.Text(15, record->application);
            put.Text(16, JsonTextArray(record->products));
            put.Text(17, record->company);
            put.Text(18, record->reseller);
            put.Text(19, record->sha256, true);
            if (sqlite3_step(put.get()) != SQLITE_DONE)
                return fail("cannot write a record");
        }
    }
    if (removeGone) {
        Statement remove(db_, "DELETE FROM key_files WHERE path = ?1");
        if (!remove)
            return fail("cannot prepare the removal");
        for (const std::string& path : gone_) {
            sqlite3_reset(remove.get());
            remove.Text(1, path);
            if (sqlite3_step(remove.get()) != SQLITE_DONE)
                return fail("cannot remove a record");
        }
    }
    // The rows counted once the table is written, for the next audit to know without reading
    // the table whether it met every row.
    if (sqlite3_exec(db_,
            "INSERT OR REPLACE INTO audit_meta(name, value) "
            "SELECT 'rows', count(*) FROM key_files",
            nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot count the records");
    if (!SetMeta(db_, "today", IsoDateText(today)) ||
        !SetMeta(db_, "expiring_days", std::to_string(expiringDays)))
        return fail("cannot write the day of the audit");
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot finish writing");
    return true;
}
