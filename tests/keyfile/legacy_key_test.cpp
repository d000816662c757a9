// The legacy container: recognition, damage with its cause, and the tree it becomes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "datatree/file_io.h"
#include "key_fixture.h"
#include "keyfile/key_file.h"
#include "support/legacy_writer.h"

namespace {

// Before each test this fixture installs the tree library's file I/O and sets malloc and free as
// its allocator.
class LegacyKeyTest : public KeyFileTest {
protected:
    void SetUp() override
    {
        KeyFileTest::SetUp();
        DT_InstallFileIo();
        DT_SetAllocator(std::malloc, std::free);
    }

    // Writes the bytes to legacy.key in the test folder and reads them back; why, when given,
    // receives the cause of any damage.
    LegacyReadStatus Read(const Bytes& file, OwnedTree* tree, std::string* why = nullptr)
    {
        return ReadLegacyKey(Write("legacy.key", file).c_str(), tree, why);
    }

    // Flags 0x18 and 0x40 give product 16 with edition level 0, according to the first row of
    // ProductAndEditionLevelFromTheFlags.
    static LegacyKeyDescription Key()
    {
        LegacyKeyDescription k;
        k.serialNumber = "0038-00A1B2-0000C3D4";
        k.licenceInfo = "\xD0\xED\xBF\xC9\xD0\xC5\xCF\xA2";  // 许可信息 in code page 936
        k.supportInfo = "support";
        k.productFlags = 0x18;
        k.editionFlags = 0x40;
        k.expiryYear = 2030;
        k.expiryMonth = 6;
        k.expiryDay = 15;
        return k;
    }

