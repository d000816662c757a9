// clavora-info --audit as a user runs it: the JSON and CSV records of the fixture archive, the
// exit status, usage errors, output independent of --jobs, a re-audit through --db that opens no
// key file (seen by strace), and two audits writing one database at once.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "key_archive_fixture.h"

namespace {

struct InfoRun {
    // Stays -1 when the shell was ended by a signal instead of exiting.
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened gives empty text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Single quotes keep spaces and shell characters in a path from splitting or expanding.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

class AuditCliTest : public ::testing::Test {
protected:
    // Runs clavora-info with arguments (a shell word list) in the archive's scratch folder.
    InfoRun Info(const std::string& arguments, const std::string& prefix = "")
    {
        const std::string out = archive_.Scratch("out"), err = archive_.Scratch("err");
        // The prefix goes in front of the binary so a tool such as strace can wrap it;
        // --no-template is passed on every run, and both output streams go to scratch files read
        // back afterwards.
        const std::string command = "cd " + Quoted(archive_.Scratch("")) + " && " + prefix +
            Quoted(CLAVORA_INFO_BINARY) + " --no-template " + arguments + " >" + Quoted(out) +
            " 2>" + Quoted(err);
        InfoRun run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        return run;
    }

    static std::vector<std::string> Lines(const std::string& text, const char* end = "\n")
    {
        std::vector<std::string> lines;
        for (size_t at = 0; at < text.size();) {
            const size_t stop = text.find(end, at);
            lines.push_back(text.substr(at, stop - at));
            at = stop == std::string::npos ? text.size() : stop + std::strlen(end);
        }
        return lines;
    }

    KeyArchive archive_;
};

TEST_F(AuditCliTest, JsonRecordsOfTheArchive)
{
    const InfoRun run = Info("--audit --json --today 2025-06-01 archive");
    // Exit status 1 means at least one file was refused; the records are still written.
    EXPECT_EQ(run.status, 1);  // the damaged key and the dangling link are refused
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), ExpectedArchive().size()) << run.out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ExpectedRecord& want = ExpectedArchive()[i];
        // Each line must open with the path and the ok key, in that order, so the keys' order is
        // part of the format.
        EXPECT_EQ(
            lines[i].rfind("{\"path\": \"archive/" + std::string(want.path) + "\", \"ok\": ", 0),
            0u)
            << lines[i];
        EXPECT_NE(
            lines[i].find(std::string("\"state\": \"") + want.state + "\""), std::string::npos);
    }
    // One whole record: every key, in its order, with numbers as numbers and absent values null.
    ASSERT_EQ(std::system(("sha256sum " + Quoted(archive_.PathOf("2024/sent-twice.key")) + " >" +
                  Quoted(archive_.Scratch("sha")))
                              .c_str()),
        0);
    // sha256sum prints the hex digest first, so the first 64 characters are the digest.
    const std::string digest = ReadFile(archive_.Scratch("sha")).substr(0, 64);
    // days_left 214 is 2025-06-01 to 2026-01-01: 30 days to July 1, then 31+31+30+31+30+31; in
    // JSON the company's quotes are only escaped, with no apostrophe in front as in CSV.
    EXPECT_EQ(lines[2],
        "{\"path\": \"archive/2024/sent-twice.key\", \"ok\": true, \"reason\": null, \"kind\": "
        "\"ZnkfFile\", \"serial\": \"0038-0A1B2C-00000001\", \"key_type\": \"PDA\", "
        "\"licence_type\": \"商业\", \"created\": \"2024-01-15\", \"expires\": \"2026-01-01\", "
        "\"days_left\": 214, \"state\": \"valid\", \"licences\": null, \"application\": "
        "\"Tavrix 掌上防病毒\", \"products\": [], \"company\": \"=SUM(A1), \\\"Ltd\\\"\", "
        "\"reseller\": \"\", \"size\": " +
            std::to_string(std::filesystem::file_size(archive_.PathOf("2024/sent-twice.key"))) +
            ", \"sha256\": \"" + digest + "\", \"same_serial\": [\"archive/2024/Customer1.KEY\"]}");
    EXPECT_NE(lines[3].find("\"reason\": \"LegacyFile damaged: legacy checksum mismatch"),
        std::string::npos);
}

TEST_F(AuditCliTest, CsvRecordsAndJobsNeverChangeTheOutput)
{
    // The empty format is the text table, so all three outputs must be independent of the job
    // count.
    for (const char* format : {"--json", "--csv", ""}) {
        SCOPED_TRACE(format);
        const std::string common = std::string("--audit ") + format + " --today 2025-06-01 archive";
        const InfoRun one = Info(common + " --jobs 1");
        const InfoRun two = Info(common + " --jobs 2");
        EXPECT_EQ(one.out, two.out);
        EXPECT_EQ(one.status, 1);
        EXPECT_EQ(two.status, 1);
    }
    const InfoRun csv = Info("--audit --csv --today 2025-06-01 archive");
    // CSV rows end in CRLF, so they are split on it; the header comes first, then one row per
    // record.
    const std::vector<std::string> rows = Lines(csv.out, "\r\n");
    ASSERT_EQ(rows.size(), ExpectedArchive().size() + 1);
    EXPECT_EQ(rows[0].rfind("\xEF\xBB\xBFpath,ok,reason,kind,serial,", 0), 0u);
    EXPECT_EQ(
        rows[1].rfind("archive/2024/Customer1.KEY,true,,TreeFile,0038-0A1B2C-00000001,", 0), 0u)
        << rows[1];
    // The expiry ten days after --today gives days left 10 and the state expiring.
    EXPECT_NE(rows[1].find(",2025-06-11,10,expiring,5,"), std::string::npos) << rows[1];
    EXPECT_TRUE(rows[1].ends_with(",archive/2024/sent-twice.key")) << rows[1];
    // Row 3 is the third record, sent-twice.key, behind the header.
    EXPECT_NE(rows[3].find(",\"'=SUM(A1), \"\"Ltd\"\"\","), std::string::npos) << rows[3];
}

