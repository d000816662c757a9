// LoadKeyFile: the order in which containers are tried, where the search stops, and the reason
// given for a refused file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "datatree/file_io.h"
#include "key_fixture.h"
#include "keyfile/key_file.h"
#include "support/legacy_writer.h"
#include "support/palm_writer.h"
#include "support/tree_stream_writer.h"
#include "support/wrapped_file_writer.h"
#include "support/znkf_writer.h"

namespace {

// The order in which ExplainKeyFile is expected to report its verdicts: the i-th verdict must come
// from the i-th entry here, so the two Palm record sizes are asked first, then "ZNKF", then
// legacy, and the tree file last.
constexpr KeyContainerKind KEY_CONTAINER_ORDER_FOR_TESTS[] = {KeyContainerKind::PalmRecord,
    KeyContainerKind::PalmTaggedRecord, KeyContainerKind::ZnkfFile, KeyContainerKind::LegacyFile,
    KeyContainerKind::TreeFile};

// Builds on KeyFileTest, which supplies the per-test folder_ and the Write helper whose returned
// path string is handed to the loaders.
class LoadKeyFileTest : public KeyFileTest {
protected:
    // Every call writes to the same name, file.key, so a test that loads several files one after
    // another reuses one path; the error pointer is passed through untouched and may be null.
    std::optional<LoadedKey> Load(const Bytes& bytes, KeyLoadError* error = nullptr)
    {
        return LoadKeyFile(Write("file.key", bytes).c_str(), error);
    }

    // Only evenLength is changed from the WrappedFile defaults; every wrapped tree file this
    // fixture builds goes through this description.
    static WrappedFile Unlayered()
    {
        WrappedFile file;
        file.evenLength = false;
        return file;
    }
    // productFlags defaults to 0; the tests pass a non-zero value where the key must differ from
    // the plain one.
    static LegacyKeyDescription Legacy(const char* serial, uint32_t productFlags = 0)
    {
        LegacyKeyDescription key;
        key.serialNumber = serial;
        key.productFlags = productFlags;
        return key;
    }

    // The smallest tree key: a top node with the key node below it.
    static Bytes SmallTreeFile()
    {
        // The child 0x09010003 carrying 7 is the value EachContainerGivesItsKindAndContent reads
        // back through the path {ID_KEY_ROOT, 0x09010003, 0}.
        TreeStreamNode top(0x01080001);
        top.Child(TreeStreamNode(ID_KEY_ROOT).Child(TreeStreamNode(0x09010003, 7)));
        return WriteWrappedFile(Unlayered(), WriteTreeStream(top));
    }

    // A legacy key that is at the same time a wrapped tree file: the legacy header and packed
    // block sit inside the wrapped file's label, which the tree reader skips.
    static Bytes LegacyAndTreeFile(const Bytes& legacy)
    {
        Bytes file = legacy;
        const Bytes tree = SmallTreeFile();
        // The tree file's label length is the little-endian 16-bit word at bytes 4 and 5.
        const uint16_t treeLabel = static_cast<uint16_t>(tree[4] | tree[5] << 8);
        // The first six bytes of the legacy key are given up: bytes 0 to 3 take the tree file's
        // leading bytes and bytes 4 and 5 the new label length.
        std::copy(tree.begin(), tree.begin() + 4, file.begin());
        // The new label covers the rest of the legacy key plus the tree file's own label. For
        // example, a 100-byte legacy key and a 10-byte tree label give 100 - 6 + 10 = 104.
        StoreLe16(file, 4, static_cast<uint16_t>(legacy.size() - 6 + treeLabel));
        // The tree file is appended from its byte 6 on, that is, its own label followed by its
        // body, so it ends the enlarged label exactly where the tree reader expects its body.
        file.insert(file.end(), tree.begin() + 6, tree.end());
        return file;
    }
};

TEST_F(LoadKeyFileTest, ExactPalmSizesWinWhateverTheFileHolds)
{
    // A legacy key padded to 416 bytes, a "ZNKF" key padded to 422: the size decides first.
    Bytes legacy = WriteLegacyKey(Legacy("S"));
    // Padding to exactly 416 bytes makes a valid legacy key the size of a Palm record, so the
    // cases below show that size is checked before any content.
    legacy.resize(416);
    Bytes znkf = ZnkfWriter({}).End().bytes();
    znkf.resize(422);
    const std::pair<Bytes, KeyContainerKind> cases[] = {
        {Bytes(416, 0xFF), KeyContainerKind::PalmRecord},
        {legacy, KeyContainerKind::PalmRecord},
        {Bytes(422, 'x'), KeyContainerKind::PalmTaggedRecord},
        {znkf, KeyContainerKind::PalmTaggedRecord},
    };
    // Each file must load as the Palm kind its size picks and carry Palm content, never a tree,
    // even when the bytes inside are a legacy or "ZNKF" key.
    for (const auto& [bytes, kind] : cases) {
        const auto key = Load(bytes);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->kind, kind);
        EXPECT_NE(key->Palm(), nullptr);
        EXPECT_EQ(key->Tree(), nullptr);
    }
}

