// RunAudit over the fixture archive: what it makes of each file, that the number of reading
// threads never shows in the result, and what the observer hears (on the calling thread).
#include "archive/archive_audit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <tuple>

#include "archive/audit_json.h"
#include "key_archive_fixture.h"

namespace {

std::string Under(const KeyArchive& archive, const std::string& path)
{
    // The trailing slash keeps a root such as "/x/arch" from also matching "/x/archive2/…"; for
    // "/x/arch/2024/a.key" the result is "2024/a.key", and a path outside the root keeps a visible
    // marker so it can never compare equal to a fixture path.
    const std::string prefix = archive.Root() + "/";
    return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : "(outside) " + path;
}

// The fixed ARCHIVE_TODAY makes states and days left independent of the clock; every other setting
// keeps its default, so tests change only what they test.
AuditSettings SettingsFor(const KeyArchive& archive, int jobs)
{
    AuditSettings settings;
    settings.roots = {archive.Root()};
    settings.today = ARCHIVE_TODAY;
    settings.jobs = jobs;
    return settings;
}

// The concatenated JSON lines serve both as a readable failure message and as an order-sensitive
// fingerprint: two runs give equal strings only if every record and its place agree.
std::string JsonLines(const AuditResult& result)
{
    std::string lines;
    for (const AuditRecord& record : result.records)
        lines += AuditJsonLine(record);
    return lines;
}

TEST(ArchiveAuditTest, EachFileOfTheArchiveGetsItsRecordInPathOrder)
{
    KeyArchive archive;
    const AuditResult result = RunAudit(SettingsFor(archive, 2));
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.error, "");
    const std::vector<ExpectedRecord>& expected = ExpectedArchive();
    // The size is asserted before the loop so that indexing result.records by the expected list
    // can never run past its end.
    ASSERT_EQ(result.records.size(), expected.size()) << JsonLines(result);
    for (size_t i = 0; i < expected.size(); ++i) {
        const AuditRecord& record = result.records[i];
        const ExpectedRecord& want = expected[i];
        SCOPED_TRACE(want.path);
        EXPECT_EQ(Under(archive, record.path), want.path);
        // A null expected kind marks a file the fixture expects to be refused, so ok must hold
        // exactly when a kind is given.
        EXPECT_EQ(record.ok, want.kind != nullptr);
        EXPECT_EQ(record.kind, want.kind ? want.kind : "");
        EXPECT_STREQ(KeyStateName(record.state), want.state);
        EXPECT_EQ(record.daysLeft, want.daysLeft);
        EXPECT_EQ(record.serial, want.serial ? ArchiveSerialText(*want.serial) : "");
        std::vector<std::string> sameSerial;
        // Paths sharing the serial are made relative too, so they compare with the fixture's
        // relative names.
        for (const std::string& path : record.sameSerial)
            sameSerial.push_back(Under(archive, path));
        EXPECT_EQ(
            sameSerial, std::vector<std::string>(want.sameSerial.begin(), want.sameSerial.end()));
        // The invariant kept for every record: a reason is given exactly when the file was
        // refused.
        EXPECT_EQ(record.ok, record.reason.empty()) << record.reason;
    }
    // The refusals say why, in the readers' words; a link that leads nowhere is never opened.
    EXPECT_NE(result.records[3].reason.find("LegacyFile damaged: legacy checksum mismatch"),
        std::string::npos);
    EXPECT_NE(result.records[4].reason.find("cannot be examined"), std::string::npos);
    // An empty digest shows the dangling link was never read.
    EXPECT_EQ(result.records[4].sha256, "");
    // The first record in path order carries the fixture's full set of header fields, including
    // text that is not ASCII.
    EXPECT_EQ(result.records[0].company, "青石科技有限公司");
    EXPECT_EQ(result.records[0].expires, (CalendarDate{2025, 6, 11}));
    EXPECT_EQ(result.records[0].created, (CalendarDate{2024, 1, 15}));
    EXPECT_EQ(result.records[0].licences, 5);
    EXPECT_EQ(result.records[0].products, std::vector<std::string>{"Tavrix 扫描器 DOS 版"});
}

TEST(ArchiveAuditTest, OneThreadAndSeveralGiveTheSameRecords)
{
    KeyArchive archive;
    // The serial cycles through seven values (i % 7), so files 0, 7, 14, … share serial 100 and
    // the same-serial lists are exercised across threads; the containers and dates vary as well.
    for (int i = 0; i < 40; ++i)  // enough files for the threads to interleave
        archive.Write("many/k" + std::to_string(i) + ".key",
            {static_cast<ArchiveContainer>(i % 5), 100u + static_cast<uint32_t>(i % 7),
                ArchiveDate{2025, 6, 1 + i % 28}, "公司"});
    const std::string one = JsonLines(RunAudit(SettingsFor(archive, 1)));
    // Byte-equal JSON against the one-thread run proves order, states and same-serial lists do not
    // depend on the thread count.
    EXPECT_EQ(JsonLines(RunAudit(SettingsFor(archive, 2))), one);
    EXPECT_EQ(JsonLines(RunAudit(SettingsFor(archive, 4))), one);
}

