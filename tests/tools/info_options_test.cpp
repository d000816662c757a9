// clavora-info's command line and its JSON strings.
#include <gtest/gtest.h>

#include "tools/info_options.h"
#include "tools/json_text.h"

namespace {

// Options and paths may come in any order, and "--" ends the options, so "--odd.key" after it is
// taken as a path, not refused as an unknown option.
TEST(InfoOptions, AcceptedCommandLines)
{
    std::string error;
    auto options =
        ParseInfoOptions({"--json", "--template", "t.cdl", "a.key", "--", "--odd.key"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->json);
    EXPECT_EQ(options->templateChoice, TemplateChoice::File);
    EXPECT_EQ(options->templatePath, "t.cdl");
    EXPECT_EQ(options->paths, (std::vector<std::string>{"a.key", "--odd.key"}));

    // An option after a path is still read as an option; without --json the text form is chosen.
    options = ParseInfoOptions({"x.pdb", "--no-template"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_FALSE(options->json);
    EXPECT_EQ(options->templateChoice, TemplateChoice::None);

    options = ParseInfoOptions({"--explain", "--json", "a.key", "b.key"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->explain);
    EXPECT_TRUE(options->json);

    // --help and --version parse on their own although no PATH is given, unlike the empty command
    // line, which fails with "no PATH given".
    options = ParseInfoOptions({"--help"}, &error);
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->help);

    options = ParseInfoOptions({"--version"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->version);

    // The suffix test ignores case: "Card.PNG" is accepted, while "card.jpg" is refused below.
    options = ParseInfoOptions({"--card", "Card.PNG", "a.key"}, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->cardPath, "Card.PNG");
}

// Each command line must be refused, and the message must match word for word, since clavora-info
// prints it as the usage error.
TEST(InfoOptions, UsageErrorsSayWhatIsWrong)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{}, "no PATH given"},
        {{"--json"}, "no PATH given"},
        {{"--template"}, "--template needs a FILE"},
        {{"--template", "t", "--no-template", "a"},
            "--template and --no-template may be given only once"},
        {{"--verbose", "a"}, "unknown option --verbose"},
        {{"-x", "a"}, "unknown option -x"},
        {{"--explain"}, "no PATH given"},
        {{"--explain", "--card", "c.pdf", "a"},
            "--explain shows no key, so it draws no card: --card cannot go with it"},
        {{"--card", "card.jpg", "a"}, "--card OUT must end in .pdf or .png: card.jpg"},
        {{"--diff", "a"}, "--diff compares two keys: give exactly two PATHs, A and B"},
        {{"--diff", "a", "b", "c"}, "--diff compares two keys: give exactly two PATHs, A and B"},
        {{"--diff", "--explain", "a", "b"},
            "--explain, --salvage, --map, --audit and --diff each show something else: give one"},
        {{"--diff", "--audit", "a", "b"},
            "--explain, --salvage, --map, --audit and --diff each show something else: give one"},
        {{"--diff", "--card", "c.pdf", "a", "b"}, "--diff draws no card: --card cannot go with it"},
        {{"--all", "a"}, "--all goes with --diff"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by an earlier case cannot pass for this
        // one.
        std::string error;
        EXPECT_FALSE(ParseInfoOptions(c.arguments, &error));
        EXPECT_EQ(error, c.error);
    }
}

// Bytes that are not valid UTF-8 each become U+FFFD (EF BF BD): the two bytes D6 D0 give two of
// them and the three-byte encoded surrogate gives three, while a valid four-byte character passes
// unchanged.
TEST(JsonText, EscapesAndKeepsOutputValidUtf8)
{
    struct Case {
        std::string text, json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"中文", "\"中文\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"l1\r\nl2\tx", "\"l1\\r\\nl2\\tx\""},
        {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
        {"bad \xD6\xD0 bytes",
            "\"bad \xEF\xBF\xBD\xEF\xBF\xBD bytes\""},                 // code page 936, not UTF-8
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an encoded surrogate
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
    };
    for (const Case& c : cases) {
        // AppendJsonString appends, so an empty string leaves exactly the quoted, escaped text.
        std::string out;
        AppendJsonString(out, c.text);
        EXPECT_EQ(out, c.json);
    }
}

}  // namespace
