// The sample set: one key of every container kind, a full tree key that uses every field of the
// key tree, a damaged key, and a card template with all its sections. Names and texts are
// invented. 8-bit texts are stored in code page 936 and "ZNKF" texts in UTF-16, as the systems
// that wrote such files stored them.
#include "sample_set.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/cp936_text.h"
#include "support/legacy_writer.h"
#include "support/palm_writer.h"
#include "support/tree_stream_writer.h"
#include "support/wrapped_file_writer.h"
#include "support/znkf_writer.h"

namespace {

// Invented customer and partner.
constexpr const char* kCompany = "青石科技有限公司";
constexpr const char* kCustomerName = "张明远";
constexpr const char* kCountry = "中国";
constexpr const char* kCity = "青石市";
constexpr const char* kAddress = "湖滨路 18 号";
constexpr const char* kPhone = "+86 555 0100 2000";
constexpr const char* kFax = "+86 555 0100 2001";
constexpr const char* kEmail = "it@qingshi.example";
constexpr const char* kWebSite = "www.qingshi.example";
constexpr const char* kReseller = "蓝桥软件经销部";
constexpr const char* kPartnerName = "星河网络服务";
constexpr const char* kLicenceInfo = "本密钥授权在 50 台计算机上使用 Tavrix 防病毒软件。";
constexpr const char* kSupportInfo = "技术支持：support@tavrix.example，电话 555-0199。";

void Save(const std::filesystem::path& folder, const char* name, const Bytes& bytes)
{
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error(std::string("cannot write ") + name);
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// PT_DATETIME: year, month, day of the week (unused), day, as 16-bit little-endian numbers.
StreamValue Date(uint16_t year, uint16_t month, uint16_t day)
{
    Bytes date;
    for (uint16_t v : {year, month, uint16_t{0}, day})
        AppendLe16(date, v);
    return StreamValue::Block(date);
}

TreeStreamNode Field(PropId id, StreamValue value) { return TreeStreamNode(id, std::move(value)); }
TreeStreamNode Cp936Field(PropId id, const char* utf8) { return Field(id, Utf8ToCp936(utf8)); }

// The terms of the full tree key that a renewal changes.
struct FullTreeTerms {
    uint16_t createdYear = 2025;
    uint16_t expiryYear = 2026;
    uint32_t licences = 50;
    const char* licenceInfo = kLicenceInfo;
    const char* requestGuid = "{6F1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8}";
    const char* parentGuid = "{0B9C8D7E-6F50-4142-A3B4-C5D6E7F80912}";
    uint32_t category = 1;  // new
    uint32_t nodes = 50;
    // Application code and edition level of each product.
    std::vector<std::pair<uint32_t, uint32_t>> products = {{16, 10}, {33, 20}, {40, 30}};
};

// Every field of the key tree, a customer with all nine details, three limits and three
// products of different edition levels.
Bytes FullTreeStream(const FullTreeTerms& terms = {})
{
    TreeStreamNode customer(0x01010016);
    const std::pair<PropId, const char*> details[] = {{0x28010001, kCompany},
        {0x28010002, kCustomerName}, {0x28010003, kCountry}, {0x28010004, kCity},
        {0x28010005, kAddress}, {0x28010006, kPhone}, {0x28010007, kFax}, {0x28010008, kEmail},
        {0x28010009, kWebSite}};
    for (const auto& [id, text] : details)
        customer.Child(Cp936Field(id, text));

    TreeStreamNode limits(0x0901001A, 3);
    limits
        .Child(Field(0x09090001, terms.nodes))  // nodes
        .Child(Field(0x09090002, 200))          // mailboxes
        .Child(Field(0x09090004, 1000));        // connections

    TreeStreamNode key(ID_KEY_ROOT);
    key.Child(Cp936Field(0x28010001, "Tavrix 防病毒 企业版 许可密钥"))
        .Child(Field(0x09010002, 3))                               // version
        .Child(Field(0x09010003, 365))                             // days of use
        .Child(Field(0x0B010004, Date(terms.expiryYear, 12, 31)))  // expiry
        .Child(TreeStreamNode(0x01010005))                         // trial key
        .Child(TreeStreamNode(0x01010006))                         // support
        .Child(Field(0x09010007, terms.licences))                  // number of licences
        .Child(Cp936Field(0x28010008, terms.licenceInfo))
        .Child(Cp936Field(0x28010009, kSupportInfo))
        .Child(Field(0x4901000A, StreamValue::Numbers({0x0038, 0x0A1B2C, 0x0000C3D4})))
        .Child(Cp936Field(0x2801000D, "Tavrix 防病毒 企业版"))
        .Child(Field(0x0901000E, 1000))                            // application id
        .Child(Field(0x0B01000F, Date(terms.createdYear, 12, 1)))  // creation
        .Child(Cp936Field(0x28010015, kReseller))
        .Child(customer)
        .Child(Field(0x28010017, terms.requestGuid))
        .Child(Field(0x28010018, terms.parentGuid))
        .Child(Field(0x09010019, 1))  // licence type: commercial
        .Child(limits)
        .Child(Field(0x0901001B, 77))  // product id
        .Child(Field(0x2801001C, "5.0.2"))
        .Child(Field(0x0901001D, 3))       // purchase form: enterprise
        .Child(Field(0x0901001E, 2))       // sales channel: distribution
        .Child(Field(0x0901001F, 0x1234))  // partner id
        .Child(Cp936Field(0x28010020, kPartnerName))
        .Child(Field(0x09010021, 4711))             // parent number
        .Child(Field(0x09010022, terms.category));  // category

    TreeStreamNode top(0x01080001);
    top.Child(key);
    for (const auto& [code, level] : terms.products)
        top.Child(Field(0x09080000 + code, level));
    return WriteTreeStream(top, TreeStreamLayout{1020, 1, 0xADAD});
}

// The full tree key a year on: a renewal for twice the computers, one product raised to the full
// edition and one added; a new request, whose parent is the first key's request.
Bytes RenewalTreeStream()
{
    FullTreeTerms terms;
    terms.createdYear = 2026;
    terms.expiryYear = 2027;
    terms.licences = 100;
    terms.licenceInfo = "本密钥授权在 100 台计算机上使用 Tavrix 防病毒软件。";
    terms.parentGuid = terms.requestGuid;
    terms.requestGuid = "{A7E3C1D2-5B4F-4E60-9A81-2C3D4E5F6071}";
    terms.category = 2;  // extended
    terms.nodes = 100;
    terms.products = {{16, 10}, {33, 30}, {39, 30}, {40, 30}};
    return FullTreeStream(terms);
}

// An old tree key: the serial number as a text and an expiry of zeros.
Bytes OldSerialTreeStream()
{
    TreeStreamNode key(ID_KEY_ROOT);
    key.Child(Field(0x28100007, "0031-000ABC-00001234"))
        .Child(Field(0x0B010004, Date(0, 0, 0)))
        .Child(Cp936Field(0x2801000D, "Tavrix 文件扫描器"));
    TreeStreamNode top(0x01080001);
    top.Child(key).Child(Field(0x09080000 + 18, 20));
    return WriteTreeStream(top, TreeStreamLayout{64, 1, 0xADAD});
}

LegacyKeyDescription LegacySample()
{
    LegacyKeyDescription k;
    k.serialNumber = "0019-00D2E3-000004F5";
    k.licenceInfo = Utf8ToCp936("旧版密钥：授权 5 台工作站使用。");
    k.supportInfo = Utf8ToCp936("支持服务至 2004 年底。");
    k.productFlags = 0x02;  // product 19
    k.editionFlags = 0x31;  // level 30
    k.expiryYear = 2004;
    k.expiryMonth = 12;
    k.expiryDay = 31;
    return k;
}

Bytes ZnkfSample()
{
    ZnkfHeaderDescription h;
    h.version = 2;
    h.created = 1104537600;  // 2005-01-01
    h.serial[0] = 0x0042;
    h.serial[1] = 0x00BEEF;
    h.serial[2] = 0x00001A2B;
    h.applicationId = 1000;
    h.productId = 12;
    h.licenceType = 3;  // trial
    h.daysOfUse = 30;
    h.expires = 1107129600;  // 2005-01-31
    h.support = 1;
    h.personal = 1;
    h.category = 2;
    h.parentNumber = 0;
    h.requestGuid = "{3C2B1A09-8F7E-4D6C-9B5A-4F3E2D1C0B0A}";
    ZnkfWriter w(h);
    w.Text(ZNKF_LICENCE_INFO, "掌上设备试用许可，30 天。")
        .Text(ZNKF_SUPPORT_INFO, "support@tavrix.example")
        .Text(ZNKF_APPLICATION_NAME, "Tavrix 掌上防病毒")
        .Text(ZNKF_PRODUCT_VERSION, "2.1")
        .Number(ZNKF_PURCHASE_FORM, 1)
        .Number(ZNKF_SALES_CHANNEL, 6)
        .Text(ZNKF_CUSTOMER_NAME, kCustomerName)
        .Text(ZNKF_CUSTOMER_COMPANY, kCompany)
        .Text(ZNKF_CUSTOMER_ADDRESS, kAddress)
        .Text(ZNKF_CUSTOMER_EMAIL, kEmail)
        .Text(ZNKF_CUSTOMER_PHONE, kPhone)
        .Text(ZNKF_CUSTOMER_WEB_SITE, kWebSite)
        .Text(ZNKF_CUSTOMER_FAX, kFax)
        .Text(ZNKF_CUSTOMER_CITY, kCity)
        .Text(ZNKF_CUSTOMER_COUNTRY, kCountry)
        .Number(ZNKF_PARTNER_ID, 0x0456)
        .Text(ZNKF_PARTNER_NAME, kPartnerName)
        .Text(ZNKF_RESELLER, kReseller)
        .Record(0, 0x0100, 4, Text("skip"))  // a record of a later format version
        .Record(1, 0x0101, 0x7FFFFFFF)       // one without payload
        .Limit(1, 1)
        .Limit(6, 500)
        .Limit(3, 10)
        .End();
    return w.bytes();
}

Bytes PalmSample(uint32_t recordLength, const char* serial, const char* licence)
{
    PalmKeyDescription d;
    d.recordLength = recordLength;
    d.daysOfUse = 90;
    d.expiry = PalmDateOf(2006, 3, 5);
    d.serialNumber = serial;
    d.licenceInfo = Utf8ToCp936(licence);
    return WritePalmKey(d);
}

// A wrapped tree file without layers whose tree stream has one changed byte in its first block.
Bytes DamagedCheckWordSample()
{
    Bytes file = WriteWrappedFile(WrappedFile(), OldSerialTreeStream());
    const size_t stream = 6 + (file[4] | file[5] << 8) + 6;
    file[stream + 30] ^= 0x20;
    return file;
}

Bytes DamagedChecksumSample()
{
    Bytes file = WriteLegacyKey(LegacySample());
    StoreLe32(file, LEGACY_CHECKSUM_AT, LoadLe32(file, LEGACY_CHECKSUM_AT) ^ 0x00010000);
    return file;
}

// Card template: the 22 fields at their usual places, in the layout's fonts and alignments.
Bytes CardTemplate()
{
    struct Rect {
        int left, top, right, bottom;
    };
    // The customer's column reaches 19000 so that a phone and a fax number fit on one line.
    const Rect fields[22] = {{3500, 3700, 17000, 4200}, {3500, 4600, 17000, 5100},
        {7500, 6400, 8600, 6900}, {3400, 17200, 10100, 17700}, {3400, 17900, 10100, 18400},
        {3400, 18500, 10100, 19000}, {3400, 19200, 10100, 19700}, {11900, 17200, 19000, 17700},
        {11900, 17900, 19000, 18400}, {11900, 18500, 19000, 19000}, {11900, 19200, 19000, 19700},
        {5800, 23200, 17000, 23700}, {5600, 23900, 10100, 24400}, {5600, 24700, 10100, 25200},
        {5600, 25500, 10100, 26000}, {5600, 26300, 10100, 26800}, {5600, 27100, 10100, 27600},
        {11800, 23900, 19000, 24400}, {11800, 24700, 19000, 25200}, {11800, 25500, 19000, 26000},
        {11800, 26300, 19000, 26800}, {11800, 27100, 19000, 27600}};
    std::string ini = "; Tavrix registration card layout. Positions in 1/100 mm from the printable "
                      "area's corner.\r\n"
                      "[常规]\r\n"
                      "OffsetX=0\r\n"
                      "OffsetY=0\r\n"
                      "Address=123\r\n"
                      "LicenseOwner=\"未登记的用户\"\r\n"
                      "RememberSeller=1\r\n"
                      "\r\n"
                      "[Period]\r\n"
                      "30=一个月\r\n"
                      "90=三个月\r\n"
                      "365=一年\r\n"
                      "730=两年\r\n";
    for (int i = 0; i < 22; ++i) {
        const Rect& r = fields[i];
        const int n = i + 1;
        ini += "\r\n[Field" + std::to_string(n) + "]\r\n";
        ini += "Left=" + std::to_string(r.left) + "\r\nTop=" + std::to_string(r.top) +
            "\r\nRight=" + std::to_string(r.right) + "\r\nBottom=" + std::to_string(r.bottom) +
            "\r\n";
        ini += n == 1 || n == 12 ? "FontName=SimHei\r\nFontHeight=450\r\nFontAttrBold=1\r\n"
                                 : "FontName=Arial\r\nFontHeight=400\r\n";
        if (n == 3 || n == 13)
            ini += "AlignHoriz=1\r\n";
        if (n == 9 || n == 20)
            ini += "MultiLine=1\r\nWordBreak=1\r\n";
    }
    ini += "\r\n[BarCode]\r\nLeft=4000\r\nTop=28000\r\nRight=12000\r\nBottom=28700\r\n";
    return Text(Utf8ToCp936(ini));
}

}  // namespace

const std::vector<SampleFile>& SampleFiles()
{
    static const std::vector<SampleFile> files = {
        {"full-tree.key", "TreeFile", nullptr},
        {"full-tree-renewal.key", "TreeFile", nullptr},
        {"tree-old-serial.key", "TreeFile", nullptr},
        {"legacy.key", "LegacyFile", nullptr},
        {"znkf.key", "ZnkfFile", nullptr},
        {"palm-328.pdb", "PalmRecord", nullptr},
        {"palm-334.pdb", "PalmTaggedRecord", nullptr},
        {"damaged-checksum.key", nullptr, "legacy checksum mismatch"},
        {"damaged-check-word.key", nullptr, "tree stream"},
        {"Clavora.cdl", nullptr, nullptr},
    };
    return files;
}

void WriteSampleSet(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    WrappedFile allLayers;
    allLayers.label = "Tavrix key";
    allLayers.layers = {WrapLz(), WrapChecked(1024), WrapScramble()};
    WrappedFile noLayers;
    noLayers.innerId = 3;
    Save(folder, "full-tree.key", WriteWrappedFile(allLayers, FullTreeStream()));
    Save(folder, "full-tree-renewal.key", WriteWrappedFile(allLayers, RenewalTreeStream()));
    Save(folder, "tree-old-serial.key", WriteWrappedFile(noLayers, OldSerialTreeStream()));
    Save(folder, "legacy.key", WriteLegacyKey(LegacySample()));
    Save(folder, "znkf.key", ZnkfSample());
    Save(folder, "palm-328.pdb", PalmSample(328, "0027-0003E8-00000457", "Palm 版试用密钥"));
    Save(folder, "palm-334.pdb", PalmSample(334, "0028-0003E9-00000458", "TXPalm 版许可密钥"));
    Save(folder, "damaged-checksum.key", DamagedChecksumSample());
    Save(folder, "damaged-check-word.key", DamagedCheckWordSample());
    Save(folder, "Clavora.cdl", CardTemplate());
}
