// clavora-info --map as a program: every level of every sample container is covered by its
// regions in order, each byte exactly once; the serial number row's source holds the serial
// number's bytes, checked against the file or the level the layers decode; a damaged file is
// mapped up to its damage, which is marked.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "info_process.h"
#include "present/key_rows.h"
#include "support/legacy_writer.h"
#include "support/tree_stream_writer.h"
#include "support/wrapped_file_writer.h"

namespace fs = std::filesystem;

namespace {

QJsonObject MapOf(const std::string& path, int expectedStatus)
{
    const InfoRun run = RunInfo("--no-template --map --json " + path);
    EXPECT_EQ(run.status, expectedStatus) << path;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(run.out));
    EXPECT_TRUE(document.isObject()) << run.out;
    return document.object();
}

Bytes ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each level's regions start at 0, follow each other without gap or overlap, and end at its size.
void ExpectEveryByteOnce(const QJsonObject& map, size_t fileSize)
{
    const QJsonArray levels = map["levels"].toArray();
    ASSERT_FALSE(levels.isEmpty());
    EXPECT_EQ(levels[0]["name"].toString(), "file");
    EXPECT_EQ(static_cast<size_t>(levels[0]["size"].toDouble()), fileSize);
    for (const QJsonValue& level : levels) {
        const QString name = level["name"].toString();
        double next = 0;
        for (const QJsonValue& region : map["regions"].toArray()) {
            if (region["level"].toString() != name)
                continue;
            EXPECT_EQ(region["offset"].toDouble(), next)
                << name.toStdString() << ": " << region["what"].toString().toStdString();
            EXPECT_GT(region["length"].toDouble(), 0);
            next = region["offset"].toDouble() + region["length"].toDouble();
        }
        EXPECT_EQ(next, level["size"].toDouble()) << name.toStdString();
    }
}

QJsonObject SerialSource(const QJsonObject& map, std::string* value)
{
    for (const QJsonValue& row : map["rows"].toArray())
        if (row.toArray()[0].toInt() == ROW_SERIAL) {
            *value = row.toArray()[2].toString().toStdString();
            return row.toArray()[3].toObject();
        }
    ADD_FAILURE() << "no serial row";
    return {};
}

// The bytes at source in level: the serial number as text, or its three parts as 32-bit numbers
// (the way "%04X-%06X-%08X" shows them) at the end of the value.
void ExpectSerialAt(const Bytes& level, const QJsonObject& source, const std::string& shown)
{
    const auto offset = static_cast<size_t>(source["offset"].toDouble());
    const auto length = static_cast<size_t>(source["length"].toDouble());
    ASSERT_LE(offset + length, level.size());
    const std::string held(level.begin() + offset, level.begin() + offset + length);
    if (held.ends_with(shown))
        return;
    ASSERT_GE(length, 12u) << shown;
    uint32_t parts[3];
    std::memcpy(parts, held.data() + length - 12, 12);
    char text[32];
    std::snprintf(text, sizeof text, "%04X-%06X-%08X", parts[0], parts[1], parts[2]);
    EXPECT_EQ(text, shown);
}

TEST(ClavoraInfoMap, EverySampleIsCoveredByteForByteAndItsSerialLiesWhereTheMapSays)
{
    for (const char* name : {"full-tree.key", "tree-old-serial.key", "legacy.key", "znkf.key",
             "palm-328.pdb", "palm-334.pdb", "damaged-checksum.key", "damaged-check-word.key"}) {
        SCOPED_TRACE(name);
        const std::string path = "samples/" + std::string(name);
        const bool damaged = std::string(name).starts_with("damaged");
        const QJsonObject map = MapOf(path, damaged ? 1 : 0);
        const Bytes file = ReadBytes(fs::path(CLAVORA_SOURCE) / path);
        ExpectEveryByteOnce(map, file.size());
        EXPECT_EQ(map["damaged"].isNull(), !damaged);
        std::string serial;
        const QJsonObject source = SerialSource(map, &serial);
        if (source["level"].toString() == "file")
            ExpectSerialAt(file, source, serial);
        if (damaged) {
            bool marked = false;
            for (const QJsonValue& region : map["regions"].toArray())
                marked |= region["what"].toString().startsWith("damaged: ");
            EXPECT_TRUE(marked);
        }
    }
}

