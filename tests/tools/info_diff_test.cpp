// clavora-info --diff: pairs of key files as a renewal, an upgrade or a correction makes them, each
// with its JSON report and diff's exit status, and the text report's lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "support/cp936_text.h"
#include "support/legacy_writer.h"
#include "support/tree_stream_writer.h"
#include "support/wrapped_file_writer.h"
#include "tools/info_run.h"

namespace fs = std::filesystem;

namespace {

// What differs between the keys of a pair: a tree key with a customer, products and a limit.
struct TreeKeyTerms {
    // These defaults are the base key of the pair tests. Each case copies it and changes one term,
    // so the report names only that term.
    uint16_t expiryYear = 2026;
    uint32_t licences = 50;
    const char* company = "青石科技有限公司";
    // Pairs of product code and level. Each becomes a child of the top node, with identifier
    // 0x09080000 plus the code and the level as its own value.
    std::vector<std::pair<uint32_t, uint32_t>> products = {{16, 10}, {33, 20}, {40, 30}};
    std::vector<uint64_t> serial = {0x0038, 0x0A1B2C, 0x0000C3D4};
    const char* licenceInfo = "授权 50 台计算机。";
};

// An 8-byte date block: the year little-endian, the month, three zero bytes, the day, and a zero.
// For example, 2026/12/31 gives EA 07 0C 00 00 00 1F 00.
Bytes Date(uint16_t year, uint16_t month, uint16_t day)
{
    return {uint8_t(year), uint8_t(year >> 8), uint8_t(month), 0, 0, 0, uint8_t(day), 0};
}

// The licence count goes in twice, as a key child and under the limits node. That is why the
// counted case changes both the 许可数量 row and the limit entry 1.
Bytes TreeKey(const TreeKeyTerms& terms)
{
    TreeStreamNode customer(0x01010016);
    // The company and the licence info are stored as code page 936 bytes converted from the UTF-8
    // literals.
    customer.Child(TreeStreamNode(0x28010001, Utf8ToCp936(terms.company)));
    TreeStreamNode limits(0x0901001A, 1);
    limits.Child(TreeStreamNode(0x09090001, terms.licences));
    TreeStreamNode key(ID_KEY_ROOT);
    key.Child(TreeStreamNode(0x0B010004, StreamValue::Block(Date(terms.expiryYear, 12, 31))))
        .Child(TreeStreamNode(0x09010007, terms.licences))
        .Child(TreeStreamNode(0x28010008, Utf8ToCp936(terms.licenceInfo)))
        .Child(TreeStreamNode(0x4901000A, StreamValue::Numbers(terms.serial)))
        .Child(customer)
        .Child(limits);
    TreeStreamNode top(0x01080001);
    top.Child(key);
    for (const auto& [code, level] : terms.products)
        top.Child(TreeStreamNode(0x09080000 + code, level));
    // A default WrappedFile has no layers, inner id 0 and an empty label, and the default layout
    // adds no check words.
    return WriteWrappedFile(WrappedFile(), WriteTreeStream(top));
}

struct DiffRun {
    std::string out;
    std::string err;
    // Stays -1 until RunInfo stores the tool's status.
    int status = -1;
};

// The file is rewound because the tool's writes leave the position at their end. The file is
// closed here, so each FILE can be drained only once.
std::string Drain(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

DiffRun RunInfo(const std::vector<std::string>& arguments)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    DiffRun run;
    run.status = RunClavoraInfo(arguments, out, err);
    run.out = Drain(out);
    run.err = Drain(err);
    return run;
}

// Each test gets a folder named by process id and test name, so concurrent runs and tests never
// share files. TearDown removes the folder.
class InfoDiffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The allocator is set before any key is read. A failed ASSERT in SetUp keeps the test
        // body from running.
        ASSERT_TRUE(DT_SetAllocator(std::malloc, std::free));
        folder_ = fs::temp_directory_path() /
            ("clavora-diff-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }

    fs::path folder_;
};

// The JSON of a pair without the paths, which differ from run to run.
std::string WithoutPaths(const std::string& json, const std::string& a, const std::string& b)
{
    // JSON pair reports begin with the two paths. Output without that head, such as the empty
    // output for a refused B, is returned unchanged and compared with an empty expectation.
    const std::string head = "{\"a\": \"" + a + "\", \"b\": \"" + b + "\", ";
    return json.starts_with(head) ? "{" + json.substr(head.size()) : json;
}

constexpr const char* kNoListChanges = "{\"only_a\": [], \"only_b\": [], \"changed\": []}";

TEST_F(InfoDiffTest, PairsOfKeysGiveTheirDifferencesAndDiffsExitStatus)
{
    const TreeKeyTerms base;
    TreeKeyTerms moved = base;
    moved.expiryYear = 2027;
    TreeKeyTerms counted = base;
    counted.licences = 100;
    TreeKeyTerms upgraded = base;
    // Against base {16,10},{33,20},{40,30}: 16 is only in A, 39 only in B, and 33 changes from 20
    // to 30. Product 40 is equal and is not listed.
    upgraded.products = {{33, 30}, {40, 30}, {39, 10}};  // 16 gone, 33 raised, 39 new
    TreeKeyTerms corrected = base;
    corrected.company = "青石科技股份有限公司";

    const std::string a = Write("a.key", TreeKey(base));
    const std::string copy = Write("copy.key", TreeKey(base));
    // 100 bytes of 0x5A are not a key, so diff must refuse B with status 2.
    const std::string notAKey = Write("not-a-key.key", Bytes(100, 0x5A));
    const std::string rows = "\"rows\": ";
    const std::string lists =
        std::string("\"products\": ") + kNoListChanges + ", \"limits\": " + kNoListChanges;
    struct Case {
        const char* what;
        std::string b;
        int status;
        std::string json;  // without the paths; empty: no report
    } cases[] = {
        {"the same file", a, 0,
            "{\"same\": true, \"identical\": true, " + rows + "[], " + lists +
                ", \"licence_info\": null, \"support_info\": null}\n"},
        {"a byte-identical copy", copy, 0,
            "{\"same\": true, \"identical\": true, " + rows + "[], " + lists +
                ", \"licence_info\": null, \"support_info\": null}\n"},
        {"expiry moved", Write("moved.key", TreeKey(moved)), 1,
            "{\"same\": false, \"identical\": false, " + rows +
                "[{\"id\": 15015, \"caption\": \"到期时间\", \"a\": \"2026/12/31\", \"b\": "
                "\"2027/12/31\"}], " +
                lists + ", \"licence_info\": null, \"support_info\": null}\n"},
        {"licence count changed", Write("counted.key", TreeKey(counted)), 1,
            "{\"same\": false, \"identical\": false, " + rows +
                "[{\"id\": 15016, \"caption\": \"许可数量\", \"a\": \"50\", \"b\": \"100\"}], "
                "\"products\": " +
                kNoListChanges +
                ", \"limits\": {\"only_a\": [], \"only_b\": [], \"changed\": [{\"id\": \"1\", "
                "\"a\": [\"1\", \"节点\", \"50\"], \"b\": [\"1\", \"节点\", \"100\"]}]}, "
                "\"licence_info\": null, \"support_info\": null}\n"},
        {"a product added, one removed and one changed", Write("upgraded.key", TreeKey(upgraded)),
            1,
            "{\"same\": false, \"identical\": false, " + rows +
                "[], \"products\": {\"only_a\": [[\"16\", \"Tavrix 扫描器 DOS 版\", \"低 - "
                "不能更改设置\"]], \"only_b\": [[\"39\", \"Tavrix 扫描器 Linux 版\", \"低 - "
                "不能更改设置\"]], \"changed\": [{\"id\": \"33\", \"a\": [\"33\", \"Tavrix "
                "更新程序\", \"中 - 不含网络功能\"], \"b\": [\"33\", \"Tavrix 更新程序\", "
                "\"全功能\"]}]}, \"limits\": " +
                kNoListChanges + ", \"licence_info\": null, \"support_info\": null}\n"},
        {"the customer's name corrected", Write("corrected.key", TreeKey(corrected)), 1,
            "{\"same\": false, \"identical\": false, " + rows +
                "[{\"id\": 15030, \"caption\": \"公司\", \"a\": \"青石科技有限公司\", \"b\": "
                "\"青石科技股份有限公司\"}], " +
                lists + ", \"licence_info\": null, \"support_info\": null}\n"},
        {"B refused", notAKey, 2, ""},
        {"B missing", (folder_ / "absent.key").string(), 2, ""},
    };
    // A is always the base key. The expected status is 0 for the same key, 1 when any row or list
    // differs, and 2 when B cannot be read. Only in that last case must stderr name B's path;
    // otherwise it must be empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DiffRun run = RunInfo({"--diff", "--json", "--no-template", a, c.b});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(WithoutPaths(run.out, a, c.b), c.json);
        if (c.status == 2)
            EXPECT_NE(run.err.find(c.b), std::string::npos) << run.err;
        else
            EXPECT_EQ(run.err, "");
    }
}