TEST_F(LoadKeyFileTest, EachContainerGivesItsKindAndContent)
{
    PalmKeyDescription palmKey;
    palmKey.recordLength = 334;
    palmKey.serialNumber = "P-1";
    const auto palm = Load(WritePalmKey(palmKey));
    ASSERT_TRUE(palm);
    EXPECT_EQ(palm->kind, KeyContainerKind::PalmTaggedRecord);
    EXPECT_EQ(palm->Palm()->serialNumber, "P-1");

    // The writer takes UTF-8; the reader delivers UTF-16, so "王" comes back as a single char16_t
    // unit.
    const auto znkf = Load(ZnkfWriter({}).Text(ZNKF_CUSTOMER_NAME, "王").End().bytes());
    ASSERT_TRUE(znkf);
    EXPECT_EQ(znkf->kind, KeyContainerKind::ZnkfFile);
    EXPECT_EQ(znkf->Znkf()->customerName, u"王");

    const auto legacy = Load(WriteLegacyKey(Legacy("L-1")));
    ASSERT_TRUE(legacy);
    EXPECT_EQ(legacy->kind, KeyContainerKind::LegacyFile);
    // A legacy key is delivered as a tree, not as a record of its own: its first top-level node is
    // ID_KEY_ROOT, as in a tree file.
    EXPECT_EQ(DT_GetNodeId(DT_FirstChild(legacy->Tree(), nullptr, 0), nullptr), ID_KEY_ROOT);

    const auto tree = Load(SmallTreeFile());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->kind, KeyContainerKind::TreeFile);
    // The loaded key keeps the full path it was opened from.
    EXPECT_EQ(tree->path, (folder_ / "file.key").string());
    // A node path for DT_FindNode, ended by 0.
    const PropId days[] = {ID_KEY_ROOT, 0x09010003, 0};
    uint32_t value = 0;
    // Four bytes are read into value, which is zeroed first so a failed lookup cannot leave a
    // stray 7.
    DT_GetValue(DT_FindProp(DT_FindNode(tree->Tree(), days), nullptr, 0), &value, 4);
    EXPECT_EQ(value, 7u);
}

TEST_F(LoadKeyFileTest, ShortFilesThatAreNeitherPalmNorZnkfReachTheTreeReader)
{
    const Bytes tiny = WriteWrappedFile(Unlayered(), WriteTreeStream(TreeStreamNode(0x01080001)));
    // Keeps the case honest: the file must really be short, so the test shows that a small size
    // alone does not stop the search before the tree reader.
    ASSERT_LT(tiny.size(), 50u);
    const auto key = Load(tiny);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->kind, KeyContainerKind::TreeFile);
}

