// Memory taken while reading a key stays in proportion to the key file: no single allocation
// exceeds the file's size plus KEY_READING_SLACK, except a tree array's element block, whose
// size the file states in a 16-bit count (and growth step) and which is bounded by those fields.
// Every allocation is counted: the tree and loader allocator pair, operator new, and under
// AddressSanitizer every malloc as well. Inputs: crafted files whose length fields claim the
// most they can, and every key-file corpus of the fuzz harnesses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "keyfile/key_file.h"
#include "support/byte_order.h"
#include "support/legacy_writer.h"
#include "support/tree_stream_writer.h"
#include "support/wrapped_file_writer.h"
#include "support/znkf_writer.h"

#if defined(__SANITIZE_ADDRESS__)
#define CLAVORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CLAVORA_ASAN 1
#endif
#endif
#ifdef CLAVORA_ASAN
// The sanitizer runtime's allocation hooks (GCC ships the runtime but not its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, size_t), void (*free_hook)(const volatile void*));
#endif

namespace fs = std::filesystem;

namespace {

// The fixed part of the bound: the largest block a layer keeps whatever the file says (a checked
// block of up to 65535 bytes), which also covers a 16-bit text of the tree stream with its
// terminator, the LZ layer's history and staging area and the tree reader's level stack.
constexpr size_t KEY_READING_SLACK = 65536;
// A tree array's block: its count of at most 65535 elements of at most 16 bytes; the growth step
// from the file plays no part while the array is read.
constexpr size_t TREE_ARRAY_BOUND = 65535 * size_t{16};

bool g_measuring = false;
bool g_inTreeAllocator = false;  // the malloc hook leaves the tree pair's own blocks to it
size_t g_largest = 0;            // any allocation
size_t g_largestTree = 0;        // through the tree and loader pair

void Note(size_t size, size_t* largest)
{
    if (g_measuring && size > *largest)
        *largest = size;
}

void* TreeAllocate(size_t size)
{
    Note(size, &g_largestTree);
    g_inTreeAllocator = true;
    void* block = std::malloc(size);
    g_inTreeAllocator = false;
    return block;
}
void TreeFree(void* block) { std::free(block); }

#ifdef CLAVORA_ASAN
void MallocHook(const volatile void*, size_t size)
{
    if (!g_inTreeAllocator)
        Note(size, &g_largest);
}
void FreeHook(const volatile void*) { }
#endif

struct Largest {
    size_t any;
    size_t tree;
};

// Loads the bytes as a key file with the counters running; the salvage reading, which reads a
// damaged file a second time after the refusal, is held to the same bound.
Largest MeasureLoad(const fs::path& file, const Bytes& bytes)
{
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    }
    g_largest = g_largestTree = 0;
    g_measuring = true;
    std::optional<KeyDamage> damage;
    (void)SalvageKeyFile(file.c_str(), &damage);
    g_measuring = false;
    return {g_largest, g_largestTree};
}

Bytes ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AllocationBoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The first pair installed stays for the process, so LoadKeyFile's own C-heap pair is
        // refused from here on and every tree and layer block goes through the counter.
        ASSERT_EQ(DT_SetLoadAllocator(TreeAllocate, TreeFree), 1);
#ifdef CLAVORA_ASAN
        __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook);
#endif
    }
    void SetUp() override
    {
        file_ = fs::temp_directory_path() / ("clavora-alloc-" + std::to_string(getpid()));
    }
    void TearDown() override { fs::remove(file_); }

    void ExpectBounded(const std::string& name, const Bytes& bytes)
    {
        const Largest largest = MeasureLoad(file_, bytes);
        const size_t bound = bytes.size() + KEY_READING_SLACK;
        EXPECT_LE(largest.any, bound) << name << " (" << bytes.size() << " bytes)";
        if (largest.tree > bound) {
            EXPECT_LE(largest.tree, TREE_ARRAY_BOUND) << name;
        }
        largestSeen_ = std::max({largestSeen_, largest.any, largest.tree});
    }

    fs::path file_;
    size_t largestSeen_ = 0;
};