TEST(ArchiveAuditTest, WalkSettingsChooseTheFiles)
{
    KeyArchive archive;
    struct Case {
        const char* name;
        bool recursive;
        bool allFiles;
        size_t records;
    } cases[] = {
        {"key names, recursive", true, false, ExpectedArchive().size()},
        {"every regular file: notes.txt too, never the FIFO", true, true,
            ExpectedArchive().size() + 1},
        {"top folder only", false, false, 4},  // damaged, dangling, link, today
    };
    // Each case runs a fresh audit over the same fixture, so the counts differ only through
    // recursive and allFiles.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AuditSettings settings = SettingsFor(archive, 2);
        settings.recursive = c.recursive;
        settings.allFiles = c.allFiles;
        const AuditResult result = RunAudit(settings);
        EXPECT_EQ(result.records.size(), c.records) << JsonLines(result);
        // A path containing "/loop/" would mean the walk went into the fixture's loop folder; no
        // setting may let it.
        for (const AuditRecord& record : result.records)
            EXPECT_EQ(record.path.find("/loop/"), std::string::npos) << record.path;
    }
}

TEST(ArchiveAuditTest, AFileOrAMissingPathNamedAsARootIsAuditedWhateverItsName)
{
    KeyArchive archive;
    AuditSettings settings = SettingsFor(archive, 1);
    // The roots are given out of order; the records come back sorted by path: none.key, notes.txt,
    // pipe.key, today.key.
    settings.roots = {archive.PathOf("notes.txt"), archive.PathOf("none.key"),
        archive.PathOf("pipe.key"), archive.PathOf("today.key")};
    const AuditResult result = RunAudit(settings);
    ASSERT_EQ(result.records.size(), 4u);
    EXPECT_EQ(result.records[0].path, archive.PathOf("none.key"));
    EXPECT_FALSE(result.records[0].ok);
    EXPECT_FALSE(result.records[1].ok);  // notes.txt: no container accepts it
    // A refused regular file is still read and hashed, unlike the FIFO below.
    EXPECT_NE(result.records[1].sha256, "");
    EXPECT_NE(result.records[2].reason.find("FIFO"), std::string::npos);  // never opened
    EXPECT_TRUE(result.records[3].ok);
}

// Records every call and the thread it came on.
class RecordingObserver : public AuditObserver {
public:
    // The count is kept from the last call; the database test below sees a smaller count at the
    // first record and the full count at the end, so this is a running figure.
    void FilesFound(size_t count) override
    {
        Check();
        found = count;
    }
    void RecordRead(const AuditRecord& record) override
    {
        Check();
        // The count at the first record shows whether records arrived before the walk had found
        // every file.
        if (read.empty())
            foundAtFirstRecord = found;
        read.push_back(record.path);
        states.push_back({record.path, record.state, record.daysLeft});
    }
    void FolderSkipped(const std::string& folder, const std::string&) override
    {
        Check();
        skipped.push_back(folder);
    }
    bool StopRequested() override
    {
        Check();
        // A stopAfter of 0 never asks for a stop; otherwise the stop comes once that many records
        // were heard.
        return stopAfter > 0 && read.size() >= stopAfter;
    }

    size_t found = 0;
    std::optional<size_t> foundAtFirstRecord;
    std::vector<std::string> read;
    // What a window shows of each record as it comes: the state must be final already.
    std::vector<std::tuple<std::string, KeyState, std::optional<int>>> states;
    std::vector<std::string> skipped;
    size_t stopAfter = 0;
    bool elsewhere = false;

private:
    // The flag is sticky, and caller_ is taken at construction, so the observer must be built on
    // the thread that calls RunAudit.
    void Check() { elsewhere = elsewhere || std::this_thread::get_id() != caller_; }
    std::thread::id caller_ = std::this_thread::get_id();
};

TEST(ArchiveAuditTest, TheObserverHearsOfEveryFileOnTheCallingThread)
{
    KeyArchive archive;
    RecordingObserver observer;
    const AuditResult result = RunAudit(SettingsFor(archive, 3), &observer);
    EXPECT_FALSE(observer.elsewhere);
    EXPECT_EQ(observer.found, ExpectedArchive().size());
    // With three threads the observer may hear records out of order, so its list is sorted;
    // result.records is already in path order, as the first test checks.
    std::sort(observer.read.begin(), observer.read.end());
    std::vector<std::string> paths;
    std::vector<std::tuple<std::string, KeyState, std::optional<int>>> states;
    for (const AuditRecord& record : result.records) {
        paths.push_back(record.path);
        states.push_back({record.path, record.state, record.daysLeft});
    }
    EXPECT_EQ(observer.read, paths);
    // The tuples sort by their unique path first, and equality with the final records shows each
    // state and day count was final when first reported.
    std::sort(observer.states.begin(), observer.states.end());
    EXPECT_EQ(observer.states, states);
}

