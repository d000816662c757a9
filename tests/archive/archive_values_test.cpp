// The audit's values on their own: SHA-256 against the standard's vectors, calendar dates, the
// JSON arrays the database keeps, CSV fields and the widths of the text table.
#include <gtest/gtest.h>

#include "archive/audit_csv.h"
#include "archive/audit_json.h"
#include "archive/audit_lines.h"
#include "archive/audit_records.h"
#include "archive/audit_table.h"
#include "archive/calendar_date.h"
#include "archive/json_array.h"
#include "archive/sha256.h"

namespace {

TEST(Sha256Test, StandardVectorsWholeAndInOddPieces)
{
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        // Only the first 20 characters are traced, so the million-byte input does not flood the
        // log.
        SCOPED_TRACE(c.input.substr(0, 20));
        Sha256 whole;
        whole.Update(c.input.data(), c.input.size());
        EXPECT_EQ(whole.HexDigest(), c.digest);
        // For "abc" the pieces are "a" and "bc"; the last piece is clipped by the min to what is
        // left.
        Sha256 pieces;  // pieces of 1, 2, 3 ... bytes cross every block boundary differently
        for (size_t at = 0, length = 1; at < c.input.size(); at += length, ++length)
            pieces.Update(c.input.data() + at, std::min(length, c.input.size() - at));
        EXPECT_EQ(pieces.HexDigest(), c.digest);
    }
}

TEST(CalendarDateTest, IsoDatesAreReadOnlyWhenTheCalendarHasThem)
{
    const struct {
        const char* text;
        std::optional<CalendarDate> date;
    } cases[] = {
        {"2025-06-01", CalendarDate{2025, 6, 1}},
        {"2024-02-29", CalendarDate{2024, 2, 29}},
        {"2023-02-29", std::nullopt},
        {"2100-02-29", std::nullopt},
        {"2000-02-29", CalendarDate{2000, 2, 29}},
        {"2025-13-01", std::nullopt},
        {"2025-6-1", std::nullopt},
        {"2025-06-01x", std::nullopt},
        {"0000-01-01", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseIsoDate(c.text), c.date);
        // Only dates that parse are written back, and the text must come out exactly as given.
        if (c.date) {
            EXPECT_EQ(IsoDateText(*c.date), c.text);
        }
    }
}

TEST(CalendarDateTest, DaysBetweenDatesAndFromUtcSeconds)
{
    // Day numbers count from 1970-01-01 as zero; DaysBetween is the second date minus the first,
    // so it turns negative when the second is earlier.
    EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(DaysBetween({2024, 2, 28}, {2024, 3, 1}), 2);
    EXPECT_EQ(DaysBetween({2023, 2, 28}, {2023, 3, 1}), 1);
    EXPECT_EQ(DaysBetween({2025, 6, 1}, {2025, 5, 31}), -1);
    // 2000-01-01 to 2100-01-01 is 100 years with 25 leap days (2000 to 2096, not 2100), 36525
    // days, plus the one day from 1999-12-31.
    EXPECT_EQ(DaysBetween({1999, 12, 31}, {2100, 1, 1}), 36526);
    // 1107129600 is exactly 12814 days of 86400 seconds; one second less falls in the day before,
    // and -1 gives the last day of 1969, so seconds are floored rather than cut toward zero.
    EXPECT_EQ(UtcDateOf(1107129600), (CalendarDate{2005, 1, 31}));
    EXPECT_EQ(UtcDateOf(1107129599), (CalendarDate{2005, 1, 30}));
    EXPECT_EQ(UtcDateOf(-1), (CalendarDate{1969, 12, 31}));
}

TEST(JsonArrayTest, TextsComeBackAsWritten)
{
    const std::vector<std::string> texts = {
        "", "Tavrix 扫描器", "quote \" back\\slash", "line\nfeed\ttab\x01", "😀"};
    // Round-tripping covers the empty text, characters that are not ASCII, quotes, backslashes,
    // control characters and a character outside the Basic Multilingual Plane.
    EXPECT_EQ(ParseJsonTextArray(JsonTextArray(texts)), texts);
    // A surrogate pair escape becomes one four-byte UTF-8 character.
    EXPECT_EQ(ParseJsonTextArray("[\"\\ud83d\\ude00\", \"\\u4e2d\"]"),
        (std::vector<std::string>{"😀", "中"}));
    // Refused: empty input, an unclosed array, a trailing comma, text after the array, a
    // non-string element, a lone high surrogate and an unknown escape.
    for (const char* bad : {"", "[", "[\"a\",]", "[\"a\"] x", "[1]", "[\"\\ud83d\"]", "[\"\\x\"]"})
        EXPECT_EQ(ParseJsonTextArray(bad), std::nullopt) << bad;
}

TEST(AuditRecordsTest, RecordsKeepTheirPlaceAsMoreAreAddedAndCanBeCut)
{
    AuditRecords records;
    std::vector<const AuditRecord*> places;
    for (size_t i = 0; i < 10000; ++i) {  // a few blocks
        AuditRecord& record = records.Add();
        record.path = std::to_string(i);
        places.push_back(&record);
    }
    for (size_t i = 0; i < records.size(); ++i) {
        // Addresses taken while adding stay valid after later additions, across block boundaries.
        ASSERT_EQ(&records[i], places[i]);
        ASSERT_EQ(records[i].path, std::to_string(i));
    }
    size_t walked = 0;
    for (const AuditRecord& record : records)
        EXPECT_EQ(&record, places[walked++]);
    EXPECT_EQ(walked, 10000u);
    records.Truncate(4321);
    EXPECT_EQ(records.size(), 4321u);
    EXPECT_EQ(records[4320].path, "4320");
    // Truncating frees the places beyond the new size; the next Add yields a default record, not
    // the old one with path "4321".
    EXPECT_EQ(records.Add().path, "");  // a place let go comes back empty
    AuditRecords moved = std::move(records);
    EXPECT_EQ(moved.size(), 4322u);
    EXPECT_TRUE(records.empty());  // NOLINT(bugprone-use-after-move): what is left is defined
}