TEST_F(LoadKeyFileTest, ADamagedLegacyKeyIsNotTriedAsATreeFile)
{
    const Bytes legacy = WriteLegacyKey(Legacy("L-2", 1));
    // Both legacy and tree accept this file; legacy comes first in the order, so it wins.
    const auto both = Load(LegacyAndTreeFile(legacy));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->kind, KeyContainerKind::LegacyFile);

    Bytes damaged = legacy;
    // Raising the stored checksum by one is enough for the legacy reader to find the key damaged,
    // while the bytes the tree reader sees are unchanged.
    StoreLe32(damaged, LEGACY_CHECKSUM_AT, LoadLe32(damaged, LEGACY_CHECKSUM_AT) + 1);
    const Bytes polyglot = LegacyAndTreeFile(damaged);
    Bytes treeOnly = polyglot;
    // This control proves the polyglot is still a readable tree file, so the failure below comes
    // from the legacy verdict ending the search, not from a broken tree.
    treeOnly[LEGACY_MAGIC_AT] = 'X';  // without the legacy magic the tree reader takes it
    ASSERT_TRUE(Load(treeOnly));

    KeyLoadError error;
    EXPECT_FALSE(Load(polyglot, &error));
    // recognisedBy names the container whose damaged verdict ended the search.
    EXPECT_EQ(error.recognisedBy, KeyContainerKind::LegacyFile);
    EXPECT_NE(error.reason.find("legacy checksum mismatch: stored 0x"), std::string::npos)
        << error.reason;
}

TEST_F(LoadKeyFileTest, AZnkfFileWithImpossibleLengthsGoesOnToTheLaterContainers)
{
    KeyLoadError error;
    // A length of 1u << 30 = 1073741824 is more than the file holds. The "ZNKF" reader treats that
    // as a near miss, not as damage, so no container is named.
    EXPECT_FALSE(
        Load(ZnkfWriter({}).Record(0, ZNKF_CUSTOMER_NAME, 1u << 30).End().bytes(), &error));
    EXPECT_EQ(error.recognisedBy, std::nullopt);
    EXPECT_NE(error.reason.find("text length 1073741824 exceeds"), std::string::npos)
        << error.reason;
    // The reason also carries the tree reader's complaint, which shows that the later containers
    // were still asked after the near miss.
    EXPECT_NE(error.reason.find("wrapped tree file"), std::string::npos) << error.reason;
}

TEST_F(LoadKeyFileTest, RefusedFilesSayWhy)
{
    Bytes badLayer = SmallTreeFile();
    // 5 is not a layer id the tree reader knows, so the tree container claims the file and reports
    // it as damaged.
    StoreLe16(badLayer, 10, 5);  // the first layer header's id
    Bytes badCheckWord = WriteWrappedFile(Unlayered(),
        WriteTreeStream(TreeStreamNode(0x01080001).Prop(0x28000002, std::string(40, 'v')),
            TreeStreamLayout{32, 1, 0xADAD}));
    // Flipping the low bit of one record byte makes that block's check word disagree, without
    // changing the file's size or its layer headers.
    badCheckWord[12 + 20] ^= 0x01;  // a record byte of the tree stream's first checked block
    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<KeyContainerKind> by;
        const char* cause;
    };
    // A case with no container in by expects nothing to recognise the file; the others expect the
    // tree container to claim it and give the cause.
    const Case cases[] = {
        {"not a key", Bytes(100, 'n'), std::nullopt, "no container accepts the file"},
        {"unknown layer", badLayer, KeyContainerKind::TreeFile, "unknown layer id 5"},
        {"check word", badCheckWord, KeyContainerKind::TreeFile,
            "tree stream: check word at stream offset"},
    };
    for (const Case& c : cases) {
        KeyLoadError error;
        EXPECT_FALSE(Load(c.bytes, &error)) << c.name;
        EXPECT_EQ(error.recognisedBy, c.by) << c.name;
        EXPECT_NE(error.reason.find(c.cause), std::string::npos) << c.name << ": " << error.reason;
    }
}

