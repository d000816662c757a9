// The overview's scan thread: rows taken while the audit runs add up to the audit's result, and
// a scan stopped or dropped in the middle ends without waiting for the whole archive. These are
// the tests to run under ThreadSanitizer: the window's thread and the scan's share the inbox.
#include "app/overview_scan.h"

#include "shell_fixture.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

namespace {

class OverviewScanTest : public ShellTest {
protected:
    // A folder of `count` copies of the sample keys, a few in a subfolder.
    std::string Archive(int count)
    {
        const char* source = std::getenv("CLAVORA_SOURCE_DIR");
        const std::string samples = std::string(source ? source : ".") + "/samples/";
        const char* names[] = {"full-tree.key", "legacy.key", "znkf.key", "palm-334.pdb",
            "damaged-checksum.key"};
        for (int index = 0; index < count; ++index) {
            const std::string name = (index % 7 == 0 ? "archive/sub/" : "archive/") +
                std::to_string(index) + "-" + names[index % 5];
            std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
            std::filesystem::copy_file(samples + names[index % 5], Path(name));
        }
        return Path("archive");
    }

    static AuditSettings Settings(const std::string& folder)
    {
        AuditSettings settings;
        settings.roots = {folder};
        settings.jobs = 2;
        return settings;
    }

    static OverviewOutcome Finish(OverviewScan& scan, std::vector<OverviewRow>& taken)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            for (OverviewRow& row : scan.TakeRows())
                taken.push_back(std::move(row));
            if (std::optional<OverviewOutcome> outcome = scan.TakeOutcome())
                return std::move(*outcome);
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the scan did not end";
                return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_F(OverviewScanTest, RowsTakenWhileTheScanRunsAreTheWholeArchive)
{
    const std::string folder = Archive(60);
    OverviewScan scan(Settings(folder), std::nullopt, folder);
    std::vector<OverviewRow> taken;
    const OverviewOutcome outcome = Finish(scan, taken);

    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.error, "");
    ASSERT_EQ(outcome.rows.size(), 60u);
    EXPECT_TRUE(std::is_sorted(outcome.rows.begin(), outcome.rows.end(),
        [](const OverviewRow& a, const OverviewRow& b) { return a.record.path < b.record.path; }));
    std::set<std::string> takenPaths;
    for (const OverviewRow& row : taken)
        takenPaths.insert(row.record.path);
    std::set<std::string> finalPaths;
    for (const OverviewRow& row : outcome.rows)
        finalPaths.insert(row.record.path);
    EXPECT_EQ(takenPaths, finalPaths);
    EXPECT_EQ(taken.size(), 60u) << "each file is handed over once";
    EXPECT_EQ(scan.Progress().read, 60u);
    EXPECT_EQ(scan.Progress().found, 60u);
    // Names below the folder; the final rows know the other files with their serial.
    EXPECT_EQ(OverviewCellText(outcome.rows.front(), OverviewColumn::File), "1-legacy.key");
    EXPECT_FALSE(outcome.rows.front().record.sameSerial.empty());
}

TEST_F(OverviewScanTest, AStoppedOrDroppedScanEndsEarly)
{
    const std::string folder = Archive(400);
    {
        OverviewScan scan(Settings(folder), std::nullopt, folder);
        scan.RequestStop();
        std::vector<OverviewRow> taken;
        const OverviewOutcome outcome = Finish(scan, taken);
        EXPECT_TRUE(outcome.stopped);
        EXPECT_LT(outcome.rows.size(), 400u);
    }
    // Dropped while reading: the destructor stops the audit and waits for its thread.
    const auto start = std::chrono::steady_clock::now();
    {
        OverviewScan scan(Settings(folder), std::nullopt, folder);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        scan.TakeRows();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