// A legacy key and the tree key that succeeded it with the same serial: the serial row agrees,
// the rows the legacy container does not fill are empty on its side, and what it fills its own
// way (its type, its application name) differs.
TEST_F(InfoDiffTest, ALegacyKeyMeetsItsTreeSuccessorOnTheSameRows)
{
    LegacyKeyDescription legacy;
    legacy.serialNumber = "0019-00D2E3-000004F5";
    legacy.licenceInfo = Utf8ToCp936("授权 50 台计算机。");
    legacy.productFlags = 0x02;  // product 19
    legacy.editionFlags = 0x31;  // level 30
    legacy.expiryYear = 2026;
    legacy.expiryMonth = 12;
    legacy.expiryDay = 31;
    TreeKeyTerms successor;
    // These three numbers are the legacy serial "0019-00D2E3-000004F5" split at its dashes, so the
    // serial row agrees and is not printed.
    successor.serial = {0x19, 0xD2E3, 0x4F5};
    successor.products = {{19, 30}};

    const std::string a = Write("legacy.key", WriteLegacyKey(legacy));
    const std::string b = Write("tree.key", TreeKey(successor));
    // Without --json the report lists only the differing rows, as caption: A → B. The limit entry
    // that only B has is shown with "+", and rows the legacy key leaves empty show as (空).
    const DiffRun run = RunInfo({"--diff", "--no-template", a, b});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
        "文件 A: " + a + "\n文件 B: " + b +
            "\n"
            "类型: 旧的 → 标准\n"
            "个人密钥: 否 → 是\n"
            "许可数量: 1 → 50\n"
            "应用程序名称: QVR Key v1.0 → (空)\n"
            "公司: (空) → 青石科技有限公司\n"
            "[限制列表]\n"
            "+ 1 节点 50\n");
}

