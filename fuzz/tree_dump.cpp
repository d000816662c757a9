// Walking a tree and copying every value out through the public accessors. The property list is
// walked through the node layout (there is no accessor that enumerates properties).
#include "fuzz/tree_dump.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "datatree/tree_record.h"

namespace {

// A value by its length and a 64-bit FNV-1a hash: values run to a megabyte (an array of 65535
// 16-byte elements), and the image of a whole tree must stay small.
void AppendDigest(std::string& out, const unsigned char* bytes, uint32_t n)
{
    uint64_t hash = 14695981039346656037ull;
    for (uint32_t i = 0; i < n; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    char digest[32];
    std::snprintf(digest, sizeof digest, "%u#%016llX", n, static_cast<unsigned long long>(hash));
    out += digest;
}

void AppendValue(std::string& out, const TreeProp* prop)
{
    char head[16];
    std::snprintf(head, sizeof head, "%08X=", DT_GetId(prop));
    out += head;
    const uint32_t needed = DT_GetValue(prop, nullptr, 0);
    std::vector<unsigned char> bytes(needed);
    const uint32_t copied = needed ? DT_GetValue(prop, bytes.data(), needed) : 0;
    if (copied > needed)
        __builtin_trap();  // wrote beyond the size it asked for
    AppendDigest(out, bytes.data(), copied);
    if (DT_IsArray(DT_GetId(prop))) {
        // Elements one at a time as well, for the item accessor's own bounds: the first few and
        // the last (for fixed-size types an item read copies everything from its index on, so
        // every index of a long array would cost its square).
        const uint32_t count = ArrayOf(prop)->count;
        for (uint32_t index = 0; index < count;
             index = index < 3 ? index + 1 : std::max(index + 1, count - 1)) {
            const uint32_t item = DT_GetItem(prop, index, nullptr, 0);
            std::vector<unsigned char> element(item);
            const uint32_t got = item ? DT_GetItem(prop, index, element.data(), item) : 0;
            if (got > item)
                __builtin_trap();
            out += '[';
            AppendDigest(out, element.data(), got);
            out += ']';
        }
    }
    out += ';';
}

}  // namespace

std::string DumpTree(TreeNode* root)
{
    std::string out;
    std::vector<std::pair<TreeNode*, uint32_t>> pending;  // node and its depth
    if (root)
        pending.emplace_back(root, 0);
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        out += std::to_string(depth);
        out += ':';
        AppendValue(out, DT_FindProp(node, nullptr, 0));
        for (const PropEntry* entry = node->props; entry; entry = entry->next)
            if (!SameId(entry->prop.id, PID_NODE_SELF))
                AppendValue(out, &entry->prop);  // an address
        out += '\n';
        std::vector<TreeNode*> children;
        for (TreeNode* child = DT_FirstChild(node, nullptr, 0); child;
             child = DT_NextSibling(child, nullptr))
            children.push_back(child);
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.emplace_back(*child, depth + 1);
    }
    return out;
}
