// clavora-info --card: the sample key's card as a PDF and a PNG, read back by poppler and zbarimg.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Serial text the card is expected to show for samples/full-tree.key; it is matched by regex and
// barcode reader alike.
const std::string kSerial = "0038-0A1B2C-0000C3D4";  // samples/full-tree.key

struct Outcome {
    int status;
    std::string output;  // standard output and standard error
};

Outcome Shell(const std::string& command)
{
    std::string output;
    // The braces group the whole command so 2>&1 folds the standard error of every part into the
    // pipe.
    FILE* pipe = popen(("{ " + command + "; } 2>&1").c_str(), "r");
    if (!pipe)
        return {-1, ""};
    std::array<char, 4096> buffer;
    // Reads in 4 KiB chunks until fread returns 0 at end of output.
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), n);
    const int status = pclose(pipe);
    // Status is the shell's exit code, or -1 when popen failed or the shell did not exit normally.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class CardCli : public testing::Test {
protected:
    // One folder per process id, created before and removed after each test.
    void SetUp() override { std::filesystem::create_directories(folder_); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    Outcome Info(const std::string& arguments) const
    {
        // CLAVORA_SOURCE and CLAVORA_INFO_BINARY are string literals pasted into the command, and
        // the cd makes the samples/ paths resolve.
        return Shell("cd '" CLAVORA_SOURCE "' && '" CLAVORA_INFO_BINARY "' " + arguments);
    }

    // The top edge, in points, of the first word that reads text.
    double WordTop(const std::string& pdf, const std::string& text) const
    {
        const std::string html = Shell("pdftotext -bbox '" + pdf + "' -").output;
        // The text is spliced into the pattern verbatim, and group 1 captures yMin.
        const std::regex word("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\"[^>]*>" + text + "</word>");
        std::smatch match;
        // -1 when no word matches, which fails the lower bound checks that use it.
        return std::regex_search(html, match, word) ? std::stod(match[1]) : -1;
    }

    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("clavora-card-cli-" + std::to_string(getpid()));
};

TEST_F(CardCli, PdfIsOnePageRegCardWithTheKeysValuesAtTheTemplatesPlaces)
{
    const Outcome run = Info(
        "--template samples/Clavora.cdl --card '" + Path("card.pdf") + "' samples/full-tree.key");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string info = Shell("pdfinfo '" + Path("card.pdf") + "'").output;
    EXPECT_TRUE(std::regex_search(info, std::regex("Title: +RegCard\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
    // Field 4 of the sample template: 3400, 17200 to 10100, 17700 (hundredths of a millimetre).
    const double top = WordTop(Path("card.pdf"), kSerial);
    // 17200 hundredths of a millimetre is 17200 × 72 / 2540 ≈ 487.6 points, and one point of slack
    // allows for poppler's glyph box.
    EXPECT_GE(top, 17200 * 72.0 / 2540 - 1);
    EXPECT_LE(top, 17700 * 72.0 / 2540);
    const std::string text = Shell("pdftotext '" + Path("card.pdf") + "' -").output;
    for (const char* value :
        {"青石科技有限公司", "张明远", "中国, 青石市, 湖滨路 18 号", "一年", "it@qingshi.example"})
        EXPECT_NE(text.find(value), std::string::npos) << value;
}

TEST_F(CardCli, PngBarcodeReadsAsTheSerialNumber)
{
    const Outcome run = Info(
        "--template samples/Clavora.cdl --card '" + Path("card.png") + "' samples/full-tree.key");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Shell("zbarimg --quiet --raw '" + Path("card.png") + "' 2>/dev/null").output,
        kSerial + "\n");
}

TEST_F(CardCli, OffsetYOf200MovesTheCardTwoMillimetresDown)
{
    std::ofstream(Path("moved.cdl")) << "[常规]\nOffsetY=200\n";
    // The plain template keeps the section but sets no offset, so the two cards differ only by
    // OffsetY.
    std::ofstream(Path("plain.cdl")) << "[常规]\n";
    ASSERT_EQ(Info("--template '" + Path("plain.cdl") + "' --card '" + Path("plain.pdf") +
                  "' samples/full-tree.key")
                  .status,
        0);
    ASSERT_EQ(Info("--template '" + Path("moved.cdl") + "' --card '" + Path("moved.pdf") +
                  "' samples/full-tree.key")
                  .status,
        0);
    const double shift = WordTop(Path("moved.pdf"), kSerial) - WordTop(Path("plain.pdf"), kSerial);
    // 200 hundredths of a millimetre is 2 mm, 200 × 72 / 2540 ≈ 5.67 points, compared within 0.05.
    EXPECT_NEAR(shift, 200 * 72.0 / 2540, 0.05);  // 5.67 points
}

TEST_F(CardCli, RefusesWithoutTemplateOrWithSeveralKeys)
{
    Outcome run = Info("--no-template --card '" + Path("card.pdf") + "' samples/full-tree.key");
    // Every refusal here exits with status 2.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("--card needs a card template"), std::string::npos) << run.output;
    run = Info("--template samples/Clavora.cdl --card '" + Path("card.pdf") +
        "' samples/full-tree.key samples/znkf.key");
    EXPECT_EQ(run.status, 2);
    run = Info(
        "--template samples/Clavora.cdl --card '" + Path("card.gif") + "' samples/full-tree.key");
    EXPECT_EQ(run.status, 2);  // a usage error, told before the key is printed
    EXPECT_NE(run.output.find(".pdf or .png"), std::string::npos) << run.output;
    // No refusal leaves a card file behind, although the first two name card.pdf.
    EXPECT_FALSE(std::filesystem::exists(Path("card.pdf")));
}

}  // namespace