TEST_F(AuditCliTest, ExitStatusAndUsageErrors)
{
    const struct {
        const char* arguments;
        int status;
        const char* err;
    } cases[] = {
        {"--audit --json --today 2025-06-01 archive/2024", 0, ""},
        {"--audit --json --today 2025-06-01 archive/damaged.key", 1, ""},
        {"--audit --today 2025-02-30 archive", 2, "--today needs a date"},
        {"--audit --jobs 0 archive", 2, "--jobs needs a number"},
        {"--audit --expiring -1 archive", 2, "--expiring needs a number"},
        {"--audit --json --csv archive", 2, "cannot go together"},
        {"--csv archive", 2, "go with --audit"},
        {"--audit --explain archive", 2, "cannot go with it"},
        {"--audit --db", 2, "--db needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const InfoRun run = Info(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        // An empty expected text is found in any stderr, so those cases check only the status.
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

TEST_F(AuditCliTest, TheTableCountsTheArchive)
{
    const InfoRun run = Info("--audit --today 2025-06-01 archive");
    EXPECT_NE(run.out.find("文件: 10\n已读取: 8\n无法读取: 2\n已过期: 1\n30 天内到期: 4\n"
                           "出现在多个文件中的序列号: 2\n"),
        std::string::npos)
        << run.out;
    // The progress line is written only when stderr is a terminal, and here it is a file.
    EXPECT_EQ(run.err, "");  // no progress line: stderr is not a terminal
}

TEST_F(AuditCliTest, AReAuditThroughTheDatabaseOpensNoKeyFile)
{
    // strace may be missing or barred from tracing, so the test is skipped rather than failed.
    if (std::system("strace -o /dev/null true 2>/dev/null") != 0)
        GTEST_SKIP() << "strace cannot trace here";
    const InfoRun first = Info("--audit --json --today 2025-06-01 --db keys.db archive");
    const InfoRun again = Info("--audit --json --today 2025-06-01 --db keys.db archive",
        "strace -f -e trace=openat,open -o " + Quoted(archive_.Scratch("trace")) + " ");
    EXPECT_EQ(again.out, first.out);
    std::vector<std::string> opened;
    // Opens of folders under archive/ are allowed, since the walk still lists them; any other open
    // naming a path under archive/ counts as reading a key file.
    for (const std::string& line : Lines(ReadFile(archive_.Scratch("trace"))))
        if (line.find("\"archive/") != std::string::npos &&
            line.find("O_DIRECTORY") == std::string::npos)
            opened.push_back(line);
    EXPECT_TRUE(opened.empty()) << opened.front();
    // The trace does see the key files when there is no database.
    Info("--audit --json --today 2025-06-01 archive",
        "strace -f -e trace=openat,open -o " + Quoted(archive_.Scratch("trace")) + " ");
    EXPECT_NE(ReadFile(archive_.Scratch("trace")).find("\"archive/today.key\""), std::string::npos);
}

TEST_F(AuditCliTest, TwoProcessesWriteOneDatabaseAtOnce)
{
    for (int i = 0; i < 100; ++i)
        archive_.Write(
            "many/k" + std::to_string(i) + ".key", {ArchiveContainer::Znkf, 77, std::nullopt, ""});
    const std::string audit = Quoted(CLAVORA_INFO_BINARY) +
        " --no-template --audit --json --today 2025-06-01 --jobs 1 --db keys.db archive";
    // Each audit runs in the background and writes its own exit status to a file, and wait holds
    // the shell until both have ended.
    const std::string both = "cd " + Quoted(archive_.Scratch("")) + " && (" + audit +
        " >a.out 2>a.err; echo $? >a.status) & (cd " + Quoted(archive_.Scratch("")) + " && " +
        audit + " >b.out 2>b.err; echo $? >b.status) & wait";
    ASSERT_EQ(std::system(("bash -c " + Quoted(both)).c_str()), 0);
    // Status 1 comes from the fixture's refused files, not from a clash over the database.
    EXPECT_EQ(ReadFile(archive_.Scratch("a.status")), "1\n") << ReadFile(archive_.Scratch("a.err"));
    EXPECT_EQ(ReadFile(archive_.Scratch("b.status")), "1\n") << ReadFile(archive_.Scratch("b.err"));
    EXPECT_EQ(ReadFile(archive_.Scratch("a.out")), ReadFile(archive_.Scratch("b.out")));
    EXPECT_EQ(Lines(ReadFile(archive_.Scratch("a.out"))).size(), ExpectedArchive().size() + 100);
    // Both wrote their records; the next audit reads nothing again.
    const InfoRun again = Info("--audit --json --today 2025-06-01 --db keys.db archive");
    // An output equal to the first run's and an empty stderr show the records both processes wrote
    // are read back whole.
    EXPECT_EQ(again.out, ReadFile(archive_.Scratch("a.out")));
    EXPECT_EQ(again.err, "");
}

}  // namespace