    // Finds the child of key with this id through a one-step id path that ends in 0, and returns
    // its first property's value as text, or "<absent>" when there is no property or it yields no
    // value.
    static std::string Text(TreeNode* key, PropId id)
    {
        TreeProp* prop =
            DT_FindProp(DT_FindNode(key, std::array<PropId, 2>{id, 0}.data()), nullptr, 0);
        char buffer[256] = {};
        return prop && DT_GetValue(prop, buffer, sizeof buffer) ? buffer : "<absent>";
    }
};

TEST_F(LegacyKeyTest, BuildsTheKeyTree)
{
    OwnedTree tree;
    ASSERT_EQ(Read(WriteLegacyKey(Key()), &tree), LegacyReadStatus::Read);
    TreeNode* top = tree.get();
    EXPECT_EQ(DT_GetNodeId(top, nullptr), 0x01080001u);
    TreeNode* key = DT_FirstChild(top, nullptr, 0);
    ASSERT_EQ(DT_GetNodeId(key, nullptr), ID_KEY_ROOT);

    // The five fields, in this order, each carrying its value as its own property.
    const PropId order[] = {0x28100007, 0x2801000D, 0x28010008, 0x28010009, 0x0B010004};
    TreeNode* field = DT_FirstChild(key, nullptr, 0);
    for (PropId id : order) {
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(DT_GetNodeId(field, nullptr), id);
        field = DT_NextSibling(field, nullptr);
    }
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(Text(key, 0x28100007), "0038-00A1B2-0000C3D4");
    EXPECT_EQ(Text(key, 0x2801000D), "QVR Key v1.0");
    EXPECT_EQ(Text(key, 0x28010008), Key().licenceInfo);  // code page 936, as in the file
    EXPECT_EQ(Text(key, 0x28010009), "support");
    // The expiry is 8 bytes: 2030 as the little-endian pair 0xEE 0x07, then month 6, then day 15
    // in byte 6.
    uint8_t date[8];
    ASSERT_EQ(DT_GetValue(DT_FindProp(DT_FindNode(key, std::array<PropId, 2>{0x0B010004, 0}.data()),
                              nullptr, 0),
                  date, 8),
        8u);
    const uint8_t expected[8] = {0xEE, 0x07, 6, 0, 0, 0, 15, 0};  // year, month, 0, day
    EXPECT_EQ(std::memcmp(date, expected, 8), 0);

    // Exactly one product node follows the key root; its id is 0x09080000 plus the product number,
    // here 16.
    TreeNode* product = DT_NextSibling(key, nullptr);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(DT_GetNodeId(product, nullptr), 0x09080000u + 16);
    EXPECT_EQ(DT_NextSibling(product, nullptr), nullptr);
}

TEST_F(LegacyKeyTest, ProductAndEditionLevelFromTheFlags)
{
    struct Case {
        uint32_t f1, f2;
        uint32_t product;
        uint32_t level;
    };
    // Each row gives the two flag words, the expected product number and the expected edition
    // level; product 0 means no product node at all.
    const Case cases[] = {
        {0x18, 0x40, 16, 0},  // bits 3 and 4 with F2 bit 6: the first test wins
        {0x10, 0x40, 17, 0},
        {0x01, 0x00, 18, 0},
        {0x02, 0x00, 19, 0},  // never 20
        {0x08, 0x00, 21, 0},
        {0x10, 0x00, 22, 0},
        {0x40, 0x00, 33, 0},
        {0x20, 0x00, 35, 0},
        {0x03, 0x01, 18, 10},
        {0x02, 0x06, 19, 20},
        {0x02, 0x31, 19, 30},  // the last test that holds wins
        {0x02, 0x07, 19, 20},
        {0x80, 0x31, 0, 0},  // no product
        {0x00, 0x00, 0, 0},
    };
    for (const Case& c : cases) {
        LegacyKeyDescription k = Key();
        k.productFlags = c.f1;
        k.editionFlags = c.f2;
        OwnedTree tree;
        ASSERT_EQ(Read(WriteLegacyKey(k), &tree), LegacyReadStatus::Read);
        TreeNode* product = DT_NextSibling(DT_FirstChild(tree.get(), nullptr, 0), nullptr);
        if (c.product == 0) {
            EXPECT_EQ(product, nullptr) << std::hex << c.f1;
            continue;
        }
        ASSERT_NE(product, nullptr) << std::hex << c.f1 << " " << c.f2;
        EXPECT_EQ(DT_GetNodeId(product, nullptr), 0x09080000u + c.product) << std::hex << c.f1;
        // 99 is a level no case expects, so a read that writes nothing fails the check.
        uint32_t level = 99;
        DT_GetValue(DT_FindProp(product, nullptr, 0), &level, 4);
        EXPECT_EQ(level, c.level) << std::hex << c.f1 << " " << c.f2;
    }
}

TEST_F(LegacyKeyTest, NotRecognisedWithoutMagicOrWithAnUnpackedLengthOutOfRange)
{
    const Bytes good = WriteLegacyKey(Key());
    Bytes wrongMagic = good, tooSmall = good, tooLarge = good;
    // A changed magic byte, an unpacked length of 90 or 5120, or a header cut to 49 bytes must
    // make the file unrecognised rather than damaged.
    wrongMagic[LEGACY_MAGIC_AT + 3] = '9';
    StoreLe32(tooSmall, LEGACY_UNPACKED_LENGTH_AT, 90);
    StoreLe32(tooLarge, LEGACY_UNPACKED_LENGTH_AT, 5120);
    const Bytes cutHeader(good.begin(), good.begin() + 49);
    for (const Bytes& file : {wrongMagic, tooSmall, tooLarge, cutHeader}) {
        OwnedTree tree;
        EXPECT_EQ(Read(file, &tree), LegacyReadStatus::NotRecognised);
        // NotRecognised leaves no tree behind.
        EXPECT_EQ(tree, nullptr);
    }
}

TEST_F(LegacyKeyTest, DamageIsReportedWithItsCause)
{
    const Bytes good = WriteLegacyKey(Key());
    const Bytes payload = LegacyPayload(Key());
    // The stored checksum is read from the unchanged file, so the expected message names the value
    // the reader computes over the intact data.
    const uint32_t stored = LoadLe32(good, LEGACY_CHECKSUM_AT);

    Bytes checksum = good;
    // Flipping the lowest bit makes the stored checksum disagree with the computed one.
    StoreLe32(checksum, LEGACY_CHECKSUM_AT, stored ^ 1);
    Bytes packedLength = good;
    StoreLe32(packedLength, LEGACY_PACKED_LENGTH_AT, 0x7FFFFFFF);
    Bytes truncated(good.begin(), good.end() - 1);
    Bytes unpackedLength = good;  // says one byte more than the block yields
    // One byte more than the block unpacks to; the message must name the real size,
    // payload.size().
    StoreLe32(unpackedLength, LEGACY_UNPACKED_LENGTH_AT, static_cast<uint32_t>(payload.size() + 1));
    Bytes offsetOutside = payload;
    // An offset equal to the payload size points just past its end.
    StoreLe32(offsetOutside, LEGACY_LICENCE_OFFSET_AT, static_cast<uint32_t>(payload.size()));
    Bytes unterminated = payload;
    unterminated.resize(unterminated.size() - 1);  // drops the support text's zero

    char computed[32];
    std::snprintf(computed, sizeof computed, "computed 0x%08X", stored);
    struct Case {
        const char* name;
        Bytes file;
        std::string cause;
    };
    const Case cases[] = {
        {"checksum", checksum, computed},
        {"packed length beyond the file", packedLength, "packed length 2147483647 exceeds"},
        {"file shorter than the packed length", truncated, "exceeds"},
        {"unpacked length", unpackedLength,
            "unpacked " + std::to_string(payload.size()) + " bytes"},
        {"text offset outside", LegacyContainer(offsetOutside), "licence information text offset"},
        {"text without zero", LegacyContainer(unterminated), "support information text at offset"},
    };
    for (const Case& c : cases) {
        OwnedTree tree;
        std::string why;
        EXPECT_EQ(Read(c.file, &tree, &why), LegacyReadStatus::Damaged) << c.name;
        EXPECT_EQ(tree, nullptr) << c.name;
        // Only a fragment of the cause is matched, so the wording around it is free to change.
        EXPECT_NE(why.find(c.cause), std::string::npos) << c.name << ": " << why;
    }
}

}  // namespace
