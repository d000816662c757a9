// clavora-info as a program, on the command lines that cannot do what they ask: what it prints on
// each stream, and its exit status. A usage error prints nothing but the usage; a card that
// cannot be written and a folder given as a key are each told in one line with their cause.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "clavora_version.h"

namespace fs = std::filesystem;

namespace {

struct Streams {
    int status = -1;
    std::string out, err;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class InfoFailures : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "clavora-info-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Runs clavora-info in the source folder with the sample card template in effect.
    Streams Run(const std::string& arguments) const
    {
        const fs::path out = folder_ / "stdout", err = folder_ / "stderr";
        const std::string command = "cd '" + std::string(CLAVORA_SOURCE) + "' && LC_ALL=C.UTF-8 '" +
            CLAVORA_INFO_BINARY + "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() +
            "'";
        const int wait = std::system(command.c_str());
        return {WIFEXITED(wait) ? WEXITSTATUS(wait) : -1, ReadFile(out), ReadFile(err)};
    }

    fs::path folder_;
};

TEST_F(InfoFailures, EachFailureIsToldOnceWithItsCause)
{
    fs::create_directory(folder_ / "folder.png");
    const std::string card = "--template samples/Clavora.cdl samples/full-tree.key --card ";
    const std::string in = folder_.string();
    struct Case {
        std::string arguments;
        int status;
        std::string err;  // the whole of standard error, or its first line for a usage error
    } cases[] = {
        // A name without .pdf or .png: refused before the key is printed.
        {card + "card.txt", 2, "clavora-info: --card OUT must end in .pdf or .png: card.txt"},
        {card + "card", 2, "clavora-info: --card OUT must end in .pdf or .png: card"},
        // Cards that cannot be written: the key is printed, then one line, no painter's noise.
        {card + in + "/absent/card.pdf", 1,
            "clavora-info: cannot write the card file " + in +
                "/absent/card.pdf: No such file or directory\n"},
        {card + in + "/folder.png", 1,
            "clavora-info: cannot write the card file " + in + "/folder.png: Is a directory\n"},
        // A folder named as a key is a folder, not a file that is missing.
        {"--no-template samples", 1,
            "clavora-info: “samples”是文件夹，不是密钥文件。 (Is a directory)\n"},
    };
    for (const Case& c : cases) {
        const Streams run = Run(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        if (c.status == 2) {
            EXPECT_EQ(run.out, "") << c.arguments;
            EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.err) << c.arguments;
        } else {
            EXPECT_EQ(run.err, c.err) << c.arguments;
        }
    }
}

TEST_F(InfoFailures, VersionIsTheProjectVersion)
{
    const Streams run = Run("--version");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("clavora-info ") + CLAVORA_VERSION + "\n");
}

}  // namespace
