// clavora-info --salvage as a program: on the damaged samples and on crafted damages of each
// container that can be damaged, which grid rows and lists survive, the "damaged" object, the
// text form's first line and the exit status; a sound key and a file of random bytes read as in a
// plain run.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "datatree/datatree.h"
#include "info_process.h"
#include "present/key_rows.h"
#include "support/legacy_writer.h"
#include "support/tree_stream_writer.h"
#include "support/wrapped_file_writer.h"

namespace fs = std::filesystem;

namespace {

QJsonObject ParseLine(const std::string& line)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line));
    EXPECT_TRUE(document.isObject()) << line;
    return document.object();
}

std::string RowValue(const QJsonObject& report, KeyRow row)
{
    for (const QJsonValue& entry : report["rows"].toArray())
        if (entry.toArray()[0].toInt() == row)
            return entry.toArray()[2].toString().toStdString();
    ADD_FAILURE() << "no row " << row;
    return {};
}

constexpr PropId kLicenceInfo = 0x28010008;
constexpr const char* kSerial = "0038-0A1B2C-0000C3D4";
// Longer than the check interval and the checked blocks below, so that a damage inside it cuts it.
const std::string kLicenceText(80, 'L');

// A key whose fields come in this order: serial number, application name, days of use, the long
// licence text, and after the key node one product.
TreeStreamNode SalvageKey()
{
    TreeStreamNode key(ID_KEY_ROOT);
    key.Child(TreeStreamNode(0x4901000A, StreamValue::Numbers({0x38, 0x0A1B2C, 0xC3D4})))
        .Child(TreeStreamNode(0x2801000D, "Scanner"))
        .Child(TreeStreamNode(0x09010003, 365))
        .Child(TreeStreamNode(kLicenceInfo, kLicenceText));
    TreeStreamNode top(0x01080001);
    top.Child(key).Child(TreeStreamNode(0x09080000 + 16, 10));
    return top;
}

size_t Find(const Bytes& bytes, const std::string& text)
{
    const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    EXPECT_NE(at, bytes.end()) << text;
    return static_cast<size_t>(at - bytes.begin());
}

// Where the tree stream starts in a wrapped file without layers: after the prefix with its label
// and the header that ends the chain.
size_t StreamStart(const Bytes& file) { return 6 + (file[4] | file[5] << 8) + 6; }

class InfoSalvageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("clavora-salvage-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    fs::path folder_;
};