// ExplainKeyFile asks every container, whatever the ones before it said; LoadKeyFile keeps to the
// first verdict that accepts the file or finds it damaged. Verdicts: A accepted, N not this
// container, M not this container but a near miss, D damaged.
TEST_F(LoadKeyFileTest, ExplainGivesEveryContainersVerdictAndLoadingTakesTheFirstThatDecides)
{
    // "ANNAN": both the Palm size and the legacy reader accept this file, and loading takes the
    // Palm record because it is asked first.
    Bytes paddedLegacy = WriteLegacyKey(Legacy("S"));
    paddedLegacy.resize(416);
    const Bytes legacy = WriteLegacyKey(Legacy("L-2", 1));
    Bytes damagedLegacy = legacy;
    StoreLe32(damagedLegacy, LEGACY_CHECKSUM_AT, LoadLe32(damagedLegacy, LEGACY_CHECKSUM_AT) + 1);
    Bytes badLayer = SmallTreeFile();
    StoreLe16(badLayer, 10, 5);
    const struct {
        const char* name;
        Bytes bytes;
        const char* verdicts;
    } cases[] = {
        {"a legacy key of Palm size", paddedLegacy, "ANNAN"},
        {"a legacy key that is a tree file too", LegacyAndTreeFile(legacy), "NNNAA"},
        {"a damaged legacy key that is a tree file too", LegacyAndTreeFile(damagedLegacy), "NNNDA"},
        {"a \"ZNKF\" file with an impossible length",
            ZnkfWriter({}).Record(0, ZNKF_CUSTOMER_NAME, 1u << 30).End().bytes(), "NNMNN"},
        {"a tree file with an unknown layer", badLayer, "NNNND"},
        {"not a key", Bytes(100, 'n'), "NNNNN"},
    };
    // Each file is written once and then both explained and loaded from the same path, so the two
    // calls judge identical bytes.
    for (const auto& c : cases) {
        const std::string path = Write("file.key", c.bytes);
        std::string unreadable;
        // For a readable file, every container gives a verdict and unreadable stays empty; for an
        // unreadable path, the list is empty and only unreadable is set.
        const std::vector<ContainerVerdict> verdicts = ExplainKeyFile(path.c_str(), &unreadable);
        EXPECT_EQ(unreadable, "");
        std::string letters;
        const ContainerVerdict* deciding = nullptr;
        for (const ContainerVerdict& v : verdicts) {
            // letters.size() counts the verdicts seen so far, so it indexes the container each
            // verdict is expected to come from.
            EXPECT_EQ(v.container, KEY_CONTAINER_ORDER_FOR_TESTS[letters.size()]) << c.name;
            EXPECT_FALSE(v.reason.empty()) << c.name;
            letters += v.verdict == ContainerVerdictKind::Accepted ? 'A'
                : v.verdict == ContainerVerdictKind::Damaged       ? 'D'
                : v.nearMiss                                       ? 'M'
                                                                   : 'N';
            // The first verdict other than NotThisContainer decides. A near miss ('M') is
            // NotThisContainer with nearMiss set, so it does not decide, as in "NNMNN".
            if (!deciding && v.verdict != ContainerVerdictKind::NotThisContainer)
                deciding = &v;
        }
        EXPECT_EQ(letters, c.verdicts) << c.name;

        KeyLoadError error;
        const auto key = LoadKeyFile(path.c_str(), &error);
        // Loading must succeed exactly when the deciding verdict is Accepted. On failure with a
        // decider, the load error's reason must equal that verdict's reason word for word.
        EXPECT_EQ(key.has_value(), deciding && deciding->verdict == ContainerVerdictKind::Accepted)
            << c.name;
        if (key) {
            EXPECT_EQ(key->kind, deciding->container) << c.name;
        } else if (deciding) {
            EXPECT_EQ(error.reason, deciding->reason) << c.name;
        }
    }
    std::string unreadable;
    // A directory gives no verdicts at all; the reason is set in place of them.
    EXPECT_TRUE(ExplainKeyFile(folder_.c_str(), &unreadable).empty());
    EXPECT_EQ(unreadable, "the path is a directory, not a regular file");

    // The file layer cannot map an empty file; the reason names the emptiness, not the device.
    const std::string empty = (folder_ / "empty.key").string();
    std::fclose(std::fopen(empty.c_str(), "wb"));
    EXPECT_TRUE(ExplainKeyFile(empty.c_str(), &unreadable).empty());
    EXPECT_EQ(unreadable, "the file is empty");
}