// Decoded levels: a key with every layer, and a legacy key, whose inner bytes the test knows.
TEST(ClavoraInfoMap, SourcesInDecodedLevelsPointAtTheValuesThere)
{
    const fs::path folder = fs::temp_directory_path() / ("clavora-map-" + std::to_string(getpid()));
    fs::create_directories(folder);
    TreeStreamNode key(ID_KEY_ROOT);
    key.Child(TreeStreamNode(0x4901000A, StreamValue::Numbers({0x38, 0x0A1B2C, 0xC3D4})));
    // No check words: one inside the serial's value would sit between its bytes.
    const Bytes stream =
        WriteTreeStream(TreeStreamNode(0x01080001).Child(key), {.checkInterval = 0});
    const Bytes layered =
        WriteWrappedFile(Wrapped({WrapLz(), WrapChecked(64, 16), WrapScramble()}), stream);
    LegacyKeyDescription legacy;
    legacy.serialNumber = "0019-00D2E3-000004F5";
    const Bytes legacyFile = WriteLegacyKey(legacy);
    // The innermost level holds the header that ends the layers, then the stream.
    Bytes innermost = {'Z', 'N', 's', 'w', 0, 0};
    innermost.insert(innermost.end(), stream.begin(), stream.end());

    const std::pair<Bytes, Bytes> cases[] = {
        {layered, innermost}, {legacyFile, LegacyPayload(legacy)}};
    for (const auto& [bytes, level] : cases) {
        const fs::path path = folder / "key.key";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
        const QJsonObject map = MapOf(path.string(), 0);
        ExpectEveryByteOnce(map, bytes.size());
        std::string serial;
        const QJsonObject source = SerialSource(map, &serial);
        const QJsonArray levels = map["levels"].toArray();
        EXPECT_EQ(source["level"].toString(), levels.last()["name"].toString());
        ExpectSerialAt(level, source, serial);
    }
    fs::remove_all(folder);
}

TEST(ClavoraInfoMap, ABadCheckedBlockIsMarkedWhereItLies)
{
    const fs::path folder =
        fs::temp_directory_path() / ("clavora-map-bad-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const Bytes stream =
        WriteTreeStream(TreeStreamNode(0x01080001)
                            .Child(TreeStreamNode(ID_KEY_ROOT)
                                       .Child(TreeStreamNode(0x2801000D, std::string(60, 'A')))));
    Bytes file = WriteWrappedFile(Wrapped({WrapChecked(64, 16)}), stream);
    const size_t blocks = 6 + (file[4] | file[5] << 8) + 6 + 6;
    file[blocks + 2 * 22 + 6] ^= 0x01;  // the third block's first data byte
    const fs::path path = folder / "bad.key";
    std::ofstream(path, std::ios::binary)
        .write(
            reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const QJsonObject map = MapOf(path.string(), 1);
    ExpectEveryByteOnce(map, file.size());
    EXPECT_EQ(map["damaged"]["offset"].toInt(), 2 * 22);
    QJsonObject marked;
    for (const QJsonValue& region : map["regions"].toArray())
        if (region["level"].toString() == "file" &&
            region["what"].toString().startsWith("damaged: "))
            marked = region.toObject();
    EXPECT_EQ(static_cast<size_t>(marked["offset"].toDouble()), blocks + 2 * 22);
    EXPECT_EQ(static_cast<size_t>(marked["offset"].toDouble() + marked["length"].toDouble()),
        file.size());
    fs::remove_all(folder);
}

TEST(ClavoraInfoMap, AFileNoContainerRecognisesIsOneRegion)
{
    const QJsonObject map = MapOf("samples/Clavora.cdl", 1);
    EXPECT_TRUE(map["kind"].isNull());
    ExpectEveryByteOnce(map, ReadBytes(fs::path(CLAVORA_SOURCE) / "samples/Clavora.cdl").size());
    EXPECT_EQ(map["regions"].toArray().size(), 1);
}

}  // namespace
