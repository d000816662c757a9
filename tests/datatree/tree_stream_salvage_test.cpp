// The tree stream reader's salvage form: a stream cut anywhere keeps exactly the nodes and
// properties read completely before the cut (never a value in part), whole or one byte at a time,
// with nothing left behind; a failed check word keeps what was read before it; a sound stream
// salvages to the tree the normal reading gives.
#include <gtest/gtest.h>

#include "support/tree_stream_writer.h"
#include "tree_stream_test_support.h"
#include "tree_test_heap.h"

namespace {

using TreeStreamSalvage = TreeTest;

struct SalvageResult {
    std::string tree;  // DescribeTree without the per-node PID_NODE_SELF entries
    DT_LoadError error{};
};

std::string WithoutNodeSelf(std::string text)
{
    char self[16];
    std::snprintf(self, sizeof self, " %08x", PID_NODE_SELF);
    for (size_t at; (at = text.find(self)) != std::string::npos;)
        text.erase(at, std::strlen(self));
    return text;
}

SalvageResult Salvage(const Bytes& stream, const ReadMode& mode)
{
    SalvageResult result;
    TreeNode* root = FeedStream(stream, mode, [&](TreeSource* source, void* buffer, uint32_t size) {
        return DT_DeserializeSalvage(source, buffer, size, &result.error);
    });
    result.tree = WithoutNodeSelf(DescribeTree(root));
    DT_Destroy(root, nullptr);
    return result;
}

TEST_F(TreeStreamSalvage, ACutStreamKeepsEveryCompleteValueAndNoPartOfAnother)
{
    for (const uint32_t interval : {0u, 16u}) {
        const Bytes stream = WriteTreeStream(SampleKey(), {.checkInterval = interval});
        const SalvageResult whole = Salvage(stream, kReadModes[0]);
        ASSERT_EQ(whole.error.reason[0], '\0') << whole.error.reason;
        for (const ReadMode& mode : kReadModes) {
            std::string previous;
            for (size_t cut = 0; cut < stream.size(); ++cut) {
                SCOPED_TRACE(testing::Message()
                    << "interval " << interval << ", " << mode.name << ", cut at " << cut);
                const SalvageResult part =
                    Salvage(Bytes(stream.begin(), stream.begin() + cut), mode);
                EXPECT_NE(part.error.reason[0], '\0');
                if (cut > 0) {  // an empty memory stream is refused before reading
                    EXPECT_TRUE(part.error.offsetKnown);
                }
                // What was kept is the start of the whole tree (a node's line may stop after any
                // complete value), and a longer stream never keeps less.
                const std::string kept =
                    part.tree.empty() ? "" : part.tree.substr(0, part.tree.size() - 1);
                EXPECT_TRUE(whole.tree.starts_with(kept)) << part.tree;
                EXPECT_TRUE(part.tree.size() >= previous.size()) << part.tree << previous;
                previous = part.tree;
            }
        }
    }
}

TEST_F(TreeStreamSalvage, AValueEndingRightAtTheCutIsKept)
{
    const Bytes stream = WriteTreeStream(
        TreeStreamNode(kVoid).Prop(DT_MakeId(PT_STRING, 7), "abc").Prop(DT_MakeId(PT_DWORD, 3), 9));
    // Header 10, flags 1, id 4; then the text's id 4, length 2 and its 3 bytes.
    const size_t textEnd = 10 + 1 + 4 + 4 + 2 + 3;
    const SalvageResult kept =
        Salvage(Bytes(stream.begin(), stream.begin() + textEnd), kReadModes[0]);
    EXPECT_NE(kept.tree.find("=61626300"), std::string::npos) << kept.tree;
    const SalvageResult cut =
        Salvage(Bytes(stream.begin(), stream.begin() + textEnd - 1), kReadModes[0]);
    EXPECT_EQ(cut.tree.find("07"), std::string::npos) << cut.tree;  // the text's property is gone
    EXPECT_EQ(cut.error.offset, textEnd - 1);
}

TEST_F(TreeStreamSalvage, AFailedCheckWordKeepsWhatWasReadBeforeIt)
{
    const Bytes stream = WriteTreeStream(SampleKey(), {.checkInterval = 16});
    const SalvageResult whole = Salvage(stream, kReadModes[0]);
    // Each block in turn: a changed byte fails the check word that closes its block.
    for (size_t changed = 10; changed < stream.size(); changed += 20) {
        Bytes damaged = stream;
        damaged[changed] ^= 0x80;
        for (const ReadMode& mode : kReadModes) {
            SCOPED_TRACE(testing::Message() << mode.name << ", byte " << changed);
            const SalvageResult part = Salvage(damaged, mode);
            const std::string reason = part.error.reason;
            if (reason.find("check word") == std::string::npos)
                continue;  // the change made the record itself invalid first
            ASSERT_TRUE(part.error.offsetKnown);
            // The byte may be one of the check word's own.
            EXPECT_GT(part.error.offset + 4, changed);
            EXPECT_LE(part.error.offset, changed + 16 + 4);
            if (changed < stream.size() - 4) {  // not the last check word, after the last record
                EXPECT_LT(part.tree.size(), whole.tree.size());
            }
        }
    }
}

TEST_F(TreeStreamSalvage, ASoundStreamSalvagesToTheTreeTheNormalReadingGives)
{
    const Bytes stream = WriteTreeStream(SampleKey(), {.checkInterval = 16});
    for (const ReadMode& mode : kReadModes) {
        SCOPED_TRACE(mode.name);
        const StreamReadResult normal = ReadStream(stream, mode);
        const SalvageResult salvaged = Salvage(stream, mode);
        EXPECT_EQ(salvaged.tree, WithoutNodeSelf(DescribeTree(normal.root)));
        EXPECT_EQ(salvaged.error.reason[0], '\0');
        DT_Destroy(normal.root, nullptr);
    }
}

}  // namespace