TEST(AuditLinesTest, LinesComeInRecordOrderWhateverTheThreadsAndStretches)
{
    AuditRecords records;
    std::string expected;
    for (int i = 0; i < 23; ++i) {
        records.Add().path = "key-" + std::to_string(i) + ".key";
        expected += AuditJsonLine(records[static_cast<size_t>(i)]);
    }
    const struct {
        int threads;
        size_t stretch;
    } cases[] = {{1, 2048}, {1, 1}, {2, 1}, {2, 5}, {3, 4}, {4, 23}, {8, 2}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, stretch " << c.stretch);
        char* text = nullptr;
        size_t size = 0;
        // open_memstream collects the writes in a growing buffer; text and size are only complete
        // once the stream is closed, and the buffer must then be freed.
        std::FILE* out = open_memstream(&text, &size);
        ASSERT_NE(out, nullptr);
        WriteAuditLines(records, {AppendAuditJsonLine, c.threads, c.stretch}, out);
        std::fclose(out);
        EXPECT_EQ(std::string(text, size), expected);
        std::free(text);
    }
    // With no records and two threads the writer must return without writing.
    WriteAuditLines(AuditRecords(), {AppendAuditJsonLine, 2, 4}, stdout);  // nothing, no hang
}

TEST(AuditCsvTest, FieldsAreQuotedAndNeverFormulas)
{
    AuditRecord record;
    record.path = "a,b.key";
    record.ok = true;
    record.kind = "ZnkfFile";
    record.company = "=SUM(A1), \"Ltd\"";
    record.reseller = "-蓝桥";
    record.products = {"甲", "乙"};
    record.expires = CalendarDate{2025, 7, 1};
    record.daysLeft = -3;
    record.state = KeyState::Expired;
    record.size = 42;
    // The comma-bearing path is quoted; fields starting with '=' or '-' get an apostrophe in
    // front; inner quotes are doubled; products join with "; "; absent values stay empty; rows end
    // in CRLF.
    EXPECT_EQ(AuditCsvRow(record),
        "\"a,b.key\",true,,ZnkfFile,,,,,2025-07-01,-3,expired,,,甲; 乙,"
        "\"'=SUM(A1), \"\"Ltd\"\"\",'-蓝桥,42,,\r\n");
    EXPECT_EQ(AuditCsvHeader(),
        "\xEF\xBB\xBFpath,ok,reason,kind,serial,key_type,licence_type,created,expires,days_left,"
        "state,licences,application,products,company,reseller,size,sha256,same_serial\r\n");
}

TEST(AuditTableTest, ColumnsAlignInTerminalCellsAndFitTheWidth)
{
    // Wide characters count as two terminal cells: four of them give 8, and six ASCII cells plus a
    // space plus three wide ones give 13.
    EXPECT_EQ(DisplayWidth("abc"), 3u);
    EXPECT_EQ(DisplayWidth("青石科技"), 8u);
    EXPECT_EQ(DisplayWidth("Tavrix 扫描器"), 13u);

    AuditRecords records(2);
    records[0].path = "archive/一/长的客户名称文件夹/a.key";
    records[0].ok = true;
    records[0].serial = "0038-0A1B2C-00000001";
    records[0].company = "青石科技有限公司";
    records[0].state = KeyState::Valid;
    records[1].path = "b.key";
    records[1].reason = "no container accepts the file";
    for (size_t width : {size_t{0}, size_t{80}}) {
        SCOPED_TRACE(width);
        // A width of 0 sets no limit; the loop below then checks against 1000.
        const std::string table = AuditTable(records, 30, width);
        std::vector<std::string> lines;
        // The header and both rows are the first three lines; the loop relies on the table having
        // at least that many.
        for (size_t at = 0; lines.size() < 3;) {
            const size_t end = table.find('\n', at);
            lines.push_back(table.substr(at, end - at));
            at = end + 1;
        }
        // The state column starts in the same cell on every line.
        std::vector<size_t> stateAt;
        // Each state word appears in exactly one of the three lines: the header's column title,
        // the valid row and the refused row.
        for (const char* state : {"状态", "有效", "无法读取"})
            for (const std::string& line : lines)
                if (size_t at = line.find(state); at != std::string::npos)
                    stateAt.push_back(DisplayWidth(line.substr(0, at)));
        ASSERT_EQ(stateAt.size(), 3u);
        EXPECT_EQ(stateAt[0], stateAt[1]);
        EXPECT_EQ(stateAt[0], stateAt[2]);
        for (const std::string& line : lines)
            EXPECT_LE(DisplayWidth(line), width ? width : 1000) << line;
        if (width) {
            EXPECT_NE(lines[1].find("…"), std::string::npos);  // the path, cut at its start
        }
    }
    // The summary block counts the two files, one read and one refused.
    EXPECT_NE(
        AuditTable(records, 30, 0).find("文件: 2\n已读取: 1\n无法读取: 1\n"), std::string::npos);
}

}  // namespace