TEST_F(InfoSalvageTest, CraftedDamagesKeepWhatWasReadBeforeThem)
{
    // A check word every 32 stream bytes; the licence text spans at least two of them.
    const Bytes checkedStream = WriteTreeStream(SalvageKey(), {.checkInterval = 32});
    Bytes checkWordFile = WriteWrappedFile(Wrapped({}), checkedStream);
    const size_t licenceAt = Find(checkWordFile, std::string(8, 'L'));
    checkWordFile[licenceAt + 2] ^= 0x01;

    Bytes cutFile = WriteWrappedFile(Wrapped({}), WriteTreeStream(SalvageKey()));
    cutFile.resize(Find(cutFile, kLicenceText) + 40);

    Bytes blockFile =
        WriteWrappedFile(Wrapped({WrapChecked(64, 16)}), WriteTreeStream(SalvageKey()));
    const size_t blocksAt = 6 + (blockFile[4] | blockFile[5] << 8) + 6 + 6;
    const size_t damagedBlock = (Find(blockFile, std::string(16, 'L')) - blocksAt) / 22 + 1;
    blockFile[blocksAt + damagedBlock * 22 + 6 + 3] ^= 0x01;  // a data byte of that block

    LegacyKeyDescription legacy;
    legacy.serialNumber = "0019-00D2E3-000004F5";
    legacy.licenceInfo = "five seats";
    legacy.productFlags = 0x01;
    Bytes legacyFile = WriteLegacyKey(legacy);
    legacyFile[LEGACY_CHECKSUM_AT] ^= 0x01;

    struct Case {
        const char* name;
        Bytes bytes;
        const char* container;
        const char* reasonPart;
        int64_t offset;  // -1: the test works it out below
        std::string serial;
        std::string applicationName;
        std::string licenceInfo;
        int products;
    };
    const Case cases[] = {
        {"check-word.key", checkWordFile, "TreeFile", "check word at stream offset", -1, kSerial,
            "Scanner", "", 0},
        {"cut.key", cutFile, "TreeFile", "the data ends after", -1, kSerial, "Scanner", "", 0},
        {"block.key", blockFile, "TreeFile", "level 1): CRC mismatch",
            static_cast<int64_t>(damagedBlock * 22), kSerial, "Scanner", "", 0},
        {"legacy.key", legacyFile, "LegacyFile", "legacy checksum mismatch", 50,
            "0019-00D2E3-000004F5", "QVR Key v1.0", "five seats", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InfoRun run = RunInfo("--no-template --salvage --json " + Write(c.name, c.bytes));
        EXPECT_EQ(run.status, 1);
        const QJsonObject report = ParseLine(run.out);
        EXPECT_FALSE(report["ok"].toBool());
        EXPECT_EQ(report["kind"].toString().toStdString(), c.container);
        const QJsonObject damaged = report["damaged"].toObject();
        EXPECT_EQ(damaged["container"].toString().toStdString(), c.container);
        EXPECT_NE(damaged["reason"].toString().toStdString().find(c.reasonPart), std::string::npos)
            << damaged["reason"].toString().toStdString();
        ASSERT_TRUE(damaged["offset"].isDouble());
        const auto offset = static_cast<int64_t>(damaged["offset"].toDouble());
        if (c.offset >= 0) {
            EXPECT_EQ(offset, c.offset);
        }

        EXPECT_EQ(RowValue(report, ROW_SERIAL), c.serial);
        EXPECT_EQ(RowValue(report, ROW_APPLICATION_NAME), c.applicationName);
        EXPECT_EQ(report["licence_info"].toString().toStdString(), c.licenceInfo);
        EXPECT_EQ(report["products"].toArray().size(), c.products);
    }

    // The check word that failed is the first after the changed byte, in the stream's offsets.
    {
        const QJsonObject report = ParseLine(
            RunInfo("--no-template --salvage --json " + (folder_ / "check-word.key").string()).out);
        const auto offset = static_cast<size_t>(report["damaged"]["offset"].toDouble());
        const size_t changed = licenceAt + 2 - StreamStart(checkWordFile);
        EXPECT_GT(offset, changed);
        EXPECT_LE(offset, changed + 32 + 4);
    }
    // The cut file ends inside the licence text: the offset is where the data ends.
    {
        const QJsonObject report = ParseLine(
            RunInfo("--no-template --salvage --json " + (folder_ / "cut.key").string()).out);
        EXPECT_EQ(static_cast<size_t>(report["damaged"]["offset"].toDouble()),
            cutFile.size() - StreamStart(cutFile));
    }
}

TEST_F(InfoSalvageTest, TheDamagedSamplesShowWhatTheyStillHold)
{
    const InfoRun checksum = RunInfo("--no-template --salvage --json samples/damaged-checksum.key");
    EXPECT_EQ(checksum.status, 1);
    const QJsonObject legacy = ParseLine(checksum.out);
    EXPECT_EQ(legacy["damaged"]["container"].toString(), "LegacyFile");
    EXPECT_EQ(legacy["damaged"]["offset"].toInt(), 50);
    // Only the checksum was changed: the whole key unpacks, as the sound legacy sample shows it.
    const QJsonObject sound = ParseLine(RunInfo("--no-template --json samples/legacy.key").out);
    EXPECT_EQ(legacy["rows"], sound["rows"]);
    EXPECT_EQ(legacy["products"], sound["products"]);

    const InfoRun checkWord =
        RunInfo("--no-template --salvage --json samples/damaged-check-word.key");
    EXPECT_EQ(checkWord.status, 1);
    const QJsonObject tree = ParseLine(checkWord.out);
    EXPECT_EQ(tree["damaged"]["container"].toString(), "TreeFile");
    EXPECT_EQ(tree["damaged"]["offset"].toInt(), 64);
    // The changed byte sits in the serial number's record, before the first check word.
    EXPECT_EQ(RowValue(tree, ROW_APPLICATION_NAME), "");
}

TEST_F(InfoSalvageTest, SoundAndUnrecognisedFilesReadAsInAPlainRun)
{
    const std::string sound = "samples/full-tree.key";
    std::mt19937 random(7);
    Bytes noise(600);
    for (uint8_t& byte : noise)
        byte = static_cast<uint8_t>(random());
    const std::string unknown = Write("noise.key", noise);

    for (const std::string& path : {sound, unknown}) {
        SCOPED_TRACE(path);
        const InfoRun plain = RunInfo("--no-template --json " + path);
        const InfoRun salvage = RunInfo("--no-template --salvage --json " + path);
        EXPECT_EQ(salvage.status, plain.status);
        std::string expected = plain.out;
        if (path == sound)
            expected.insert(expected.size() - 2, ", \"damaged\": null");
        EXPECT_EQ(salvage.out, expected);
    }
    EXPECT_EQ(RunInfo("--no-template --salvage " + sound).status, 0);
    EXPECT_EQ(RunInfo("--no-template --salvage " + unknown).out,
        "");  // the refusal goes to standard error
    EXPECT_EQ(
        RunInfo("--no-template --salvage " + sound + " samples/damaged-checksum.key").status, 1);
}

TEST_F(InfoSalvageTest, TheTextFormSaysFirstThatTheContentIsUnverified)
{
    const InfoRun run = RunInfo("--no-template --salvage samples/damaged-checksum.key");
    EXPECT_EQ(run.status, 1);
    const std::string firstLine = run.out.substr(0, run.out.find('\n'));
    EXPECT_EQ(firstLine.rfind("已损坏：LegacyFile: legacy checksum mismatch", 0), 0u) << firstLine;
    EXPECT_TRUE(firstLine.ends_with("（以下内容未经校验）")) << firstLine;
    // Below it, the key as the sound legacy sample shows it: only its checksum was changed.
    std::string rest = run.out.substr(firstLine.size() + 1);
    const std::string path = "samples/damaged-checksum.key";
    ASSERT_EQ(rest.find("文件: " + path + "\n"), 0u);
    rest.replace(rest.find(path), path.size(), "samples/legacy.key");
    EXPECT_EQ(rest, RunInfo("--no-template samples/legacy.key").out);
}

}  // namespace
