// The key path taken from the command line, by the first instance and by a second start.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(CommandLine, ArgumentsJoinIntoOneText)
{
    const char* argv[] = {"clavora", "/keys/my", "key.key"};
    EXPECT_EQ(CommandLineText(3, argv), "/keys/my key.key");
    EXPECT_EQ(CommandLineText(1, argv), "");
}

TEST(CommandLine, FirstInstanceRemovesEveryQuoteAtTheEnds)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/keys/b.key", "/keys/b.key"},
        {"\"/keys/b.key\"", "/keys/b.key"},
        {"\"\"/keys/b.key\"", "/keys/b.key"},
        {"\"/keys/b.key", "/keys/b.key"},
        {"/keys/a\"b.key", "/keys/a\"b.key"},
        {"\"\"", ""},
        {"", ""},
    };
    for (const auto& [line, path] : cases)
        EXPECT_EQ(FirstInstancePath(line), path) << line;
}

TEST(CommandLine, HandOverRemovesOnePairOfQuotesAndMakesThePathAbsolute)
{
    const std::string here = std::filesystem::current_path().string();
    const std::pair<const char*, std::string> cases[] = {
        {"/keys/b.key", "/keys/b.key"},
        {"\"/keys/b.key\"", "/keys/b.key"},
        // No closing quote: nothing of the path is lost.
        {"\"/keys/b.key", "/keys/b.key"},
        {"keys/b.key", here + "/keys/b.key"},
        {"\"\"", ""},
        {"", ""},
    };
    for (const auto& [line, path] : cases)
        EXPECT_EQ(HandOverPath(line), path) << line;
}

}  // namespace
