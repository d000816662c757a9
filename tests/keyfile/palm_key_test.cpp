// Palm key databases: recognised by exact size, numbers big-endian, texts cut at their field.
#include <gtest/gtest.h>

#include "key_fixture.h"
#include "keyfile/key_file.h"
#include "support/palm_writer.h"

namespace {

class PalmKeyTest : public KeyFileTest { };

TEST_F(PalmKeyTest, ReadsBothRecordSizes)
{
    for (uint32_t length : {PALM_RECORD_LENGTH, PALM_TAGGED_RECORD_LENGTH}) {
        PalmKeyDescription d;
        d.recordLength = length;
        d.daysOfUse = 0x0102;  // big-endian: both bytes matter
        d.expiry = PalmDateOf(2031, 12, 30);
        d.serialNumber = "0038-00A1B2-0000C3D4";
        d.licenceInfo = "\xD0\xED\xBF\xC9";  // 许可 in code page 936, kept as stored
        const std::string path = Write("key.pdb", WritePalmKey(d));

        const auto key = ReadPalmKey(path.c_str(), length);
        ASSERT_TRUE(key) << length;
        EXPECT_EQ(key->daysOfUse, 0x0102);
        EXPECT_EQ(key->expiry.Year(), 2031);
        EXPECT_EQ(key->expiry.Month(), 12);
        EXPECT_EQ(key->expiry.Day(), 30);
        EXPECT_EQ(key->serialNumber, d.serialNumber);
        EXPECT_EQ(key->licenceInfo, d.licenceInfo);
        // The other size does not match the same file.
        const uint32_t other =
            length == PALM_RECORD_LENGTH ? PALM_TAGGED_RECORD_LENGTH : PALM_RECORD_LENGTH;
        EXPECT_FALSE(ReadPalmKey(path.c_str(), other));
    }
}

TEST_F(PalmKeyTest, TextWithoutZeroEndsAtItsField)
{
    PalmKeyDescription d;
    d.serialNumber = std::string(200, 'S');  // fills its 128 bytes, no zero
    d.licenceInfo = "L";
    const auto key = ReadPalmKey(Write("full.pdb", WritePalmKey(d)).c_str(), PALM_RECORD_LENGTH);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->serialNumber, std::string(128, 'S'));
    EXPECT_EQ(key->licenceInfo, "L");
}

TEST_F(PalmKeyTest, OnlyTheExactSizeIsAccepted)
{
    for (size_t size : {0, 88, 415, 417, 421, 423, 4096}) {
        const std::string path = Write("sized.pdb", Bytes(size, 0x41));
        EXPECT_FALSE(ReadPalmKey(path.c_str(), PALM_RECORD_LENGTH)) << size;
        EXPECT_FALSE(ReadPalmKey(path.c_str(), PALM_TAGGED_RECORD_LENGTH)) << size;
    }
    EXPECT_FALSE(ReadPalmKey(Write("x.pdb", Bytes(416)).c_str(), 100));  // not a Palm record length
}

}  // namespace