TEST_F(LoadKeyFileTest, TruncatedAndCorruptedKeysEndCleanly)
{
    // Every cut and a run of random byte changes: each load either gives a key or a reason,
    // never a crash (the sanitizer build watches the reads).
    const Bytes fixtures[] = {
        WriteLegacyKey(Legacy("T-1 with a longer serial number text", 8)),
        ZnkfWriter({}).Text(ZNKF_CUSTOMER_NAME, "截断").Limit(1, 2).End().bytes(),
        SmallTreeFile(),
    };
    // A fixed seed makes the same corruptions happen on every run, so a failing round can be
    // repeated.
    std::mt19937 random(11);
    for (const Bytes& fixture : fixtures) {
        // Every prefix length from 1 byte up to one byte short of the whole fixture; the empty
        // file is covered elsewhere.
        for (size_t cut = 1; cut < fixture.size(); ++cut) {
            KeyLoadError error;
            const bool loaded =
                Load(Bytes(fixture.begin(), fixture.begin() + cut), &error).has_value();
            // The check is only that a refusal comes with a non-empty reason; whether a given cut
            // still loads is left open.
            EXPECT_TRUE(loaded || !error.reason.empty()) << cut;
        }
        for (int round = 0; round < 200; ++round) {
            Bytes corrupt = fixture;
            // Three random positions per round, which may coincide, each get a random byte value.
            for (int k = 0; k < 3; ++k)
                corrupt[random() % corrupt.size()] = static_cast<uint8_t>(random());
            KeyLoadError error;
            const bool loaded = Load(corrupt, &error).has_value();
            EXPECT_TRUE(loaded || !error.reason.empty()) << round;
        }
    }
}

// Opens through the file I/O table, counted.
int g_opens = 0;
// Holds the table's own open function, so CountingOpen can forward to it and the test can put it
// back afterwards.
intptr_t (*g_realOpen)(const char*, uint32_t, uint32_t, void*, uint32_t, uint32_t, intptr_t);
intptr_t CountingOpen(const char* name, uint32_t access, uint32_t share, void* security,
    uint32_t disposition, uint32_t flags, intptr_t templateFile)
{
    ++g_opens;
    return g_realOpen(name, access, share, security, disposition, flags, templateFile);
}

// Every container reads the one open file: a key costs one open whichever container takes it,
// and so does a file that none takes.
TEST_F(LoadKeyFileTest, EveryContainerReadsTheOneOpenFile)
{
    // The table is patched only after this first load has installed it; patching it earlier would
    // be overwritten.
    LoadKeyFile(Write("warm.key", SmallTreeFile()).c_str());  // installs the file I/O table
    g_realOpen = g_FileIo.FIO_Open;
    g_FileIo.FIO_Open = CountingOpen;
    PalmKeyDescription palm;
    const Bytes files[] = {WritePalmKey(palm), ZnkfWriter({}).End().bytes(),
        WriteLegacyKey(Legacy("L-3")), SmallTreeFile(), Bytes(100, 'n')};
    for (const Bytes& bytes : files) {
        g_opens = 0;
        LoadKeyFile(Write("file.key", bytes).c_str());
        // The 100-byte file that no container takes must also cost exactly one open.
        EXPECT_EQ(g_opens, 1) << bytes.size() << "-byte file";
    }
    // EXPECT failures do not leave the test early, so the real open is always restored before the
    // next test.
    g_FileIo.FIO_Open = g_realOpen;
}

TEST_F(LoadKeyFileTest, OnlyRegularFilesAreRead)
{
    const std::string fifo = (folder_ / "pipe.key").string();
    // The rest of the test needs a real FIFO, so a failure to make one stops it here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, const char*> cases[] = {
        {fifo, "a FIFO"},  // fails at once: nobody ever writes to it
        {folder_.string(), "a directory"},
        {"/dev/zero", "a device"},
        {(folder_ / "missing.key").string(), "cannot be examined"},
    };
    // Each path must be refused, with a reason that names why it is not a regular file or why it
    // could not be examined.
    for (const auto& [path, cause] : cases) {
        KeyLoadError error;
        EXPECT_FALSE(LoadKeyFile(path.c_str(), &error)) << path;
        EXPECT_NE(error.reason.find(cause), std::string::npos) << path << ": " << error.reason;
    }
}

}  // namespace
