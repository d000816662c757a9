// clavora-info as a program, run on every file of samples/: its JSON Lines output against the
// golden files in tests/tools/golden/, its exit status, and its text report. Run with
// CLAVORA_UPDATE_GOLDEN=1 to rewrite the golden files after a deliberate change — then read the
// difference before committing it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "info_process.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sample data files (the generator's sources live beside them).
std::vector<std::string> SampleNames()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(CLAVORA_SOURCE) / "samples")) {
        std::string ext = entry.path().extension().string();
        if (ext == ".key" || ext == ".pdb" || ext == ".cdl")
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

fs::path GoldenFolder() { return fs::path(CLAVORA_SOURCE) / "tests/tools/golden"; }

// Compares, or rewrites the golden file when asked to.
void ExpectGolden(const std::string& actual, const std::string& goldenName)
{
    fs::path golden = GoldenFolder() / goldenName;
    if (std::getenv("CLAVORA_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(golden, std::ios::binary) << actual;
        return;
    }
    ASSERT_TRUE(fs::exists(golden)) << "no golden file " << golden;
    EXPECT_EQ(actual, ReadFile(golden)) << "differs from " << golden;
}

TEST(ClavoraInfoGolden, EverySampleMatchesItsGoldenFile)
{
    std::vector<std::string> names = SampleNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        InfoRun run = RunInfo("--json --no-template samples/" + name);
        bool isKey = name.find("damaged") == std::string::npos && name != "Clavora.cdl";
        EXPECT_EQ(run.status, isKey ? 0 : 1);
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
        ExpectGolden(run.out, name + ".json");
    }
    // Every golden file belongs to a sample.
    for (const auto& entry : fs::directory_iterator(GoldenFolder())) {
        std::string name = entry.path().filename().string();
        if (name.ends_with(".json")) {
            EXPECT_TRUE(
                fs::exists(fs::path(CLAVORA_SOURCE) / "samples" / name.substr(0, name.size() - 5)))
                << name;
        }
    }
}

TEST(ClavoraInfoGolden, ManyPathsInOneRunGiveTheSameLinesInOrder)
{
    std::string arguments = "--json --no-template", expected;
    for (const std::string& name : SampleNames()) {
        arguments += " samples/" + name;
        expected += ReadFile(GoldenFolder() / (name + ".json"));
    }
    InfoRun run = RunInfo(arguments);
    EXPECT_EQ(run.status, 1);  // the damaged samples fail
    EXPECT_EQ(run.out, expected);
}

TEST(ClavoraInfoGolden, TemplateAddsTheAgreementRowsAndItsSettings)
{
    std::string arguments = "--json --template samples/Clavora.cdl";
    for (const std::string& name : SampleNames())
        if (name.find("damaged") == std::string::npos && name != "Clavora.cdl")
            arguments += " samples/" + name;
    InfoRun run = RunInfo(arguments);
    EXPECT_EQ(run.status, 0);
    ExpectGolden(run.out, "with-template.jsonl");
}

// --explain names every container's verdict in the order they are tried: the one that accepted
// each file, and the precise failure of a damaged one; its exit status is that of a plain run.
TEST(ClavoraInfoGolden, ExplainGivesEveryContainersVerdict)
{
    InfoRun text = RunInfo("--explain samples/damaged-checksum.key samples/full-tree.key");
    EXPECT_EQ(text.status, 1);
    ExpectGolden(text.out, "explain.txt");

    std::string arguments = "--explain --json";
    for (const std::string& name : SampleNames())
        arguments += " samples/" + name;
    InfoRun json = RunInfo(arguments + " samples/absent.key");
    EXPECT_EQ(json.status, 1);
    ExpectGolden(json.out, "explain.jsonl");

    EXPECT_EQ(RunInfo("--explain samples/full-tree.key samples/legacy.key").status, 0);
    EXPECT_EQ(RunInfo("--explain --card x.pdf samples/full-tree.key").status, 2);
}

TEST(ClavoraInfoGolden, TextReportAndExitStatuses)
{
    InfoRun text = RunInfo("--no-template samples/full-tree.key");
    EXPECT_EQ(text.status, 0);
    ExpectGolden(text.out, "full-tree.key.txt");

    EXPECT_EQ(RunInfo("--no-template samples/absent.key").status, 1);
    InfoRun missing = RunInfo("--json --no-template samples/absent.key");
    EXPECT_EQ(missing.out,
        "{\"path\": \"samples/absent.key\", \"ok\": false, \"message\": "
        "\"找不到文件“samples/absent.key”。\", "
        "\"reason\": \"No such file or directory\"}\n");
    EXPECT_EQ(RunInfo("--json").status, 2);
    EXPECT_EQ(RunInfo("--bogus samples/full-tree.key").status, 2);
    EXPECT_EQ(RunInfo("--template samples/absent.cdl samples/full-tree.key").status, 2);
    InfoRun help = RunInfo("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: clavora-info"), std::string::npos);
}

}  // namespace