TEST(ArchiveAuditTest, AStopEndsTheRunWithTheRecordsReadSoFar)
{
    KeyArchive archive;
    // 1200 files is far more than the bound checked below, so the stop really cuts the run short.
    for (int i = 0; i < 1200; ++i)
        archive.Write(
            "many/k" + std::to_string(i) + ".key", {ArchiveContainer::Tree, 9, std::nullopt, ""});
    for (int jobs : {1, 2}) {
        SCOPED_TRACE(jobs);
        RecordingObserver observer;
        observer.stopAfter = 5;
        const AuditResult result = RunAudit(SettingsFor(archive, jobs), &observer);
        EXPECT_TRUE(result.stopped);
        EXPECT_GE(result.records.size(), 5u);
        // The observer may take a whole batch of up to 256 records before it sees the stop, and
        // the readers stay at most 256 records ahead of it.
        EXPECT_LE(result.records.size(), 2 * 256u + jobs);
        EXPECT_FALSE(observer.elsewhere);
        // Even a stopped run returns its records in path order.
        EXPECT_TRUE(std::is_sorted(result.records.begin(), result.records.end(),
            [](const AuditRecord& a, const AuditRecord& b) { return a.path < b.path; }));
    }
}

// A window shows the first rows of a large archive at once: records come while the walk goes on,
// whether a file is read on the calling thread or served by the database.
TEST(ArchiveAuditTest, RecordsComeWhileTheWalkGoesOn)
{
    KeyArchive archive;
    for (int folder = 0; folder < 4; ++folder)
        for (int i = 0; i < 300; ++i)
            archive.Write("big/f" + std::to_string(folder) + "/k" + std::to_string(i) + ".key",
                {ArchiveContainer::Tree, 9, std::nullopt, ""});
    // Four folders of 300 files plus the fixture's own files.
    const size_t total = ExpectedArchive().size() + 1200;
    AuditSettings settings = SettingsFor(archive, 1);
    RecordingObserver alone;
    RunAudit(settings, &alone);
    ASSERT_TRUE(alone.foundAtFirstRecord);
    EXPECT_LT(*alone.foundAtFirstRecord, total);

    settings.jobs = 2;
    settings.databasePath = archive.Scratch("keys.db");
    // This run only fills the database; the next one, with the observer, is served from it.
    RunAudit(settings);
    RecordingObserver served;
    const AuditResult again = RunAudit(settings, &served);
    // No key file opened shows every record came from the database, yet records still arrive
    // before the count is complete.
    EXPECT_EQ(again.filesOpened, 0u);
    ASSERT_TRUE(served.foundAtFirstRecord);
    EXPECT_LT(*served.foundAtFirstRecord, total);
    EXPECT_EQ(served.found, total);
    EXPECT_EQ(served.read.size(), total);
}

// The walk lists each folder whole and goes into a subfolder where its name stands among the
// files ("a.key" < "a/…" < "a0.key"), so that on one thread records come in path order already.
TEST(ArchiveAuditTest, OnOneThreadRecordsComeInPathOrder)
{
    KeyArchive archive;
    // In byte order these sort as "x/A.key", "x/a-/k.key", "x/a.key", "x/a/k.key", "x/a0.key",
    // since 'A' < 'a' and '-' < '.' < '/' < '0'; a walk finishing one folder before its siblings
    // would break this.
    for (const char* name : {"x/a.key", "x/a/k.key", "x/a0.key", "x/a-/k.key", "x/A.key"})
        archive.Write(name, {ArchiveContainer::Tree, 9, std::nullopt, ""});
    RecordingObserver observer;
    RunAudit(SettingsFor(archive, 1), &observer);
    EXPECT_TRUE(std::is_sorted(observer.read.begin(), observer.read.end()));
    EXPECT_EQ(observer.read.size(), ExpectedArchive().size() + 5);
}

TEST(ArchiveAuditTest, AnUnreadableFolderIsReportedAndSkipped)
{
    // Root reads the folder despite mode 0, so the skip could not happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    KeyArchive archive;
    const std::string locked = archive.PathOf("legacy/deep");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    RecordingObserver observer;
    const AuditResult result = RunAudit(SettingsFor(archive, 2), &observer);
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(observer.skipped, std::vector<std::string>{locked});
    EXPECT_EQ(result.foldersSkipped, 1u);
    // The locked folder holds one of the expected files, which is missing from the records rather
    // than refused.
    EXPECT_EQ(result.records.size(), ExpectedArchive().size() - 1);
}

}  // namespace
