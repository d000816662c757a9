// Walking a tree and copying every value out through the public accessors. The property list is
// walked through the node layout (there is no accessor that enumerates properties).
#include "fuzz/tree_dump.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "datatree/tree_record.h"

namespace {

void AppendHex(std::string& out, const unsigned char* bytes, uint32_t n) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (uint32_t i = 0; i < n; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
}

void AppendValue(std::string& out, const TreeProp* prop) {
    char head[16];
    std::snprintf(head, sizeof head, "%08X=", DT_GetId(prop));
    out += head;
    const uint32_t needed = DT_GetValue(prop, nullptr, 0);
    std::vector<unsigned char> bytes(needed);
    const uint32_t copied = needed ? DT_GetValue(prop, bytes.data(), needed) : 0;
    if (copied > needed) __builtin_trap();  // wrote beyond the size it asked for
    AppendHex(out, bytes.data(), copied);
    if (DT_IsArray(DT_GetId(prop))) {
        // Element by element as well: the item accessor has bounds of its own.
        for (uint32_t index = 0;; ++index) {
            const uint32_t item = DT_GetItem(prop, index, nullptr, 0);
            if (item == 0) break;
            std::vector<unsigned char> element(item);
            const uint32_t got = DT_GetItem(prop, index, element.data(), item);
            if (got > item) __builtin_trap();
            out += '[';
            AppendHex(out, element.data(), got);
            out += ']';
        }
    }
    out += ';';
}

}  // namespace

std::string DumpTree(TreeNode* root) {
    std::string out;
    std::vector<std::pair<TreeNode*, uint32_t>> pending;  // node and its depth
    if (root) pending.emplace_back(root, 0);
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        out += std::to_string(depth);
        out += ':';
        AppendValue(out, DT_FindProp(node, nullptr, 0));
        for (const PropEntry* entry = node->props; entry; entry = entry->next)
            if (!SameId(entry->prop.id, PID_NODE_SELF)) AppendValue(out, &entry->prop);  // an address
        out += '\n';
        std::vector<TreeNode*> children;
        for (TreeNode* child = DT_FirstChild(node, nullptr, 0); child; child = DT_NextSibling(child, nullptr))
            children.push_back(child);
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.emplace_back(*child, depth + 1);
    }
    return out;
}
