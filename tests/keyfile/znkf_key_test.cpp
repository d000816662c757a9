// "ZNKF" files: header, every tag, unknown records, limits in reverse, and lengths that the file
// cannot hold.
#include <gtest/gtest.h>

#include "key_fixture.h"
#include "keyfile/key_file.h"
#include "support/znkf_writer.h"

namespace {

class ZnkfKeyTest : public KeyFileTest {
protected:
    // Writes the writer's bytes to key.key and reads them back; why is passed through and may be
    // null.
    std::optional<ZnkfKeyRecord> Read(const ZnkfWriter& w, std::string* why = nullptr)
    {
        return ReadZnkfKey(Write("key.key", w.bytes()).c_str(), why);
    }
    // Every header field gets a distinct value, and version and daysOfUse are negative, so a
    // swapped field or a lost sign shows up.
    static ZnkfHeaderDescription Header()
    {
        ZnkfHeaderDescription h;
        h.version = -2;
        h.created = 1100000000;
        h.serial[0] = 0x38;
        h.serial[1] = 0xA1B2C3;
        h.serial[2] = 0xDEADBEEF;
        h.applicationId = 1000;
        h.productId = 77;
        h.licenceType = 3;
        h.daysOfUse = -5;
        h.expires = 1200000000;
        h.support = 1;
        h.personal = 0;
        h.category = 2;
        h.parentNumber = 9;
        h.requestGuid = "{11111111-2222-3333-4444-555555555555}";
        return h;
    }
};

TEST_F(ZnkfKeyTest, ReadsHeaderAndEveryTag)
{
    ZnkfWriter w(Header());
    // One table of tag and pointer-to-member drives both the writing and the checking, so each tag
    // is tied to the field it must fill.
    const std::pair<uint16_t, std::u16string ZnkfKeyRecord::*> texts[] = {
        {ZNKF_LICENCE_INFO, &ZnkfKeyRecord::licenceInfo},
        {ZNKF_SUPPORT_INFO, &ZnkfKeyRecord::supportInfo},
        {ZNKF_APPLICATION_NAME, &ZnkfKeyRecord::applicationName},
        {ZNKF_PRODUCT_VERSION, &ZnkfKeyRecord::productVersion},
        {ZNKF_CUSTOMER_NAME, &ZnkfKeyRecord::customerName},
        {ZNKF_CUSTOMER_COMPANY, &ZnkfKeyRecord::customerCompany},
        {ZNKF_CUSTOMER_ADDRESS, &ZnkfKeyRecord::customerAddress},
        {ZNKF_CUSTOMER_EMAIL, &ZnkfKeyRecord::customerEmail},
        {ZNKF_CUSTOMER_PHONE, &ZnkfKeyRecord::customerPhone},
        {ZNKF_CUSTOMER_WEB_SITE, &ZnkfKeyRecord::customerWebSite},
        {ZNKF_CUSTOMER_FAX, &ZnkfKeyRecord::customerFax},
        {ZNKF_CUSTOMER_CITY, &ZnkfKeyRecord::customerCity},
        {ZNKF_CUSTOMER_COUNTRY, &ZnkfKeyRecord::customerCountry},
        {ZNKF_PARTNER_NAME, &ZnkfKeyRecord::partnerName},
        {ZNKF_RESELLER, &ZnkfKeyRecord::reseller},
    };
    for (const auto& [tag, field] : texts)
        w.Text(tag, "文本 " + std::to_string(tag));
    w.Number(ZNKF_PURCHASE_FORM, 4)
        .Number(ZNKF_SALES_CHANNEL, 5)
        .Number(ZNKF_PARTNER_ID, 0x1234)
        .End();

    const auto key = Read(w);
    ASSERT_TRUE(key);
    EXPECT_EQ(std::string(key->magic.begin(), key->magic.end()), "ZNKF");
    EXPECT_EQ(key->version, -2);
    EXPECT_EQ(key->created, 1100000000u);
    EXPECT_EQ(key->serial, (std::array<uint32_t, 3>{0x38, 0xA1B2C3, 0xDEADBEEF}));
    EXPECT_EQ(key->applicationId, 1000u);
    EXPECT_EQ(key->productId, 77u);
    EXPECT_EQ(key->licenceType, 3u);
    EXPECT_EQ(key->daysOfUse, -5);
    EXPECT_EQ(key->expires, 1200000000u);
    EXPECT_EQ(key->support, 1u);
    EXPECT_EQ(key->personal, 0u);
    EXPECT_EQ(key->category, 2u);
    EXPECT_EQ(key->parentNumber, 9u);
    EXPECT_EQ(key->requestGuid, "{11111111-2222-3333-4444-555555555555}");
    for (const auto& [tag, field] : texts) {
        const std::string number = std::to_string(tag);
        // The digits are ASCII, so widening them one char at a time gives their UTF-16 form.
        EXPECT_EQ((*key).*field, u"文本 " + std::u16string(number.begin(), number.end())) << tag;
    }
    EXPECT_EQ(key->purchaseForm, 4u);
    EXPECT_EQ(key->salesChannel, 5u);
    EXPECT_EQ(key->partnerId, 0x1234u);
}

TEST_F(ZnkfKeyTest, LimitsAreListedInReverseOrder)
{
    // Written as codes 1, 2, 3, the limits are expected back as 3, 2, 1; the negative amount -20
    // checks that amounts are signed.
    const auto key = Read(ZnkfWriter(Header()).Limit(1, 10).Limit(2, -20).Limit(3, 30).End());
    ASSERT_TRUE(key);
    ASSERT_EQ(key->limits.size(), 3u);
    EXPECT_EQ(key->limits[0].code, 3u);
    EXPECT_EQ(key->limits[1].code, 2u);
    EXPECT_EQ(key->limits[1].amount, -20);
    EXPECT_EQ(key->limits[2].code, 1u);
}

TEST_F(ZnkfKeyTest, RecordsThatCarryNoPayload)
{
    // Tag 6 with length field 3 is the value 3 and consumes nothing: the next record header
    // follows at once. A limit takes 8 bytes whatever its length field says. An unknown tag
    // with flag bit 0 has no payload; without it, its length is skipped.
    Bytes limit;
    // The limit payload is two little-endian words: code 7 and amount 70. The record's length
    // field of 1000 is ignored.
    AppendLe32(limit, 7);
    AppendLe32(limit, 70);
    // The reseller text after all the odd records can only be read if each of them consumed
    // exactly the bytes described above.
    const auto key = Read(ZnkfWriter(Header())
                              .Record(0, ZNKF_PURCHASE_FORM, 3)
                              .Record(0, ZNKF_LIMIT, 1000, limit)
                              .Record(1, 0x77, 0x7FFFFFFF)
                              .Record(0, 0x78, 5, Bytes(5, 0xEE))
                              .Record(1, 0x79, 0xFFFFFFFF)
                              .Text(ZNKF_RESELLER, "R")
                              .End());
    ASSERT_TRUE(key);
    EXPECT_EQ(key->purchaseForm, 3u);
    ASSERT_EQ(key->limits.size(), 1u);
    EXPECT_EQ(key->limits[0].amount, 70);
    EXPECT_EQ(key->reseller, u"R");
}

TEST_F(ZnkfKeyTest, TextsKeepTheLaterOneAndEndAtAZeroUnit)
{
    // "ab" is 4 bytes in UTF-16LE; the extra 'c' makes 5, and the lone fifth byte is read as a
    // unit of its own, giving "abc".
    Bytes odd = Utf16LeBytes("ab");
    odd.push_back('c');  // an odd last byte becomes a unit of its own
    // The text runs "before", a zero unit and then "after"; only "before" is kept.
    Bytes embedded = Utf16LeBytes("before");
    AppendLe16(embedded, 0);
    const Bytes after = Utf16LeBytes("after");
    embedded.insert(embedded.end(), after.begin(), after.end());
    const auto key =
        Read(ZnkfWriter(Header())
                 .Text(ZNKF_CUSTOMER_NAME, "first")
                 .Text(ZNKF_CUSTOMER_NAME, "王小明")
                 .Record(0, ZNKF_CUSTOMER_CITY, static_cast<uint32_t>(odd.size()), odd)
                 .Record(0, ZNKF_CUSTOMER_FAX, static_cast<uint32_t>(embedded.size()), embedded)
                 .Record(0, ZNKF_CUSTOMER_EMAIL, 0)
                 .End());
    ASSERT_TRUE(key);
    EXPECT_EQ(key->customerName, u"王小明");
    EXPECT_EQ(key->customerCity, u"abc");
    EXPECT_EQ(key->customerFax, u"before");
    EXPECT_EQ(key->customerEmail, u"");
}

TEST_F(ZnkfKeyTest, LengthsTheFileCannotHoldMeanNotAZnkfKey)
{
    // bytes() without End() leaves the file without its end record.
    Bytes cutHeader = ZnkfWriter(Header()).Text(ZNKF_RESELLER, "R").bytes();
    cutHeader.insert(cutHeader.end(), {0xFF, 0xFF, 0});  // 3 of the 8 bytes of a record header
    struct Case {
        const char* name;
        Bytes bytes;
        const char* cause;
    };
    // 0x7FFFFFF0 is 2147483632 and 0x80000000 is 2147483648; each length is far beyond the few
    // bytes that follow, and the reason quotes it in decimal.
    const Case cases[] = {
        {"text beyond the end",
            ZnkfWriter(Header()).Record(0, ZNKF_LICENCE_INFO, 0x7FFFFFF0, Bytes(4)).End().bytes(),
            "text length 2147483632 exceeds"},
        {"skip of 2^31", ZnkfWriter(Header()).Record(0, 0x50, 0x80000000u).End().bytes(),
            "cannot skip 2147483648"},
        {"skip beyond the end", ZnkfWriter(Header()).Record(0, 0x50, 100, Bytes(10)).End().bytes(),
            "cannot skip 100"},
        {"limit cut short", ZnkfWriter(Header()).Record(0, ZNKF_LIMIT, 8, Bytes(4)).bytes(),
            "limit entry cut short"},
        {"no end record", ZnkfWriter(Header()).Text(ZNKF_RESELLER, "R").bytes(),
            "before its end record"},
        {"record header cut short", cutHeader, "before its end record"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(ReadZnkfKey(Write("bad.key", c.bytes).c_str(), &why)) << c.name;
        EXPECT_NE(why.find(c.cause), std::string::npos) << c.name << ": " << why;
    }
}

TEST_F(ZnkfKeyTest, OtherFilesAreSimplyNotRecognised)
{
    std::string why;
    // "ZNKG" is not the magic, and a missing file cannot be read at all: both leave why empty. A
    // correct magic with one header byte after it is a cut-short header and says so.
    EXPECT_FALSE(ReadZnkfKey(Write("a.key", Bytes{'Z', 'N', 'K', 'G', 0, 0, 0, 0}).c_str(), &why));
    EXPECT_EQ(why, "");
    EXPECT_FALSE(ReadZnkfKey((folder_ / "missing.key").c_str(), &why));
    EXPECT_EQ(why, "");
    EXPECT_FALSE(ReadZnkfKey(Write("short.key", Bytes{'Z', 'N', 'K', 'F', 1}).c_str(), &why));
    EXPECT_NE(why.find("header cut short"), std::string::npos);
}

}  // namespace
