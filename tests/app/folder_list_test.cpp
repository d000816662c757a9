// The folder list: which entries of a folder it holds, and how Next and Previous turn the ring.
#include "app/folder_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "shell_fixture.h"

namespace {

using Paths = std::vector<std::string>;

class FolderListTest : public ShellTest {
protected:
    // Full paths of the given names in folder "keys".
    Paths InKeys(const Paths& names) const
    {
        Paths paths;
        for (const std::string& name : names)
            paths.push_back(Path("keys/" + name));
        return paths;
    }
};

TEST_F(FolderListTest, RingOfThreeTurnsBothWays)
{
    for (const char* name : {"a.key", "b.key", "c.key"})
        WriteFile(std::string("keys/") + name);
    FolderList list;
    list.Build(Path("keys/b.key"));
    EXPECT_EQ(list.Entries(), InKeys({"a.key", "c.key", "b.key"}));
    ASSERT_TRUE(list.CanStep());

    Paths shown;
    for (int step = 0; step < 4; ++step)
        shown.push_back(list.Next().value());
    EXPECT_EQ(shown, InKeys({"a.key", "c.key", "b.key", "a.key"}));

    list.Build(Path("keys/b.key"));
    shown.clear();
    for (int step = 0; step < 4; ++step)
        shown.push_back(list.Previous().value());
    EXPECT_EQ(shown, InKeys({"c.key", "a.key", "b.key", "c.key"}));
    // Previous undoes Next: the list is back where the ring started.
    list.Build(Path("keys/b.key"));
    list.Next();
    list.Previous();
    EXPECT_EQ(list.Entries(), InKeys({"a.key", "c.key", "b.key"}));
}

// Which entries a folder gives for an opened path: the extension chooses, case does not matter,
// folders count, the opened file written in another case is not listed twice, and the opened path
// comes last exactly as written.
TEST_F(FolderListTest, EntriesFollowTheOpenedPathsExtension)
{
    struct Case {
        const char* opened;
        Paths expected;  // names in folder "keys", in list order
    };
    const Case cases[] = {
        {"x.pdb", {"b.pdb", "C.PDB", "x.pdb"}},
        {"B.Key", {"a.key", "c.KEY", "sub.key", "B.Key"}},
        {"readme",
            {"a.key", "b.key", "b.pdb", "c.KEY", "C.PDB", "notes", "sub.key", "x.pdb", "readme"}},
        {"z.txt", {"z.txt"}},
    };
    for (const char* name : {"a.key", "b.key", "b.pdb", "C.PDB", "c.KEY", "x.pdb", "notes"})
        WriteFile(std::string("keys/") + name);
    std::filesystem::create_directory(Path("keys/sub.key"));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        FolderList list;
        list.Build(Path(std::string("keys/") + c.opened));
        EXPECT_EQ(list.Entries(), InKeys(c.expected));
        EXPECT_EQ(list.CanStep(), c.expected.size() > 1);
    }
}

TEST_F(FolderListTest, SingleEntryDoesNotStep)
{
    FolderList list;
    EXPECT_FALSE(list.Next());  // never built
    list.Build(Path("missing/only.key"));
    EXPECT_EQ(list.Entries(), Paths{Path("missing/only.key")});
    EXPECT_FALSE(list.Next());
    EXPECT_FALSE(list.Previous());
    EXPECT_EQ(list.Entries(), Paths{Path("missing/only.key")});
}

// A path without a folder is looked for in the current folder and listed as the user wrote it.
TEST_F(FolderListTest, PathWithoutFolderUsesTheCurrentFolder)
{
    WriteFile("keys/a.key");
    WriteFile("keys/b.key");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(Path("keys"));
    FolderList list;
    list.Build("b.key");
    std::filesystem::current_path(previous);
    EXPECT_EQ(list.Entries(), (Paths{"a.key", "b.key"}));
}

// The ring does not look at the files: a damaged key is shown (and refused) like any other, and
// the steps after it go on round the folder.
TEST_F(FolderListTest, DamagedFileStillTakesItsTurn)
{
    WriteFile("keys/a.key");
    WriteFile("keys/b.key", "");
    WriteFile("keys/c.key", std::string(3, '\xff'));
    FolderList list;
    list.Build(Path("keys/a.key"));
    EXPECT_EQ(list.Next(), Path("keys/b.key"));
    EXPECT_EQ(list.Next(), Path("keys/c.key"));
    EXPECT_EQ(list.Next(), Path("keys/a.key"));
}

// Every key of samples/ comes round once before the first is shown again, forwards and backwards.
TEST_F(FolderListTest, NextAndPreviousVisitEverySampleKey)
{
    const char* source = std::getenv("CLAVORA_SOURCE_DIR");
    const std::filesystem::path samples =
        std::filesystem::path(source != nullptr ? source : ".") / "samples";
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::directory_iterator(samples))
        if (entry.path().extension() == ".key")
            keys.insert(entry.path().string());
    ASSERT_GE(keys.size(), 3u);
    const std::string first = *keys.begin();

    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "next" : "previous");
        FolderList list;
        list.Build(first);
        std::set<std::string> seen;
        std::string shown;
        for (size_t step = 0; step < keys.size(); ++step) {
            shown = (forward ? list.Next() : list.Previous()).value();
            seen.insert(shown);
        }
        EXPECT_EQ(seen, keys);
        EXPECT_EQ(shown, first);
    }
}

}  // namespace