TEST_F(InfoDiffTest, TextListsProductsByTheirMarksAndAllListsTheEqualRowsToo)
{
    TreeKeyTerms upgraded;
    upgraded.products = {{33, 30}, {40, 30}, {39, 10}};
    // The CRLF in B's licence info is expected as one ⏎ mark, which keeps the row on one line.
    upgraded.licenceInfo = "授权 100 台计算机。\r\n续期。";
    const std::string a = Write("a.key", TreeKey(TreeKeyTerms()));
    const std::string b = Write("b.key", TreeKey(upgraded));

    const DiffRun run = RunInfo({"--diff", "--no-template", a, b});
    EXPECT_EQ(run.status, 1);
    // In the product list, "-" marks a product only in A, "~" a changed level given as A → B, and
    // "+" a product only in B. Equal product 40 is absent without --all.
    EXPECT_EQ(run.out,
        "文件 A: " + a + "\n文件 B: " + b +
            "\n"
            "[产品列表]\n"
            "- 16 Tavrix 扫描器 DOS 版 低 - 不能更改设置\n"
            "~ 33: 中 - 不含网络功能 → 全功能\n"
            "+ 39 Tavrix 扫描器 Linux 版 低 - 不能更改设置\n"
            "授权信息: 授权 50 台计算机。 → 授权 100 台计算机。⏎续期。\n");

    // Comparing a file with itself under --all lists every grid row with "same": true and still
    // exits 0, headings included, such as row 15000 with an empty caption.
    const DiffRun all = RunInfo({"--diff", "--all", "--json", "--no-template", a, a});
    EXPECT_EQ(all.status, 0);
    // Every grid row, headings included, each saying it is the same.
    EXPECT_NE(all.out.find("{\"id\": 15000, \"caption\": \"\", \"a\": \"普通\", \"b\": \"普通\", "
                           "\"same\": true}"),
        std::string::npos);
    EXPECT_NE(all.out.find("{\"id\": 15038, \"caption\": \"站点\", \"a\": \"\", \"b\": \"\", "
                           "\"same\": true}"),
        std::string::npos);

    // With --all, text output prints equal rows too: equal grid rows as caption: value, and equal
    // products with the "=" mark, such as product 40.
    const DiffRun allText = RunInfo({"--diff", "--all", "--no-template", a, b});
    EXPECT_NE(allText.out.find("[普通]\n类型: 标准\n"), std::string::npos) << allText.out;
    EXPECT_NE(allText.out.find("= 40 "), std::string::npos) << allText.out;
}

}  // namespace
