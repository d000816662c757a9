// DT_LoadFile over wrapped files of every layer combination, the refusals with their reasons,
// files cut short or damaged anywhere, attaching to a tree, and the bound on work memory. The
// whole program runs on one counting allocator pair, installed once as the loader's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "datatree/file_io.h"
#include "datatree/load_file.h"
#include "support/checked_block_encoder.h"
#include "support/layer_harness.h"
#include "support/lz_encoder.h"
#include "support/counting_heap.h"
#include "support/tree_stream_writer.h"
#include "support/wrapped_file_writer.h"

namespace {

namespace fs = std::filesystem;

// Property ids of four value types; kProps fixes the order in which DumpNode prints them.
constexpr PropId kText = DT_MakeId(PT_STRING, 7);
constexpr PropId kNumber = DT_MakeId(PT_DWORD, 3);
constexpr PropId kWide = DT_MakeId(PT_WSTRING, 8);
constexpr PropId kBlob = DT_MakeId(PT_BINARY, 9);
constexpr PropId kProps[] = {kText, kNumber, kWide, kBlob};

// Mostly the letters a–d, with about one byte in seven fully random, so the data compresses but
// not trivially. The draw count varies per byte, but each seed still gives a fixed result.
Bytes Random(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes out(size);
    for (auto& b : out)
        b = static_cast<uint8_t>(random() % 7 == 0 ? random() : 'a' + random() % 4);
    return out;
}

// A key-like tree of a few kilobytes: several check words, compressible and not.
Bytes SampleStream()
{
    // The key node carries text, a number, wide text and a 3000-byte block.
    TreeStreamNode key(ID_KEY_ROOT);
    key.Prop(kText, "ZN-0001").Prop(kNumber, 42).Prop(kWide, StreamValue::WideText("张三"));
    key.Prop(kBlob, StreamValue::Block(Random(3000, 1)));
    // The root holds the key and then five numbered children with values 20–24, each carrying its
    // own 500-byte block.
    TreeStreamNode root(DT_MakeId(PT_VOID, 1));
    root.Child(key);
    for (uint32_t i = 0; i < 5; ++i)
        root.Child(TreeStreamNode(DT_MakeId(PT_DWORD, 0x080010 + i), 20 + i)
                       .Prop(kBlob, StreamValue::Block(Random(500, 10 + i))));
    // A check interval of 1020 spreads several check words through a stream of a few kilobytes.
    return WriteTreeStream(root, {.checkInterval = 1020});
}

// Walks the siblings, printing each node's id and its values, and recurses into the children one
// space deeper. Each value is read twice: first with no buffer to get its size, then into a string
// of that size. An absent property and an empty one both print as "[]".
void DumpNode(TreeNode* node, std::string& out, int depth)
{
    for (; node; node = DT_NextSibling(node, nullptr)) {
        out += std::string(depth, ' ') + std::to_string(DT_GetNodeId(node, nullptr)) + ":";
        for (PropId id : {PropId{0}, kProps[0], kProps[1], kProps[2], kProps[3]}) {
            const TreeProp* prop = DT_FindProp(node, nullptr, id);
            const uint32_t size = prop ? DT_GetValue(prop, nullptr, 0) : 0;
            std::string value(size, '\0');
            if (size)
                DT_GetValue(prop, value.data(), size);
            out += " [" + value + "]";
        }
        out += "\n";
        DumpNode(DT_FirstChild(node, nullptr, 0), out, depth + 1);
    }
}

std::string Dump(TreeNode* root)
{
    std::string out;
    DumpNode(root, out, 0);
    return out;
}

class LoadFileTest : public ::testing::Test {
protected:
    // File I/O and the counting allocator are installed before every test; installing the same
    // pair again returns 1. The folder name joins the process id and the test name so that
    // concurrent runs never share files. The live count is taken last, so TearDown sees only what
    // the test left behind.
    void SetUp() override
    {
        DT_InstallFileIo();
        ASSERT_EQ(DT_SetLoadAllocator(CountingHeap::Allocate, CountingHeap::Release), 1);
        folder_ = fs::path(::testing::TempDir()) /
            ("load_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        liveAtStart_ = CountingHeap::live;
    }
    void TearDown() override
    {
        fs::remove_all(folder_);
        EXPECT_EQ(CountingHeap::live, liveAtStart_) << "loader memory left behind";
    }

    std::string Write(const Bytes& bytes, const std::string& name = "key.key")
    {
        const std::string path = (folder_ / name).string();
        WriteFileBytes(path, bytes);
        return path;
    }
    // Deserializes the stream directly, without the loader or any layer, to get the reference dump
    // each loaded file must match.
    static std::string ExpectedDump(const Bytes& stream)
    {
        uint32_t consumed = 0;
        TreeNode* tree = DT_Deserialize(nullptr, const_cast<uint8_t*>(stream.data()),
            static_cast<uint32_t>(stream.size()), &consumed);
        const std::string dump = Dump(tree);
        DT_Destroy(tree, nullptr);
        return dump;
    }
    // Loads path and returns the dump of the tree, or "refused: <reason>".
    static std::string Load(const std::string& path)
    {
        TreeNode* tree = nullptr;
        DT_LoadError error;
        if (!DT_LoadFileEx(path.c_str(), &tree, &error)) {
            EXPECT_EQ(tree, nullptr) << "a refused load touched the tree pointer";
            return std::string("refused: ") + error.reason;
        }
        EXPECT_STREQ(error.reason, "");
        const std::string dump = Dump(tree);
        DT_Destroy(tree, nullptr);
        return dump;
    }
    // Loads a file that must be refused, both alone and into an existing tree; returns the reason.
    std::string Refusal(const Bytes& file)
    {
        const std::string path = Write(file, "refused.key");
        TreeNode* existing = DT_AddNode(nullptr, nullptr, DT_MakeId(PT_VOID, 77), 0, 0);
        TreeNode* kept = existing;
        EXPECT_EQ(DT_LoadFile(path.c_str(), &existing), 0);
        EXPECT_EQ(existing, kept);
        EXPECT_EQ(DT_FirstChild(existing, nullptr, 0), nullptr);
        DT_Destroy(existing, nullptr);
        const std::string result = Load(path);
        EXPECT_EQ(result.rfind("refused: ", 0), 0u) << result;
        return result.substr(std::min<size_t>(result.size(), 9));
    }

    fs::path folder_;
    size_t liveAtStart_ = 0;
};

TEST_F(LoadFileTest, EveryLayerCombinationLoadsTheSameTree)
{
    const Bytes stream = SampleStream();
    const std::string expected = ExpectedDump(stream);
    // Guards against a reference dump that lacks the key's data, which would make every comparison
    // below meaningless.
    ASSERT_NE(expected.find("ZN-0001"), std::string::npos);
    const struct {
        const char* name;
        WrappedFile description;
    } cases[] = {
        {"header id 0", Wrapped({})},
        {"header id 3", Wrapped({}, 3)},
        {"a label", Wrapped({}, 0, "Tavrix licence key, 2004")},
        {"LZ", Wrapped({WrapLz()})},
        {"LZ inside LZ", Wrapped({WrapLz(), WrapLz()})},
        {"LZ without end token",
            Wrapped({WrapLayer{.id = 1, .parameter = 8192, .closing = false}})},
        {"checked blocks", Wrapped({WrapChecked()})},
        {"checked blocks of odd length", Wrapped({WrapChecked(1024, 333)})},
        {"checked blocks without closing block",
            Wrapped({WrapLayer{.id = 2, .parameter = 500, .closing = false}})},
        {"scramble", Wrapped({WrapScramble()})},
        {"scramble around odd checked blocks", Wrapped({WrapScramble(), WrapChecked(1024, 333)})},
        {"scramble inside scramble", Wrapped({WrapScramble(), WrapScramble()})},
        {"LZ, checked, scramble", Wrapped({WrapLz(), WrapChecked(), WrapScramble()})},
        {"scramble, checked, LZ", Wrapped({WrapScramble(), WrapChecked(4096, 1001), WrapLz()})},
        {"checked, scramble, LZ", Wrapped({WrapChecked(65535), WrapScramble(), WrapLz(4096)})},
        {"huge window and capacity",
            Wrapped({WrapLz(0xFFFFFFFFu), WrapChecked(0xFFFFFFFFu, 65535)})},
        {"odd file length", Wrapped({WrapLz()}, 0, "x", false)},
    };
    // Each description wraps the same stream, so every combination must load to the same dump.
    for (const auto& c : cases)
        EXPECT_EQ(Load(Write(WriteWrappedFile(c.description, stream))), expected) << c.name;
}

// LZ data that ends with its end token within the last 7 bytes of the first 16384-byte chunk
// the layer reads, inside checked blocks followed by a damaged block: a decoder that asks for
// input before it needs it reads the damaged block.
Bytes LzEndingAtAChunkEndBeforeADamagedBlock(const Bytes& stream)
{
    // 16384 matches the chunk size in which the LZ layer asks for input.
    constexpr size_t kChunk = 16384;
    Bytes inner;
    // Layer id 0 around the stream is the innermost level inside the LZ data.
    AppendLayerHeader(inner, 0);
    inner.insert(inner.end(), stream.begin(), stream.end());
    LzWriter lz;
    lz.Literals(inner);
    size_t ended = 0;
    // The end token's three bytes lie within the chunk's last 7 once it ends at 16380 or later.
    while ((ended = LzWriter(lz).End().Finish().size()) < kChunk - 4)
        lz.Nop();
    EXPECT_LE(ended, kChunk) << "the end token must end inside the chunk";
    Bytes data = lz.End().Finish();
    data.resize(kChunk);  // the rest of the chunk lies after the end token: never decoded
    // An LZ level: header id 1, window parameters, then exactly one chunk of token data.
    Bytes lzLevel;
    AppendLayerHeader(lzLevel, 1);
    lzLevel = Concat(Concat(lzLevel, WindowParameters(8192)), data);
    // A checked block with one bit of its first byte flipped, placed after every block that
    // carries the LZ data.
    Bytes damaged;
    AppendCheckedBlock(damaged, Random(100, 5));
    damaged[0] ^= 0x01;
    // The file magic with a label length of 0, then a checked-block level (id 2) with 1024 as its
    // parameter.
    Bytes file = {'Z', 'N', 's', 'w', 0, 0};
    AppendLayerHeader(file, 2);
    return Concat(
        Concat(Concat(file, WindowParameters(1024)), EncodeCheckedBlocks(lzLevel, 1024, false)),
        damaged);
}

// Files whose stored form leans on a rule of the format: each loads the tree of its stream.
TEST_F(LoadFileTest, FilesRelyingOnTheFormatsEdgesLoad)
{
    const Bytes stream = SampleStream();
    // A stream that holds just a root record, with flags 4 and a 0xFF byte after it, must load the
    // same tree as a root written alone.
    Bytes rootList;
    AppendStreamHeader(rootList, {});
    AppendRecord(rootList, TreeStreamNode(ID_KEY_ROOT).Flags(4));
    rootList.push_back(0xFF);  // the root's sibling list, empty
    const Bytes rootAlone = WriteTreeStream(TreeStreamNode(ID_KEY_ROOT));
    // Without a closing block, the three bytes added after the last checked block are fewer than
    // the 6-byte block header.
    Bytes strayBytes = WriteWrappedFile(
        Wrapped({WrapLayer{.id = 2, .parameter = 1024, .closing = false}}), stream);
    strayBytes.insert(strayBytes.end(), {0x12, 0x34, 0x56});
    const struct {
        const char* name;
        Bytes file;
        std::string expected;
    } cases[] = {
        {"a root opening an empty sibling list", WriteWrappedFile(Wrapped({}), rootList),
            ExpectedDump(rootAlone)},
        {"the LZ end token at a chunk's end, a damaged block after it",
            LzEndingAtAChunkEndBeforeADamagedBlock(stream), ExpectedDump(stream)},
        {"three stray bytes after the last checked block", strayBytes, ExpectedDump(stream)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Load(Write(c.file)), c.expected) << c.name;
}

TEST_F(LoadFileTest, RefusalsTellWhyAndWhere)
{
    const Bytes stream = SampleStream();
    // level builds a layer header with the given id followed by its content; file adds the file
    // magic and a label length.
    auto level = [](uint16_t id, const Bytes& rest) {
        Bytes out;
        AppendLayerHeader(out, id);
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    };
    auto file = [](const Bytes& level, uint16_t labelLength = 0) {
        Bytes out = {'Z', 'N', 's', 'w'};
        AppendLe16(out, labelLength);
        out.insert(out.end(), level.begin(), level.end());
        return out;
    };
    // A 4-byte window of 8192 and a 2-byte field of 0 make the 6 bytes of LZ parameters.
    Bytes lzParameters;
    AppendLe32(lzParameters, 8192);
    AppendLe16(lzParameters, 0);
    // Wrapping the unknown id inside LZ shows that the reported level counts the layers: 2 here,
    // not 1.
    Bytes innerUnknown = level(5, {1, 2, 3});
    Bytes corruptStream = stream;
    // One flipped bit inside the root record makes the first check word fail to match.
    corruptStream[12] ^= 0x40;  // inside the root record: the first check word no longer matches
    Bytes cutStream(stream.begin(), stream.begin() + 2000);
    // 17 scramble layers around a plain level exceed the limit of 16. Each byte is XORed with the
    // register's low byte at even offsets and its high byte at odd ones, and the register steps
    // after each odd byte: it shifts right, and bit 15 takes the XOR of its two lowest bits.
    Bytes deep = level(0, stream);
    for (int i = 0; i < 17; ++i) {
        Bytes wrapped = level(4, {0, 0});
        Bytes scrambled = deep;  // scrambled as the loader reads it: even reads only
        uint16_t key = 0x6D2E;
        for (size_t k = 0; k < scrambled.size(); ++k) {
            scrambled[k] ^= static_cast<uint8_t>(k % 2 ? key >> 8 : key);
            if (k % 2)
                key = static_cast<uint16_t>((key >> 1) | (((key ^ (key >> 1)) & 1) << 15));
        }
        wrapped.insert(wrapped.end(), scrambled.begin(), scrambled.end());
        deep = wrapped;
    }
    const struct {
        const char* name;
        Bytes bytes;
        std::string reason;
    } cases[] = {
        {"unknown layer id", file(level(5, stream)), "wrapped file: unknown layer id 5 at level 1"},
        {"unknown layer id inside LZ",
            file(level(1,
                Concat(lzParameters,
                    LzWriter()
                        .Literals(std::string(innerUnknown.begin(), innerUnknown.end()))
                        .End()
                        .Finish()))),
            "wrapped file: unknown layer id 5 at level 2"},
        {"wrong file magic", Concat({'Z', 'N', 's', 'x', 0, 0}, level(0, stream)),
            "not a wrapped tree file: magic 5A 4E 73 78"},
        {"prefix cut short", {'Z', 'N', 's'},
            "not a wrapped tree file: prefix cut short (3 of 6 bytes)"},
        {"label cut short", file(level(0, {}), 100), "wrapped file: label of 100 bytes cut short"},
        {"wrong layer magic", file(Concat({'Z', 'N', 'S', 'w', 0, 0}, stream)),
            "layer header of level 1 has magic 5A 4E 53 77"},
        {"layer header cut short", file({'Z', 'N', 's'}),
            "layer header of level 1 cut short (3 of 6 bytes)"},
        {"LZ parameters cut short", file(level(1, {0, 0x20})),
            "LZ layer (level 1): parameters cut short (2 of 6 bytes)"},
        {"LZ match out of reach",
            file(level(1,
                Concat(lzParameters,
                    LzWriter().Literals("ZNsw").Literal(0).Match(9, 3).End().Finish()))),
            "LZ layer (level 1) at input offset 7: match 9 bytes back reaches before the start of "
            "the data (5 bytes decoded)"},
        {"more layers than any real file has", file(deep),
            "wrapped file: more than 16 stream layers"},
        {"tree stream with a wrong check word", file(level(0, corruptStream)), "tree stream:"},
        {"tree stream cut short", file(level(3, cutStream)), "tree stream: the data ends after"},
    };
    // Each case must be refused both alone and when loaded into an existing tree, with the
    // expected text somewhere in the reason.
    for (const auto& c : cases) {
        const std::string reason = Refusal(c.bytes);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }
    // A missing file is refused with the open failure as its reason.
    EXPECT_EQ(
        Load((folder_ / "missing.key").string()), "refused: cannot open the file: file not found");
}

TEST_F(LoadFileTest, FlippingAnyDataBitOfACheckedBlockRefusesTheFile)
{
    const Bytes stream = SampleStream();
    // Checked blocks with capacity 1024 and block length 700.
    const Bytes file = WriteWrappedFile(Wrapped({WrapChecked(1024, 700)}, 0, "", false), stream);
    // Prefix 6, layer header and parameters 12; then blocks of 6 + 700 bytes.
    const size_t blocksStart = 6 + 12;
    // The data inside the blocks is the inner 6-byte layer header plus the stream.
    const size_t level = 6 + stream.size();
    // A step of 7 is coprime with 8, so the flipped bit position cycles through all eight. For
    // example i = 707 falls in block 1 at data byte 7: file offset 18 + 706 + 6 + 7 = 737, bit 3.
    // The reason gives the block's offset from the start of the blocks, 706.
    for (size_t i = 0; i < level; i += 7) {
        const size_t block = i / 700;
        Bytes damaged = file;
        damaged[blocksStart + block * 706 + 6 + i % 700] ^= static_cast<uint8_t>(1 << (i % 8));
        const std::string reason = Refusal(damaged);
        ASSERT_NE(reason.find("checked block at offset " + std::to_string(block * 706) +
                      " (level 1): CRC mismatch"),
            std::string::npos)
            << "data byte " << i << ": " << reason;
    }
}

TEST_F(LoadFileTest, FilesCutShortOrDamagedAnywhereLoadWhollyOrNotAtAll)
{
    const Bytes stream = SampleStream();
    const std::string expected = ExpectedDump(stream);
    const Bytes file =
        WriteWrappedFile(Wrapped({WrapLz(), WrapChecked(1024, 500), WrapScramble()}), stream);
    // Each cut, taken every 5 bytes, must either be refused or load the complete tree: never part
    // of one.
    for (size_t length = 0; length < file.size(); length += 5) {
        const std::string result = Load(Write(Bytes(file.begin(), file.begin() + length)));
        if (result.rfind("refused: ", 0) != 0) {
            EXPECT_EQ(result, expected) << "cut at " << length;
        }
    }
    std::mt19937 random(77);
    for (int round = 0; round < 300; ++round) {
        Bytes damaged = file;
        // XOR with 1–255 always changes the chosen byte.
        damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        const std::string result = Load(Write(damaged));
        if (result.rfind("refused: ", 0) != 0) {
            EXPECT_EQ(result, expected) << "round " << round;
        }
    }
}

TEST_F(LoadFileTest, AnExistingTreeGetsTheLoadedRootAsItsLastChild)
{
    const Bytes stream = SampleStream();
    const std::string path = Write(WriteWrappedFile(Wrapped({WrapLz()}), stream));
    // An existing root 500 with one child 501; the loaded root must join after it as the last
    // child, with the pointer unchanged.
    TreeNode* tree = DT_AddNode(nullptr, nullptr, DT_MakeId(PT_VOID, 500), 0, 0);
    DT_AddNode(tree, nullptr, DT_MakeId(PT_VOID, 501), 0, 0);
    TreeNode* const root = tree;
    ASSERT_EQ(DT_LoadFile(path.c_str(), &tree), 1);
    EXPECT_EQ(tree, root);
    TreeNode* first = DT_FirstChild(tree, nullptr, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(DT_GetNodeId(first, nullptr), DT_MakeId(PT_VOID, 501));
    TreeNode* loaded = DT_NextSibling(first, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(DT_NextSibling(loaded, nullptr), nullptr);
    // Detached so that its dump can be compared alone, then reattached so that the single Destroy
    // frees everything.
    DT_Detach(loaded, nullptr);
    EXPECT_EQ(Dump(loaded), ExpectedDump(stream));
    DT_Attach(tree, nullptr, loaded, 0);
    // A second copy of the same root cannot join: its identifier is taken.
    DT_LoadError error;
    // The same file loaded again carries the same root id, so the load is refused.
    EXPECT_EQ(DT_LoadFileEx(path.c_str(), &tree, &error), 0);
    EXPECT_NE(std::string(error.reason).find("already has a child"), std::string::npos)
        << error.reason;
    DT_Destroy(tree, nullptr);
}

TEST_F(LoadFileTest, AFileAboveFourMegabytesTakesNoWorkBlockAbove64K)
{
    // 140 children with 32768-byte values make a file of more than 4 MiB.
    TreeStreamNode root(DT_MakeId(PT_VOID, 1));
    for (uint32_t i = 0; i < 140; ++i)
        root.Child(TreeStreamNode(DT_MakeId(PT_DWORD, 100 + i), i)
                       .Prop(kBlob, StreamValue::Block(Random(32768, i))));
    const Bytes stream = WriteTreeStream(root, {.checkInterval = 1020});
    const Bytes file = WriteWrappedFile(
        Wrapped({WrapLz(0xFFFFFFFFu), WrapChecked(0xFFFFFFFFu, 65535), WrapScramble()}), stream);
    ASSERT_GT(file.size(), 4u << 20);
    const std::string path = Write(file);
    // Reset just before the load, so the bound covers only the loader and the tree it builds.
    CountingHeap::largest = 0;
    TreeNode* tree = nullptr;
    DT_LoadError error;
    ASSERT_EQ(DT_LoadFileEx(path.c_str(), &tree, &error), 1) << error.reason;
    // The largest blocks of the tree itself are its 32 KiB values.
    EXPECT_LE(CountingHeap::largest, 64u * 1024);
    uint32_t children = 0;
    for (TreeNode* child = DT_FirstChild(tree, nullptr, 0); child;
         child = DT_NextSibling(child, nullptr))
        ++children;
    EXPECT_EQ(children, 140u);
    DT_Destroy(tree, nullptr);
}

TEST_F(LoadFileTest, TheLoaderAllocatorPairIsFixedOnceInstalled)
{
    // SetUp already installed the counting pair, so a pair with a null half or any other pair
    // returns 0, while the same pair returns 1.
    EXPECT_EQ(DT_SetLoadAllocator(nullptr, CountingHeap::Release), 0);
    EXPECT_EQ(DT_SetLoadAllocator(CountingHeap::Allocate, nullptr), 0);
    EXPECT_EQ(DT_SetLoadAllocator(std::malloc, std::free), 0);
    EXPECT_EQ(DT_SetLoadAllocator(CountingHeap::Allocate, CountingHeap::Release), 1);
}

TEST(LoadFileWithoutAllocator, IsRefused)
{
    // With the threadsafe style the child re-executes the test binary running only this test,
    // where no allocator has been installed. The exit code reports whether the load was refused
    // with the expected reason.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            DT_InstallFileIo();
            TreeNode* tree = nullptr;
            DT_LoadError error;
            const int loaded = DT_LoadFileEx("/nonexistent.key", &tree, &error);
            _exit(loaded == 0 && tree == nullptr &&
                        std::string(error.reason) == "no loader allocator installed"
                    ? 0
                    : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
