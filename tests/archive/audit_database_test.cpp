// The archive database: a re-audit serves unchanged files without opening them, reads what
// changed, forgets what is gone; a damaged file or one of another version is made anew; the file
// is private; its view answers the README's query.
#include "archive/audit_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <thread>

#include "archive/archive_audit.h"
#include "archive/audit_json.h"
#include "key_archive_fixture.h"

namespace {

class AuditDatabaseTest : public ::testing::Test {
protected:
    AuditResult Audit(int jobs = 2)
    {
        AuditSettings settings;
        settings.roots = {archive_.Root()};
        settings.today = ARCHIVE_TODAY;
        settings.jobs = jobs;
        settings.databasePath = database_;
        return RunAudit(settings);
    }

    // The rows of a query, each row's columns joined with "|".
    std::vector<std::string> Query(const std::string& sql)
    {
        sqlite3* db = nullptr;
        EXPECT_EQ(
            sqlite3_open_v2(database_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        std::vector<std::string> rows;
        sqlite3_exec(
            db, sql.c_str(),
            [](void* out, int columns, char** values, char**) {
                std::string row;
                for (int i = 0; i < columns; ++i)
                    row += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
                static_cast<std::vector<std::string>*>(out)->push_back(row);
                return 0;
            },
            &rows, nullptr);
        sqlite3_close(db);
        return rows;
    }

    std::string Relative(const std::string& path)
    {
        return path.substr(archive_.Root().size() + 1);
    }

    static std::string JsonLines(const AuditResult& result)
    {
        std::string lines;
        for (const AuditRecord& record : result.records)
            lines += AuditJsonLine(record);
        return lines;
    }

    KeyArchive archive_;
    std::string database_ = archive_.Scratch("keys.db");
};

TEST_F(AuditDatabaseTest, AnUnchangedArchiveIsServedWhole)
{
    const AuditResult first = Audit();
    EXPECT_EQ(first.filesOpened, ExpectedArchive().size() - 1);  // the dangling link is not opened
    // With a database the folders are listed ahead on a thread of their own: the walk still finds
    // what one thread without a database finds, in the same order.
    AuditSettings plain;
    plain.roots = {archive_.Root()};
    plain.today = ARCHIVE_TODAY;
    plain.jobs = 1;
    EXPECT_EQ(JsonLines(first), JsonLines(RunAudit(plain)));
    auto bytes = [&] {
        std::ifstream in(database_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    const AuditResult again = Audit();
    EXPECT_EQ(bytes(), before);  // nothing new: nothing written
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(again.warning, "");
    EXPECT_EQ(again.filesOpened, 0u);
    EXPECT_EQ(JsonLines(again), JsonLines(first));
}

TEST_F(AuditDatabaseTest, AddedChangedAndDeletedFilesAreFollowed)
{
    Audit();
    archive_.Write("2025/new.key", {ArchiveContainer::Znkf, 1, ArchiveDate{2025, 6, 20}, "新公司"});
    // Same size, new serial: found by the modification time and inode of the new file.
    const std::string changed = archive_.PathOf("today.key");
    ASSERT_EQ(::unlink(changed.c_str()), 0);
    archive_.Write("today.key", {ArchiveContainer::Tree, 8, ArchiveDate{2025, 6, 1}, ""});
    ASSERT_EQ(::unlink(archive_.PathOf("2024/old.Pdb").c_str()), 0);

    const AuditResult result = Audit();
    EXPECT_EQ(result.filesOpened, 2u);  // the new and the changed file
    const std::vector<std::string> rows =
        Query("SELECT path, serial, state, days_left, same_serial FROM keys "
              "WHERE path LIKE '%new.key' OR path LIKE '%today.key' OR path LIKE '%old.Pdb' ORDER "
              "BY path");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].find("2025/new.key|" + ArchiveSerialText(1) + "|expiring|19|[\""),
        std::string::npos)
        << rows[0];
    EXPECT_NE(
        rows[1].find("today.key|" + ArchiveSerialText(8) + "|expiring|0|[]"), std::string::npos)
        << rows[1];
    // The database and the audit agree on every file (the dangling link is none), and the count
    // of rows kept beside the table, by which a re-audit knows that nothing is gone, is exact.
    EXPECT_EQ(Query("SELECT count(*) FROM keys")[0], std::to_string(result.records.size() - 1));
    EXPECT_EQ(Query("SELECT value FROM audit_meta WHERE name = 'rows'"),
        Query("SELECT count(*) FROM key_files"));
    for (const AuditRecord& record : result.records) {
        if (Relative(record.path) == "2024/Customer1.KEY") {
            EXPECT_EQ(record.sameSerial.size(), 2u);  // sent-twice.key and now new.key
        }
    }
}

// Roots given in any order, and one inside another: every file is still served, by a lookup that
// has to go back in the table for the next root.
TEST_F(AuditDatabaseTest, RootsInAnyOrderAreServedWhole)
{
    AuditSettings settings;
    settings.roots = {archive_.PathOf("palm"), archive_.PathOf("2024"), archive_.Root(),
        archive_.PathOf("2024/old.Pdb")};
    settings.today = ARCHIVE_TODAY;
    settings.databasePath = database_;
    const AuditResult first = RunAudit(settings);
    const AuditResult again = RunAudit(settings);
    EXPECT_EQ(again.filesOpened, 0u);
    EXPECT_EQ(JsonLines(again), JsonLines(first));
    EXPECT_EQ(again.records.size(), ExpectedArchive().size());
}

TEST_F(AuditDatabaseTest, OnlyFilesGoneFromTheWalkedFoldersAreForgotten)
{
    Audit();
    const std::string all = std::to_string(ExpectedArchive().size() - 1);  // files only
    AuditSettings part;
    part.roots = {archive_.PathOf("palm"), ""};  // "" names no folder, and no prefix of others
    part.today = ARCHIVE_TODAY;
    part.databasePath = database_;
    RunAudit(part);
    EXPECT_EQ(Query("SELECT count(*) FROM keys")[0], all);
    ASSERT_EQ(::unlink(archive_.PathOf("palm/tagged.PDB").c_str()), 0);
    RunAudit(part);
    EXPECT_EQ(Query("SELECT count(*) FROM keys")[0], std::to_string(ExpectedArchive().size() - 2));
    EXPECT_TRUE(Query("SELECT path FROM keys WHERE path LIKE '%tagged.PDB'").empty());
}

TEST_F(AuditDatabaseTest, TheViewAnswersTheReadmeQuery)
{
    Audit();
    EXPECT_EQ(Query("SELECT company, expires FROM keys WHERE state = 'expiring' AND company <> '' "
                    "ORDER BY path"),
        std::vector<std::string>{"青石科技有限公司|2025-06-11"});
    // The damaged key; the dangling link is no file to keep.
    EXPECT_EQ(Query("SELECT count(*) FROM keys WHERE state = 'refused'")[0], "1");
}

TEST_F(AuditDatabaseTest, ADamagedOrForeignDatabaseIsMadeAnew)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> spoil;
        const char* warning;
    } cases[] = {
        {"not a database",
            [](const std::string& path) {
                std::ofstream(path, std::ios::trunc) << std::string(8192, 'x');
            },
            "is damaged"},
        {"pages overwritten",
            [](const std::string& path) {
                // The second and third pages, whatever the page size (its header's bytes 16-17,
                // big-endian; 1 stands for 65536).
                std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                unsigned char size[2] = {};
                file.seekg(16);
                file.read(reinterpret_cast<char*>(size), 2);
                const unsigned stored = size[0] * 256u + size[1];
                const size_t pageSize = stored == 1 ? 65536 : stored;
                file.seekp(static_cast<std::streamoff>(pageSize));
                file << std::string(2 * pageSize, '\xA5');
            },
            "damaged"},
        {"another version",
            [](const std::string& path) {
                sqlite3* db = nullptr;
                sqlite3_open(path.c_str(), &db);
                sqlite3_exec(db, "UPDATE audit_meta SET value = '0' WHERE name = 'schema_version'",
                    nullptr, nullptr, nullptr);
                sqlite3_close(db);
            },
            "another version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected = JsonLines(Audit());
        c.spoil(database_);
        const AuditResult result = Audit();
        EXPECT_EQ(result.error, "");
        EXPECT_NE(result.warning.find(c.warning), std::string::npos) << result.warning;
        EXPECT_EQ(JsonLines(result), expected);
        // Made anew, the database serves the next audit again.
        const AuditResult next = Audit();
        EXPECT_EQ(next.warning, "");
        EXPECT_EQ(next.filesOpened, 0u);
    }
}

TEST_F(AuditDatabaseTest, ANewDatabaseIsPrivateWhateverTheUmask)
{
    const mode_t previous = ::umask(0);
    Audit();
    ::umask(previous);
    struct stat info { };
    ASSERT_EQ(::stat(database_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AuditDatabaseTest, AnUnusableDatabaseIsAnErrorAndTheAuditStillComplete)
{
    database_ = archive_.Scratch("no-such-folder/keys.db");
    const AuditResult result = Audit();
    EXPECT_NE(result.error.find("cannot create the archive database"), std::string::npos)
        << result.error;
    EXPECT_EQ(result.records.size(), ExpectedArchive().size());
}

TEST_F(AuditDatabaseTest, TwoAuditsWritingOneDatabaseAtOnceBothFinish)
{
    for (int i = 0; i < 60; ++i)
        archive_.Write(
            "many/k" + std::to_string(i) + ".key", {ArchiveContainer::Tree, 50, std::nullopt, ""});
    AuditResult results[2];
    std::thread other([&] { results[1] = Audit(1); });
    results[0] = Audit(1);
    other.join();
    for (const AuditResult& result : results) {
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.records.size(), ExpectedArchive().size() + 60);
    }
    EXPECT_EQ(
        Query("SELECT count(*) FROM keys")[0], std::to_string(ExpectedArchive().size() - 1 + 60));
}

}  // namespace
