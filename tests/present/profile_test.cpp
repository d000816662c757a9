// The profile reader's rules, the card template's two forms of text and its lookup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "platform/app_paths.h"
#include "platform/profile.h"
#include "present/card_template.h"

namespace {

const char kTemplate[] = "; a comment line\n"
                         "orphan=before any section\n"
                         "[常规]\n"
                         "  OffsetX =  12 \r\n"
                         "LicenseOwner=\"  Quoted Owner  \"\n"
                         "Single='x'\n"
                         "Mixed=\"no match'\n"
                         "RememberSeller=1\n"
                         "rememberseller=5\n"
                         "Empty=\n"
                         "NoEquals\n"
                         "[Field1]\n"
                         "Left=12abc\n"
                         "Top=-40\n"
                         "Right=+7\n"
                         "Bottom=abc\n"
                         "FontName=宋体黑体楷体\n"
                         "Huge=4294967297\n"
                         "[FIELD1]\n"
                         "Hide=1\n"
                         "[Straße]\n"
                         "Key=v\n";

TEST(Profile, StringsAndTheirRules)
{
    // Keys before the first section are never found, keys and sections match regardless of ASCII
    // case, and surrounding blanks are trimmed. Matching quotes are stripped, keeping the blanks
    // inside them. A line without '=' reads as an empty value.
    Profile p = Profile::Parse(kTemplate);
    struct Case {
        const char *section, *key, *fallback;
        size_t max;
        const char* expected;
    } cases[] = {
        {"常规", "offsetx", "d", 259, "12"},
        {"常规", "LicenseOwner", "", 259, "  Quoted Owner  "},
        {"常规", "Single", "", 259, "x"},
        {"常规", "Mixed", "", 259, "\"no match'"},
        {"常规", "Empty", "d", 259, ""},
        {"常规", "NoEquals", "d", 259, ""},
        {"常规", "Missing", "  fallback ", 259, "fallback"},
        {"Nowhere", "Left", "d", 259, "d"},
        {"", "orphan", "none", 259, "none"},
        {"field1", "FontName", "", 2, "宋体"},
        {"FIELD1", "FONTNAME", "", 0, ""},
        {"STRASSE", "key", "d", 259, "d"},
        {"straße", "KEY", "d", 259, "v"},
    };
    // max counts characters, not bytes: the three-byte UTF-8 characters are cut after two of them,
    // and 0 gives an empty text. A missing key's fallback is trimmed.
    for (const Case& c : cases)
        EXPECT_EQ(p.GetString(c.section, c.key, c.fallback, c.max), c.expected)
            << c.section << "/" << c.key;
}

TEST(Profile, Integers)
{
    Profile p = Profile::Parse(kTemplate);
    // Leading digits and sign are parsed and the rest is ignored, so "12abc" gives 12. Text with
    // no digits gives 0 rather than the fallback. 4294967297 is 2^32 + 1 and wraps to 1.
    struct Case {
        const char *section, *key;
        int32_t fallback, expected;
    } cases[] = {
        {"常规", "OffsetX", 0, 12},
        {"常规", "RememberSeller", 0, 1},  // the first key counts
        {"常规", "Empty", 9, 9},
        {"常规", "Missing", 123, 123},
        {"Field1", "Left", 0, 12},
        {"Field1", "Top", 0, -40},
        {"Field1", "Right", 0, 7},
        {"Field1", "Bottom", 5, 0},
        {"Field1", "Huge", 0, 1},
        {"Field1", "Hide", 0, 0},  // only the first [Field1] counts
        {"Nowhere", "Left", 4000, 4000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(p.GetInt(c.section, c.key, c.fallback), c.expected) << c.section << "/" << c.key;
}

class CardTemplateFile : public ::testing::Test {
protected:
    // Uses the real configuration folder; TearDown removes only the template file, never the
    // folder.
    void SetUp() override
    {
        folder_ = std::filesystem::path(ConfigFolder());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove(folder_ / "Clavora.cdl"); }
    std::string Write(const std::string& bytes)
    {
        std::filesystem::path path = folder_ / "Clavora.cdl";
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::filesystem::path folder_;
};

TEST_F(CardTemplateFile, Utf8AndCodePage936ReadAlike)
{
    const std::string gbkSection = "[\xB3\xA3\xB9\xE6]\n";  // 常规 in code page 936
    const std::string body = "RememberSeller=2\nLicenseOwner=";
    // Plain UTF-8, code page 936 and UTF-8 behind the EF BB BF byte-order mark must all give the
    // same values.
    for (const std::string& bytes :
        {"[常规]\n" + body + "北京公司\n", gbkSection + body + "\xB1\xB1\xBE\xA9\xB9\xAB\xCB\xBE\n",
            "\xEF\xBB\xBF[常规]\n" + body + "北京公司\n"}) {
        std::optional<Profile> p = LoadCardTemplate(Write(bytes));
        ASSERT_TRUE(p);
        EXPECT_EQ(RememberSeller(*p), 2);
        EXPECT_EQ(TemplateLicenseOwner(*p), "北京公司");
    }
}

TEST_F(CardTemplateFile, OnlyRegularFilesAreRead)
{
    const std::string fifo = (folder_ / "fifo.cdl").string();
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO, a character device and a directory are all rejected before any read.
    for (const std::string& path : {fifo, std::string("/dev/zero"), folder_.string()})
        EXPECT_FALSE(LoadCardTemplate(path))
            << path;  // returns at once, neither blocking nor reading forever
    std::filesystem::remove(fifo);
}

TEST_F(CardTemplateFile, LookedUpInTheConfigurationFolder)
{
    EXPECT_FALSE(LoadCardTemplate((folder_ / "absent.cdl").string()));
    std::optional<std::string> none = FindCardTemplate();
    // The folder beside the executable is searched first, so a template there would be found
    // instead of the written one.
    if (none)
        GTEST_SKIP() << "a template lies beside the test program: " << *none;
    // Even an empty file counts as a template to find.
    std::string path = Write("");
    EXPECT_EQ(FindCardTemplate(), path);
    ASSERT_EQ(CardTemplateCandidates().size(), 2u);
    EXPECT_EQ(CardTemplateCandidates()[0], ExecutableFolder() + "Clavora.cdl");
}

TEST(CardTemplate, LicenseOwnerIsCutTo259Characters)
{
    // 300 characters are cut to the first 259, and an empty profile gives RememberSeller 0.
    std::string owner(300, 'x');
    Profile p = Profile::Parse("[常规]\nLicenseOwner=" + owner + "\n");
    EXPECT_EQ(TemplateLicenseOwner(p), std::string(259, 'x'));
    EXPECT_EQ(RememberSeller(Profile::Parse("")), 0);
}

}  // namespace