Bytes Wrapped(std::vector<WrapLayer> layers, const Bytes& stream)
{
    WrappedFile layout;
    layout.layers = std::move(layers);
    return WriteWrappedFile(layout, stream);
}

Bytes WithLe32At(Bytes bytes, size_t offset, uint32_t value)
{
    StoreLe32(bytes, offset, value);
    return bytes;
}

}  // namespace

// The replacements pair malloc with free throughout; GCC cannot see that across the
// replaceable functions and warns about a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size)
{
    Note(size, &g_largest);
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    Note(size, &g_largest);
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }

// Small files whose length fields claim the most they can.
TEST_F(AllocationBoundTest, LengthFieldsThatClaimTooMuchTakeNoMoreThanTheBound)
{
    LegacyKeyDescription legacyKey;
    legacyKey.serialNumber = "1";
    const Bytes legacy = WriteLegacyKey(legacyKey);
    const Bytes znkf = ZnkfWriter({}).Record(0, ZNKF_LICENCE_INFO, 0xFFFFFFF0u).bytes();
    Bytes hugeText =
        WriteTreeStream(TreeStreamNode(DT_MakeId(PT_VOID, 1)).Prop(DT_MakeId(PT_STRING, 2), "abc"));
    StoreLe16(hugeText, 10 + 1 + 4 + 4, 0xFFFE);  // the text's length, with 3 bytes behind it
    const Bytes stream =
        WriteTreeStream(TreeStreamNode(ID_KEY_ROOT).Prop(DT_MakeId(PT_DWORD, 2), 7));
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"legacy packed length 4 GiB", WithLe32At(legacy, LEGACY_PACKED_LENGTH_AT, 0xFFFFFFFFu)},
        {"ZNKF text of 4 GiB", znkf},
        {"tree text of 65534 bytes", Wrapped({}, hugeText)},
        {"LZ window of 4 GiB", Wrapped({WrapLz(0xFFFFFFFFu)}, stream)},
        {"checked blocks of 4 GiB", Wrapped({WrapChecked(0xFFFFFFFFu)}, stream)},
        {"sixteen LZ layers", Wrapped(std::vector<WrapLayer>(16, WrapLz()), stream)},
        {"label of 65535 bytes",
            [] {
                Bytes b = {'Z', 'N', 's', 'w', 0xFF, 0xFF};
                return b;
            }()},
    };
    for (const Case& c : cases)
        ExpectBounded(c.name, c.bytes);
}

// A tree array's count sizes its block before its elements are read (a huge growth step must not).
TEST_F(AllocationBoundTest, ATreeArrayTakesNoMoreThanItsCountAndStepAllow)
{
    Bytes stream = WriteTreeStream(
        TreeStreamNode(DT_MakeId(PT_VOID, 1))
            .Prop(DT_MakeId(PT_BLOCK16, 2) | PID_ARRAY, StreamValue::Numbers({1}, 1)));
    StoreLe16(stream, 10 + 1 + 4 + 4, 0xFFFF);      // count
    StoreLe16(stream, 10 + 1 + 4 + 4 + 2, 0xFFFF);  // growth step
    const Largest largest = MeasureLoad(file_, Wrapped({}, stream));
    EXPECT_GT(largest.tree, stream.size() + KEY_READING_SLACK);  // the exception is real...
    EXPECT_LE(largest.tree, TREE_ARRAY_BOUND);                   // ...and bounded by its fields
}

// Every key file the fuzzers kept, regression inputs included.
TEST_F(AllocationBoundTest, EveryKeyFileOfTheFuzzCorporaStaysWithinTheBound)
{
    size_t inputs = 0;
    for (const char* harness :
        {"load_key_file", "load_wrapped", "znkf_key", "present_key", "salvage_key"}) {
        const fs::path folder = fs::path(CLAVORA_FUZZ_CORPUS_ROOT) / harness;
        if (!fs::exists(folder))
            continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            ExpectBounded(entry.path().filename().string(), ReadBytes(entry.path()));
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0u);
    std::printf(
        "largest single allocation over %zu corpus inputs: %zu bytes\n", inputs, largestSeen_);
}
