// make-seed-corpus FOLDER: writes the seed corpus of every harness into FOLDER/<harness>/, from
// the sample set and from fixtures built with the test-support writers. The committed
// fuzz/corpus/ started as this program's output; inputs the fuzzer found are added beside it.
// Every seed is small: libFuzzer mutates small inputs best, and the corpora are replayed in CI.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "samples/sample_set.h"
#include "support/legacy_writer.h"
#include "support/lz_encoder.h"
#include "support/tree_stream_writer.h"
#include "support/wrapped_file_writer.h"
#include "support/znkf_writer.h"

namespace fs = std::filesystem;

namespace {

// Set by main from its one argument before any seed is written; every Seed call writes below it.
fs::path g_root;

// Makes the harness folder on first use and overwrites any seed of the same name, so running the
// program again replaces its earlier output.
void Seed(const char* harness, const std::string& name, const Bytes& bytes)
{
    const fs::path folder = g_root / harness;
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checking after the write catches both a file that could not be opened and a failed write;
    // the exception reaches main, which then exits with 1.
    if (!out)
        throw std::runtime_error("cannot write " + (folder / name).string());
}

// Reads the file byte for byte to its end; a stream that did not open yields an empty result.
Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// head is taken by value, so the caller's bytes stay untouched while tail is added after them.
Bytes Concat(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// A small key tree that touches every value form: scalars of each width, texts (8- and 16-bit,
// missing), binary, arrays of numbers, bits, texts and blocks, a group node and nested children.
TreeStreamNode SmallKeyTree()
{
    TreeStreamNode key(ID_KEY_ROOT);
    key.Child(TreeStreamNode(0x28010001, "Key"))
        .Child(TreeStreamNode(0x09010003, 365))
        .Child(TreeStreamNode(0x28100007, "0031-000ABC-00001234"))
        .Child(TreeStreamNode(0x0B010004, StreamValue::Block({0xD4, 0x07, 3, 0, 0, 0, 5, 0})))
        .Child(TreeStreamNode(0x4901000A, StreamValue::Numbers({0x38, 0x0A1B2C})))
        .Child(TreeStreamNode(0x07010030, 1)
                   .Child(TreeStreamNode(0x09010031, 7))
                   .Child(TreeStreamNode(0x09010032, 8)))
        .Prop(DT_MakeId(PT_WSTRING, 40), StreamValue::WideText("宽"))
        .Prop(DT_MakeId(PT_STRING, 41), StreamValue::MissingText())
        .Prop(DT_MakeId(PT_BINARY, 42), StreamValue::Block({1, 2, 3}))
        .Prop(DT_MakeId(PT_BOOL, 43) | PID_ARRAY, StreamValue::Numbers({1, 0, 1, 1, 0, 0, 0, 0, 1}))
        .Prop(DT_MakeId(PT_STRING, 44) | PID_ARRAY, StreamValue::Texts({"a", "bc"}, 2))
        .Prop(DT_MakeId(PT_BINARY, 45) | PID_ARRAY, StreamValue::Blocks({{9}, {8, 7}}))
        .Prop(DT_MakeId(PT_BLOCK16, 46), StreamValue::Block(Bytes(16, 0x5A)))
        .Prop(DT_MakeId(PT_SHORT, 47), -2)
        .Prop(DT_MakeId(PT_VOID, 48) | PID_ARRAY, StreamValue::Numbers({0, 0, 0}));
    TreeStreamNode top(0x01080001);
    top.Child(key).Child(TreeStreamNode(0x09080000 + 18, 20));
    return top;
}

void TreeSeeds()
{
    const TreeStreamNode tree = SmallKeyTree();
    const Bytes plain = WriteTreeStream(tree);
    // The same tree again with check words, at intervals of 20 and 1020, so the reader meets both
    // short and long runs between check words.
    const Bytes checked20 = WriteTreeStream(tree, {.checkInterval = 20});
    const Bytes checked1020 = WriteTreeStream(tree, {.checkInterval = 1020});
    // The smallest stream here: one node with no value, properties or children.
    const Bytes single = WriteTreeStream(TreeStreamNode(DT_MakeId(PT_VOID, 1)));
    // A loop over one harness name, so further harnesses can take the same four seeds by adding
    // their names.
    for (const char* harness : {"tree_memory"}) {
        Seed(harness, "key-tree-no-check-words", plain);
        Seed(harness, "key-tree-interval-20", checked20);
        Seed(harness, "key-tree-interval-1020", checked1020);
        Seed(harness, "single-void-node", single);
    }
    // Regression: arrays of 65535 elements from a few stream bytes (elements without data, and
    // bits), whose image once grew without bound in the harness.
    const Bytes longArrays =
        WriteTreeStream(TreeStreamNode(DT_MakeId(PT_VOID, 1))
                            .Prop(DT_MakeId(20, 2) | PID_ARRAY,
                                StreamValue::Numbers(std::vector<uint64_t>(65535, 0)))
                            .Prop(DT_MakeId(PT_VOID, 3) | PID_ARRAY,
                                StreamValue::Numbers(std::vector<uint64_t>(65535, 0), 65535)));
    Seed("tree_memory", "regression-long-dataless-arrays", longArrays);
    // A root record that opens a sibling list: the siblings are read through and freed.
    Seed("tree_memory", "root-sibling-list",
        WriteTreeStream(TreeStreamNode(DT_MakeId(PT_VOID, 1))
                            .SiblingList({TreeStreamNode(DT_MakeId(PT_VOID, 1))
                                              .Child(TreeStreamNode(0x09010003, 7))
                                              .Child(TreeStreamNode(0x09010004, 8))}),
            {.checkInterval = 20}));
    // A tree_callback seed begins with the five control bytes described below; this one gives
    // 0xFF, then 9 for each of the four chunk sizes.
    Seed(
        "tree_callback", "regression-long-dataless-arrays", Concat({0xFF, 9, 9, 9, 9}, longArrays));
    // Control bytes: work buffer size, then four chunk sizes.
    Seed("tree_callback", "one-byte-chunks", Concat({0, 0, 0, 0, 0}, checked20));
    Seed("tree_callback", "mixed-chunks", Concat({7, 0, 3, 12, 1}, checked1020));
    // All five control bytes at their largest value, ahead of the stream without check words.
    Seed("tree_callback", "loader-buffer", Concat({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, plain));
}

void WrappedSeeds()
{
    // Every wrapping below carries this one stream, so the seeds differ only in their layers.
    const Bytes stream = WriteTreeStream(SmallKeyTree(), {.checkInterval = 64});
    struct Wrap {
        const char* name;
        WrappedFile description;
    };
    // Layers are listed in the order given to WriteWrappedFile; "two-lz" repeats one kind, and
    // "lz-checked-scramble" stacks all three.
    const Wrap wraps[] = {
        {"no-layers", {.label = "k"}},
        {"inner-header-3", {.innerId = 3}},
        {"lz", {.layers = {WrapLz()}}},
        {"lz-small-window", {.layers = {WrapLz(64)}}},
        {"checked-small-blocks", {.layers = {WrapChecked(64, 16)}}},
        {"scramble", {.layers = {WrapScramble()}}},
        {"lz-checked-scramble",
            {.label = "Tavrix key", .layers = {WrapLz(), WrapChecked(1024), WrapScramble()}}},
        {"two-lz", {.layers = {WrapLz(), WrapLz()}}},
    };
    for (const Wrap& wrap : wraps) {
        const Bytes file = WriteWrappedFile(wrap.description, stream);
        Seed("load_wrapped", wrap.name, file);
        // The prefix "wrapped-" keeps these names apart from the other load_key_file seeds, such
        // as "legacy" and the znkf ones.
        Seed("load_key_file", std::string("wrapped-") + wrap.name, file);
    }
    // Stray bytes after the last checked block, too few for a block header, end its data.
    Seed("load_wrapped", "checked-stray-bytes",
        Concat(WriteWrappedFile({.layers = {WrapLayer{
                                     .id = 2, .parameter = 64, .blockSize = 16, .closing = false}}},
                   stream),
            {1, 2, 3}));
}

void LegacySeeds()
{
    LegacyKeyDescription key;
    key.serialNumber = "0019-00D2E3-000004F5";
    key.licenceInfo = "five seats";
    key.supportInfo = "until 2004";
    key.productFlags = 0x18;
    key.editionFlags = 0x40;
    key.expiryYear = 2004;
    key.expiryMonth = 12;
    key.expiryDay = 31;
    const Bytes payload = LegacyPayload(key);
    // The capacity is exactly the payload size, stored low byte first, the way
    // legacy_unpack_fuzzer reads it; a payload of 300 bytes gives {0x2C, 0x01}.
    const uint16_t capacity = static_cast<uint16_t>(payload.size());
    Bytes withCapacity = {static_cast<uint8_t>(capacity), static_cast<uint8_t>(capacity >> 8)};
    // The legacy block uses the token format of the LZ layer.
    Seed("legacy_unpack", "payload", Concat(withCapacity, LzCompress(payload)));
    // {0x00, 0x01} reads as 0 | 1 << 8 = 256 bytes of capacity for the hand-made token run.
    Seed("legacy_unpack", "tokens",
        Concat({0x00, 0x01},
            LzWriter()
                .Literal('a')
                .Literal('b')
                .ShortMatch(2, 5)
                .LongMatch(1, 9)
                .Nop()
                .Match(7, 200)
                .End()
                .Finish()));
    // The same description as a whole legacy key file, for the loader that tries every container.
    Seed("load_key_file", "legacy", WriteLegacyKey(key));
}

void ZnkfSeeds()
{
    ZnkfHeaderDescription header;
    header.serial[0] = 0x42;
    header.serial[1] = 0xBEEF;
    header.serial[2] = 0x1A2B;
    header.requestGuid = "{6F1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8}";
    // Text, number, limit and record entries, closed by End.
    const Bytes full = ZnkfWriter(header)
                           .Text(ZNKF_LICENCE_INFO, "licence")
                           .Text(ZNKF_CUSTOMER_NAME, "张三")
                           .Number(ZNKF_PURCHASE_FORM, 3)
                           .Limit(1, 50)
                           .Limit(2, -1)
                           .Record(0, 77, 4, {1, 2, 3, 4})
                           .Record(1, 78, 0x7FFFFFFF)
                           .Text(ZNKF_RESELLER, "r")
                           .End()
                           .bytes();
    // Left without End, so the reader reaches the file's end without meeting the closing record.
    const Bytes unended = ZnkfWriter(header).Text(ZNKF_SUPPORT_INFO, "s").bytes();
    // Both harnesses get both files under the same names.
    for (const char* harness : {"znkf_key", "load_key_file"}) {
        Seed(harness, "znkf-records", full);
        Seed(harness, "znkf-no-end-record", unended);
    }
}

// Damaged keys of each kind the salvage reading carries on past, and the stream on its own.
void SalvageSeeds()
{
    const Bytes stream = WriteTreeStream(SmallKeyTree(), {.checkInterval = 64});
    Seed("salvage_key", "stream", stream);
    Bytes badCheckWord = stream;
    // One flipped bit at byte 40; this and the cut below need a stream of at least 50 bytes.
    badCheckWord[40] ^= 0x01;
    Seed("salvage_key", "stream-bad-check-word", badCheckWord);
    Seed("salvage_key", "stream-cut", Bytes(stream.begin(), stream.begin() + 50));

    Bytes badBlock = WriteWrappedFile({.layers = {WrapChecked(64, 16)}}, stream);
    // Flips one bit of the byte in the middle of the checked-block file.
    badBlock[badBlock.size() / 2] ^= 0x01;
    Seed("salvage_key", "wrapped-bad-checked-block", badBlock);
    Bytes layered =
        WriteWrappedFile({.layers = {WrapLz(), WrapChecked(64, 32), WrapScramble()}}, stream);
    // Damage 20 bytes before the end of a three-layer file; the file must be at least 20 bytes
    // long.
    layered[layered.size() - 20] ^= 0x01;
    Seed("salvage_key", "wrapped-lz-checked-scramble-damaged", layered);
    const Bytes plain = WriteWrappedFile({}, stream);
    // The plain wrapped file with its last 7 bytes cut off.
    Seed("salvage_key", "wrapped-cut", Bytes(plain.begin(), plain.end() - 7));

    LegacyKeyDescription key;
    key.serialNumber = "0019-00D2E3-000004F5";
    key.licenceInfo = "five seats";
    Bytes legacy = WriteLegacyKey(key);
    // Only the byte at LEGACY_CHECKSUM_AT changes, so the rest of the legacy key stays as written.
    legacy[LEGACY_CHECKSUM_AT] ^= 0x01;
    Seed("salvage_key", "legacy-bad-checksum", legacy);
}

void SampleSeeds(const fs::path& samples)
{
    // Each sample key goes to three harnesses; the card template is matched by name and goes only
    // to card_template.
    for (const SampleFile& file : SampleFiles()) {
        const Bytes bytes = ReadFile(samples / file.name);
        if (std::string(file.name) == "Clavora.cdl") {
            Seed("card_template", "sample-template", bytes);
            continue;
        }
        Seed("load_key_file", std::string("sample-") + file.name, bytes);
        Seed("present_key", std::string("sample-") + file.name, bytes);
        Seed("salvage_key", std::string("sample-") + file.name, bytes);
    }
    // A UTF-8 template with a byte-order mark, double- and single-quoted values, a value with
    // trailing letters, a negative number, a comment line and a line without '='.
    const std::string utf8 = "\xEF\xBB\xBF[常规]\nLicenseOwner = \"所有者\"\nRememberSeller=+1x\n"
                             "[field1]\nleft=-5\nFontName='Arial'\n[Period]\n;comment\nx\n";
    Seed("card_template", "utf8-with-bom", Bytes(utf8.begin(), utf8.end()));
}

}  // namespace

int main(int argc, char** argv)
{
    // Exits with 2 on wrong usage and with 1 on any exception thrown while seeding.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-seed-corpus FOLDER\n");
        return 2;
    }
    try {
        g_root = argv[1];
        // The sample set is written to a temporary folder, read back by SampleSeeds and removed
        // after it.
        const fs::path samples = fs::temp_directory_path() / "clavora-seed-samples";
        // Must come before SampleSeeds, which reads the files written here.
        WriteSampleSet(samples);
        TreeSeeds();
        WrappedSeeds();
        LegacySeeds();
        ZnkfSeeds();
        SalvageSeeds();
        SampleSeeds(samples);
        fs::remove_all(samples);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-seed-corpus: %s\n", e.what());
        return 1;
    }
    return 0;
}
