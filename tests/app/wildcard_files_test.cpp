// Wildcard matching as the Windows file functions match: "*" and "?", without regard to case, and
// ".*" at the end matching names without a dot.
#include "platform/wildcard_files.h"

#include <gtest/gtest.h>

namespace {

TEST(WildcardMatch, Table)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.key", "a.key", true},
        {"*.key", "A.KEY", true},
        {"*.key", ".key", true},
        {"*.key", "a.key.bak", false},
        {"*.key", "a.keys", false},
        {"*.key", "akey", false},
        {"*.key", "a.b.key", true},
        {"*.*", "readme", true},
        {"*.*", "a.b", true},
        {"*.*", ".hidden", true},
        {"?.pdb", "x.pdb", true},
        {"?.pdb", "xy.pdb", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXcYb", false},
        {"*", "", true},
        {"?", "", false},
        {"*.pdb", "\xe5\xaf\x86\xe9\x92\xa5.PDB", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

}  // namespace
