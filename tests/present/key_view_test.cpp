// Presenting keys: the grid rows, lists and panes that each container kind fills, the rows'
// addressing rules, and PresentKeyFile's handling of missing and refused files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "platform/profile.h"
#include "present/code_tables.h"
#include "present/key_grid.h"
#include "present/key_rows.h"
#include "present/key_schema.h"
#include "present/key_view.h"
#include "support/legacy_writer.h"
#include "support/palm_writer.h"
#include "support/tree_stream_writer.h"
#include "support/znkf_writer.h"

namespace {

using RowTexts = std::map<int, std::string>;

// The texts of every value row that is not empty, by caption id.
RowTexts ShownRows(const KeyView& view)
{
    RowTexts shown;
    // Row indices run in step with caption ids from ROW_GENERAL, so this walks every row of the
    // grid; heading rows read back as empty through GetRowValue and so never appear in the result.
    for (int id = ROW_GENERAL; id < ROW_GENERAL + view.grid.RowTotal(); ++id)
        if (!GetRowValue(view.grid, id).empty())
            shown[id] = GetRowValue(view.grid, id);
    return shown;
}

// Lays a date out the way DecodeTreeDate reads it: the year little-endian in bytes 0 and 1 (2004
// gives 0xD4, 0x07), the month in byte 2 and the day in byte 6, with the weekday byte 4 left at
// zero.
Bytes DateBytes(uint16_t year, uint16_t month, uint16_t day)
{
    return {uint8_t(year), uint8_t(year >> 8), uint8_t(month), 0, 0, 0, uint8_t(day), 0};
}

class KeyViewTest : public ::testing::Test {
protected:
    // The tree allocator must be set before ShowTree builds or deserializes any node, and each
    // test starts from a grid built without a card template.
    void SetUp() override
    {
        ASSERT_TRUE(DT_SetAllocator(std::malloc, std::free));
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep concurrent runs and separate tests out of each other's
        // files; TearDown removes the whole folder.
        folder_ = std::filesystem::temp_directory_path() /
            ("clavora-present-" + std::to_string(getpid()) + "-" + info->name());
        std::filesystem::create_directories(folder_);
        SetUpView(false);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Rebuilds the grid, so a test that needs the template-only rows calls this again with true;
    // rememberSeller changes the reseller caption.
    void SetUpView(bool cardTemplatePresent, int rememberSeller = 0)
    {
        view_.cardTemplatePresent = cardTemplatePresent;
        ASSERT_TRUE(SetUpKeyGrid(view_.grid, cardTemplatePresent, rememberSeller));
    }
    // Writes the bytes unchanged in binary mode and returns the full path for PresentKeyFile.
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // A tree key as the tree stream reader builds it, filled into the view.
    void ShowTree(const TreeStreamNode& top, const Profile* cardTemplate = nullptr)
    {
        // Round-trips the node through the tree stream writer and DT_Deserialize, so the view is
        // filled from the same kind of tree the file reader produces; the returned tree is owned
        // by the key.
        Bytes stream = WriteTreeStream(top);
        uint32_t consumed = 0;
        LoadedKey key;
        key.kind = KeyContainerKind::TreeFile;
        key.content =
            OwnedTree(DT_Deserialize(nullptr, stream.data(), uint32_t(stream.size()), &consumed));
        ASSERT_NE(key.Tree(), nullptr);
        // The second member of the context is the temporary-copy path, which is left empty here.
        FillKeyView(view_, key, PresentContext{cardTemplate, {}});
    }

    std::filesystem::path folder_;
    KeyView view_;
};

// Without a template the grid has 39 rows, and row 0 is a heading whose text sits in the value
// column, bold and centred, with an empty caption cell.
TEST_F(KeyViewTest, GridHasOneRowPerCaptionAndTheAgreementRowsOnlyWithATemplate)
{
    EXPECT_EQ(view_.grid.RowTotal(), 39);
    EXPECT_EQ(view_.grid.ColumnTotal(), 2);
    EXPECT_EQ(view_.grid.FrozenColumns(), 1);
    EXPECT_EQ(view_.grid.CellText(0, 1), "普通");
    EXPECT_EQ(view_.grid.CellText(0, 0), "");
    EXPECT_EQ(view_.grid.CellText(1, 0), "类型");
    EXPECT_TRUE(view_.grid.CellState(1, 1) & GCS_READONLY);
    EXPECT_EQ(view_.grid.CellFont(0, 1).weight, FW_BOLD);
    EXPECT_EQ(view_.grid.CellFormat(0, 1), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(view_.grid.CellText(ROW_RESELLER - ROW_GENERAL, 0), "转售者");
    // The licence-owner row exists only in the template grid, so here the set is refused and the
    // read gives an empty text.
    EXPECT_FALSE(SetRowValue(view_.grid, ROW_LICENCE_OWNER, "x"));
    EXPECT_EQ(GetRowValue(view_.grid, ROW_LICENCE_OWNER), "");

    KeyView withTemplate;
    // With a template there are three more rows (42), and rememberSeller 1 adds " *" to the
    // reseller caption.
    ASSERT_TRUE(SetUpKeyGrid(withTemplate.grid, true, 1));
    EXPECT_EQ(withTemplate.grid.RowTotal(), 42);
    EXPECT_EQ(
        withTemplate.grid.CellText(ROW_AGREEMENT - ROW_GENERAL, 1), "许可协议(打印一张登记卡)");
    EXPECT_EQ(withTemplate.grid.CellText(ROW_RESELLER - ROW_GENERAL, 0), "转售者 *");
    EXPECT_EQ(withTemplate.grid.CellState(ROW_LICENCE_OWNER - ROW_GENERAL, 1), 0u);  // editable
    EXPECT_EQ(withTemplate.grid.CellState(ROW_SALE_DATE - ROW_GENERAL, 1), 0u);
    EXPECT_TRUE(SetRowValue(withTemplate.grid, ROW_LICENCE_OWNER, "x"));
}

TEST_F(KeyViewTest, RowAddressingSkipsHeadingsAndMissingRows)
{
    // Headings refuse values and read-only changes, and they read back as empty even though their
    // cells hold the heading text.
    for (int heading : {ROW_GENERAL, ROW_LICENCE, ROW_PRODUCT, ROW_PARTNER, ROW_CUSTOMER}) {
        EXPECT_FALSE(SetRowValue(view_.grid, heading, "x")) << heading;
        EXPECT_FALSE(SetRowReadOnly(view_.grid, heading, false)) << heading;
        EXPECT_EQ(GetRowValue(view_.grid, heading), "") << heading;
    }
    EXPECT_EQ(view_.grid.CellText(ROW_CUSTOMER - ROW_GENERAL, 1), "客户");
    // Ids below the first caption, ids past the rows of this 39-row grid, and negative ids find no
    // row.
    for (int missing : {14999, 15039, 15041, -1})
        EXPECT_FALSE(SetRowValue(view_.grid, missing, "x")) << missing;

    EXPECT_TRUE(SetRowValue(view_.grid, ROW_COMPANY, "公司名"));
    EXPECT_EQ(GetRowValue(view_.grid, ROW_COMPANY), "公司名");
    int row = ROW_COMPANY - ROW_GENERAL;
    // Making a row editable clears every state bit on its value cell, including selection and
    // focus, and empties the grid selection.
    view_.grid.SetCellState(row, 1, GCS_READONLY | GCS_SELECTED | GCS_FOCUSED);
    EXPECT_TRUE(SetRowReadOnly(view_.grid, ROW_COMPANY, false));
    EXPECT_EQ(view_.grid.CellState(row, 1), 0u);
    EXPECT_TRUE(view_.grid.Selection().empty());
    // Making a row read-only only adds GCS_READONLY, so a GCS_MODIFIED mark survives.
    view_.grid.SetCellState(row, 1, GCS_MODIFIED);
    EXPECT_TRUE(SetRowReadOnly(view_.grid, ROW_COMPANY, true));
    EXPECT_EQ(view_.grid.CellState(row, 1), GCS_MODIFIED | GCS_READONLY);

    // Clearing touches value rows only; the heading text in the customer row stays.
    ClearRowValues(view_.grid);
    EXPECT_EQ(GetRowValue(view_.grid, ROW_COMPANY), "");
    EXPECT_EQ(view_.grid.CellText(ROW_CUSTOMER - ROW_GENERAL, 1), "客户");
}

TEST_F(KeyViewTest, PalmKeysFillOnlyTypeSerialDaysExpiryAndLicence)
{
    // The record length alone selects the type text: 328 bytes gives Palm and 334 gives TXPalm.
    for (auto [length, type] : {std::pair{328u, "Palm"}, std::pair{334u, "TXPalm"}}) {
        PalmKeyDescription palm;
        palm.recordLength = length;
        palm.daysOfUse = 365;
        palm.expiry = PalmDateOf(2004, 3, 5);
        palm.serialNumber = "0038-000123-0000ABCD";
        palm.licenceInfo = "\xD6\xD0\xCE\xC4 licence";  // code page 936
        PresentResult result = PresentKeyFile(view_, Write("palm.pdb", WritePalmKey(palm)));
        ASSERT_EQ(result.status, PresentStatus::Shown) << result.reason;
        // Palm expiry is shown day.month.year, unlike the slash form used for legacy and tree
        // keys.
        EXPECT_EQ(ShownRows(view_),
            (RowTexts{{ROW_TYPE, type}, {ROW_SERIAL, "0038-000123-0000ABCD"},
                {ROW_DAYS_OF_USE, "365"}, {ROW_EXPIRY, "05.03.2004"}}));
        EXPECT_EQ(view_.licenceInfo, "中文 licence");
        EXPECT_EQ(view_.supportInfo, "");
        EXPECT_TRUE(view_.products.empty());
        EXPECT_TRUE(view_.limits.empty());
    }
}

TEST_F(KeyViewTest, ZnkfKeysFillTheirRowsAndLimitsWithUtf16TextsConverted)
{
    ZnkfHeaderDescription header;
    header.version = 3;
    header.created = 1078444800;  // 2004-03-05 00:00 UTC
    // The three serial numbers are printed as 4, 6 and 8 hex digits: 0x38, 0x123 and 0xABCD become
    // 0038-000123-0000ABCD.
    header.serial[0] = 0x38, header.serial[1] = 0x123, header.serial[2] = 0xABCD;
    header.applicationId = 1000;
    header.productId = 0;
    header.licenceType = 1;
    header.daysOfUse = -1;
    header.expires = 0x80000000u;  // beyond the calendar conversion: no text
    header.support = 1;
    header.personal = 0;
    header.category = 2;
    header.parentNumber = 77;
    header.requestGuid = "{GUID-1}";
    ZnkfWriter writer(header);
    // The company text ends in spaces and CR LF, which the UTF-16 conversion trims away.
    writer.Text(ZNKF_CUSTOMER_NAME, "张三")
        .Text(ZNKF_CUSTOMER_COMPANY, "北京公司  \r\n")
        .Text(ZNKF_APPLICATION_NAME, "扫描器")
        .Number(ZNKF_PURCHASE_FORM, 3)
        .Number(ZNKF_SALES_CHANNEL, 9)
        .Number(ZNKF_PARTNER_ID, 1000)
        .Text(ZNKF_RESELLER, "转售")
        .Text(ZNKF_LICENCE_INFO, "licence")
        .Text(ZNKF_SUPPORT_INFO, "support")
        .Limit(1, 10)
        .Limit(0, 5)
        .Limit(7, -2)
        .End();
    PresentResult result = PresentKeyFile(view_, Write("key.key", writer.bytes()));
    ASSERT_EQ(result.status, PresentStatus::Shown) << result.reason;
    EXPECT_EQ(result.kind, KeyContainerKind::ZnkfFile);
    // Codes go through the code tables (category 2, licence type 1, purchase form 3, channel 9);
    // productId 0 leaves the product-id row empty, application id prints with six hex digits and
    // partner id with four.
    EXPECT_EQ(ShownRows(view_),
        (RowTexts{
            {ROW_TYPE, "PDA"},
            {ROW_DESCRIPTION, "ZNKF"},
            {ROW_VERSION, "3"},
            {ROW_SERIAL, "0038-000123-0000ABCD"},
            {ROW_CREATED, "05.03.2004"},
            {ROW_REQUEST_GUID, "{GUID-1}"},
            {ROW_PARENT_NUMBER, "77"},
            {ROW_CATEGORY, "延长"},
            {ROW_LICENCE_TYPE, "商业"},
            {ROW_PERSONAL, "否"},
            {ROW_DAYS_OF_USE, "-1"},
            {ROW_SUPPORT, "是"},
            {ROW_APPLICATION_ID, "1000 (0003E8h)"},
            {ROW_APPLICATION_NAME, "扫描器"},
            {ROW_PURCHASE_FORM, "企业"},
            {ROW_SALES_CHANNEL, "卡"},
            {ROW_PARTNER_ID, "1000 (03E8h)"},
            {ROW_RESELLER, "转售"},
            {ROW_COMPANY, "北京公司"},
            {ROW_NAME, "张三"},
        }));
    EXPECT_EQ(view_.licenceInfo, "licence");
    EXPECT_EQ(view_.supportInfo, "support");
    // The limits list comes out in the reverse of the written order; limit code 7 lies outside the
    // limit table (0 to 6), so its name is empty.
    EXPECT_EQ(view_.limits,
        (std::vector<ListItem>{{"7", "", "-2"}, {"0", "未知", "5"}, {"1", "节点", "10"}}));
    EXPECT_TRUE(view_.products.empty());
}

TEST_F(KeyViewTest, LegacyKeysAreOldWithOneProductAndNoLimits)
{
    LegacyKeyDescription legacy;
    legacy.serialNumber = "OLD-0001";
    legacy.licenceInfo = "licence";
    legacy.supportInfo = "support";
    // The flag bytes stand for a product number and a level, which the product list shows through
    // ProductName and EditionText.
    legacy.productFlags = 0x02;  // product 19
    legacy.editionFlags = 0x06;  // level 20
    legacy.expiryYear = 2004, legacy.expiryMonth = 3, legacy.expiryDay = 5;
    PresentResult result = PresentKeyFile(view_, Write("old.key", WriteLegacyKey(legacy)));
    ASSERT_EQ(result.status, PresentStatus::Shown) << result.reason;
    EXPECT_EQ(result.kind, KeyContainerKind::LegacyFile);
    // Legacy keys show fixed defaults: licence count 1, no trial, personal or support, and a fixed
    // application name.
    EXPECT_EQ(ShownRows(view_),
        (RowTexts{{ROW_TYPE, "旧的"}, {ROW_SERIAL, "OLD-0001"}, {ROW_TRIAL, "否"},
            {ROW_PERSONAL, "否"}, {ROW_EXPIRY, "2004/3/5"}, {ROW_LICENCE_COUNT, "1"},
            {ROW_SUPPORT, "否"}, {ROW_APPLICATION_NAME, "QVR Key v1.0"}}));
    EXPECT_EQ(view_.products,
        (std::vector<ListItem>{{"19", "Tavrix 扫描器 Windows 95/98 版", "中 - 不含网络功能"}}));
    EXPECT_TRUE(view_.limits.empty());
    EXPECT_EQ(view_.licenceInfo, "licence");
    EXPECT_EQ(view_.supportInfo, "support");
}

// Shortens building a leaf node that holds one value.
TreeStreamNode Field(PropId id, StreamValue value) { return TreeStreamNode(id, std::move(value)); }

TEST_F(KeyViewTest, TreeKeysFillEveryRowOfTheSchema)
{
    // The template grid is needed so the licence-owner row exists to be filled.
    SetUpView(true);
    TreeStreamNode key(ID_KEY_ROOT);
    // KEY_TRIAL is a node with no value; its presence alone turns the trial row to yes.
    key.Child(Field(KEY_DESCRIPTION, "\xC3\xE8\xCA\xF6"))  // 描述 in code page 936
        .Child(Field(KEY_VERSION, 4))
        .Child(Field(KEY_DAYS_OF_USE, 365))
        .Child(Field(KEY_EXPIRY, StreamValue::Block(DateBytes(2005, 12, 31))))
        .Child(TreeStreamNode(KEY_TRIAL))
        .Child(Field(KEY_LICENCE_COUNT, 25))
        .Child(Field(KEY_LICENCE_INFO, "licence"))
        .Child(Field(KEY_SUPPORT_INFO, "support"))
        .Child(Field(KEY_SERIAL, StreamValue::Numbers({0x38, 0x123, 0xABCD})))
        .Child(Field(KEY_APPLICATION_NAME, "App"))
        .Child(Field(KEY_APPLICATION_ID, 4294967295u))
        .Child(Field(KEY_CREATED, StreamValue::Block(DateBytes(2004, 3, 5))))
        .Child(Field(KEY_RESELLER, "Reseller"))
        .Child(TreeStreamNode(ID_CUSTOMER)
                   .Child(Field(CUSTOMER_COMPANY, "\xB1\xB1\xBE\xA9\xB9\xAB\xCB\xBE"))  // 北京公司
                   .Child(Field(CUSTOMER_NAME, "Name"))
                   .Child(Field(CUSTOMER_COUNTRY, "Country"))
                   .Child(Field(CUSTOMER_CITY, "City"))
                   .Child(Field(CUSTOMER_ADDRESS, "Address"))
                   .Child(Field(CUSTOMER_PHONE, "Phone"))
                   .Child(Field(CUSTOMER_FAX, "Fax"))
                   .Child(Field(CUSTOMER_EMAIL, "Mail"))
                   .Child(Field(CUSTOMER_WEB_SITE, "Site")))
        .Child(Field(KEY_REQUEST_GUID, "{REQ}"))
        .Child(Field(KEY_PARENT_GUID, "{PARENT}"))
        .Child(Field(KEY_LICENCE_TYPE, 6))
        .Child(TreeStreamNode(ID_LIMITS, 3)
                   .Child(Field(DT_MakeId(PT_DWORD, 0), 100))
                   .Child(Field(DT_MakeId(PT_DWORD, 7), 4294967295u))
                   .Child(Field(DT_MakeId(PT_DWORD, 2), 50)))
        .Child(Field(KEY_PRODUCT_ID, 1000))
        .Child(Field(KEY_PRODUCT_VERSION, "5.0"))
        .Child(Field(KEY_PURCHASE_FORM, 1))
        .Child(Field(KEY_SALES_CHANNEL, 6))
        .Child(Field(KEY_PARTNER_ID, 1000))
        .Child(Field(KEY_PARTNER_NAME, "Partner"))
        .Child(Field(KEY_PARENT_NUMBER, 4294967295u))
        .Child(Field(KEY_CATEGORY, 4));
    // Siblings of the key node whose ids are offset from 0x09080000 become product list entries:
    // the offset is the product number and the value is the edition.
    TreeStreamNode top(DT_MakeId(PT_VOID, 1));
    top.Child(std::move(key))
        .Child(Field(0x09080000 + 20, 20))
        .Child(Field(0x09080000 + 25, 25))
        .Child(Field(0x09080000 + 79, 30));
    // The template supplies a licence owner, so the test can show that the customer company takes
    // precedence.
    Profile cardTemplate = Profile::Parse("[常规]\nLicenseOwner=Template Owner\n");
    ShowTree(top, &cardTemplate);

    // Licence type 6 lies outside its table (1 to 5), so that row stays empty. Application id
    // 4294967295 is read as signed (-1), while the parent number keeps its unsigned form.
    EXPECT_EQ(ShownRows(view_),
        (RowTexts{
            {ROW_TYPE, "标准"}, {ROW_DESCRIPTION, "描述"}, {ROW_VERSION, "4"},
            {ROW_SERIAL, "0038-000123-0000ABCD"}, {ROW_CREATED, "2004/3/5"},
            {ROW_REQUEST_GUID, "{REQ}"}, {ROW_PARENT_GUID, "{PARENT}"},
            {ROW_PARENT_NUMBER, "4294967295"}, {ROW_CATEGORY, "替换"}, {ROW_TRIAL, "是"},
            {ROW_PERSONAL, "是"}, {ROW_DAYS_OF_USE, "365"}, {ROW_EXPIRY, "2005/12/31"},
            {ROW_LICENCE_COUNT, "25"}, {ROW_SUPPORT, "否"}, {ROW_APPLICATION_ID, "-1 (FFFFFFFFh)"},
            {ROW_APPLICATION_NAME, "App"}, {ROW_PRODUCT_ID, "1000 (0003E8h)"},
            {ROW_PRODUCT_VERSION, "5.0"}, {ROW_PURCHASE_FORM, "最终用户"},
            {ROW_SALES_CHANNEL, "在线"}, {ROW_PARTNER_ID, "1000 (03E8h)"},
            {ROW_PARTNER_NAME, "Partner"}, {ROW_RESELLER, "Reseller"}, {ROW_COMPANY, "北京公司"},
            {ROW_NAME, "Name"}, {ROW_COUNTRY, "Country"}, {ROW_CITY, "City"},
            {ROW_ADDRESS, "Address"}, {ROW_PHONE, "Phone"}, {ROW_FAX, "Fax"}, {ROW_EMAIL, "Mail"},
            {ROW_WEB_SITE, "Site"},
            {ROW_LICENCE_OWNER, "北京公司"},  // the customer wins over the template
        }));
    EXPECT_EQ(view_.licenceInfo, "licence");
    EXPECT_EQ(view_.supportInfo, "support");
    // Edition 20 has a text and 25 does not, so 25 is printed as a number. Product 25 falls back
    // to the new-module name, and 79 has a blank name.
    EXPECT_EQ(view_.products,
        (std::vector<ListItem>{{"20", std::string(ProductName(20)), "中 - 不含网络功能"},
            {"25", "新模块(更新您的程序)", "25"}, {"79", " ", "全功能"}}));
    // Tree limits keep the tree order, unlike the reversed order for ZNKF; the DWORD 4294967295
    // shows as -1.
    EXPECT_EQ(view_.limits,
        (std::vector<ListItem>{{"0", "未知", "100"}, {"7", "", "-1"}, {"2", "信箱", "50"}}));
}

TEST_F(KeyViewTest, TreeKeysWithAnImplausibleExpiryOrTheLegacySerialAreOld)
{
    // An all-zero expiry fails IsPlausibleDate, so it is printed in the numeric form and marks the
    // key as old.
    TreeStreamNode zeroExpiry(DT_MakeId(PT_VOID, 1));
    zeroExpiry.Child(TreeStreamNode(ID_KEY_ROOT)
                         .Child(Field(KEY_EXPIRY, StreamValue::Block(DateBytes(0, 0, 0)))));
    ShowTree(zeroExpiry);
    EXPECT_EQ(GetRowValue(view_.grid, ROW_EXPIRY), "0-0-0");
    EXPECT_EQ(GetRowValue(view_.grid, ROW_TYPE), "旧的");

    // Starts the second key from empty rows so the first fill leaves nothing behind.
    ClearRowValues(view_.grid);
    TreeStreamNode legacySerial(DT_MakeId(PT_VOID, 1));
    legacySerial.Child(TreeStreamNode(ID_KEY_ROOT)
                           .Child(Field(KEY_EXPIRY, StreamValue::Block(DateBytes(2004, 3, 5))))
                           .Child(Field(KEY_SERIAL, StreamValue::Numbers({1, 2, 3})))
                           .Child(Field(KEY_LEGACY_SERIAL, "OLD-SERIAL")));
    // A legacy serial both marks the key old and replaces the three-number serial; a plausible
    // expiry still uses the slash form.
    ShowTree(legacySerial);
    EXPECT_EQ(GetRowValue(view_.grid, ROW_TYPE), "旧的");
    EXPECT_EQ(GetRowValue(view_.grid, ROW_SERIAL), "OLD-SERIAL");
    EXPECT_EQ(GetRowValue(view_.grid, ROW_EXPIRY), "2004/3/5");
}

TEST_F(KeyViewTest, TreeWithoutKeyNodeShowsDefaultsAndTheTemplateOwner)
{
    SetUpView(true);
    Profile cardTemplate = Profile::Parse("[常规]\nLicenseOwner=Template Owner\n");
    TreeStreamNode top(DT_MakeId(PT_VOID, 1));
    top.Child(Field(0x09080000 + 20, 20));  // no key node, so no product list either
    ShowTree(top, &cardTemplate);
    // With no key node only the defaults appear: serial "--", licence count 1, the no answers, and
    // the template owner.
    EXPECT_EQ(ShownRows(view_),
        (RowTexts{{ROW_TYPE, "标准"}, {ROW_SERIAL, "--"}, {ROW_TRIAL, "否"}, {ROW_PERSONAL, "否"},
            {ROW_LICENCE_COUNT, "1"}, {ROW_SUPPORT, "否"}, {ROW_LICENCE_OWNER, "Template Owner"}}));
    EXPECT_TRUE(view_.products.empty());
    EXPECT_TRUE(view_.limits.empty());
}

TEST_F(KeyViewTest, MissingFileLeavesTheViewAlone)
{
    // This value and the path must survive the failed calls.
    SetRowValue(view_.grid, ROW_COMPANY, "shown before");
    view_.currentPath = "before";
    PresentResult result = PresentKeyFile(view_, (folder_ / "absent.key").string());
    // The reason is the system error text for the missing path.
    EXPECT_EQ(result.status, PresentStatus::NoFile);
    EXPECT_EQ(result.reason, "No such file or directory");
    // A directory is reported as no file as well, not as a refused key.
    EXPECT_EQ(PresentKeyFile(view_, folder_.string()).status, PresentStatus::NoFile);
    EXPECT_EQ(GetRowValue(view_.grid, ROW_COMPANY), "shown before");
    EXPECT_EQ(view_.currentPath, "before");
}

TEST_F(KeyViewTest, RefusedFileEmptiesTheViewAndReportsWhy)
{
    LegacyKeyDescription legacy;
    legacy.serialNumber = "OLD";
    Bytes damaged = WriteLegacyKey(legacy);
    damaged.back() ^= 0xFF;  // the checksum no longer matches
    view_.licenceInfo = "old pane";
    view_.products.push_back({"1", "2", "3"});
    SetRowValue(view_.grid, ROW_COMPANY, "shown before");
    std::string path = Write("damaged.key", damaged);

    // Unlike NoFile, a refused file empties the rows, lists and panes and takes over the current
    // path.
    PresentResult result = PresentKeyFile(view_, path);
    EXPECT_EQ(result.status, PresentStatus::Refused);
    // The message is the IDS_NOT_A_KEY_FILE text with the path put in for %s; the reason
    // separately names the failed check.
    EXPECT_EQ(result.message, "文件“" + path + "”不是Tavrix的密钥文件，或者密钥文件已经损坏。");
    EXPECT_NE(result.reason.find("checksum"), std::string::npos) << result.reason;
    EXPECT_TRUE(ShownRows(view_).empty());
    EXPECT_TRUE(view_.products.empty());
    EXPECT_EQ(view_.licenceInfo, "");
    EXPECT_EQ(view_.currentPath, path);
}

TEST_F(KeyViewTest, PresentingTheTemporaryCopyKeepsTheCurrentPath)
{
    // A default-built Palm description still produces a file that is shown.
    PalmKeyDescription palm;
    std::string original = Write("original.pdb", WritePalmKey(palm));
    std::string copy = Write("copy.pdb", WritePalmKey(palm));
    // Presenting the original records it as current; presenting the path that equals the context's
    // temporary copy leaves the recorded path unchanged.
    ASSERT_EQ(PresentKeyFile(view_, original, {nullptr, copy}).status, PresentStatus::Shown);
    EXPECT_EQ(view_.currentPath, original);
    ASSERT_EQ(PresentKeyFile(view_, copy, {nullptr, copy}).status, PresentStatus::Shown);
    EXPECT_EQ(view_.currentPath, original);
}

}  // namespace
