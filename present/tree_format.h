// Renderers of data tree values: the text of a node's own value by its type code, of one element
// of an array value, and the integer of a value. Missing nodes, missing values, types without a
// rendering and indexes out of range all give the empty text (or 0); nothing is reported.
#pragma once

#include <cstdint>
#include <string>

#include "datatree/datatree.h"

// The text of the own value of the node at path (a list of ids ending in 0, from tree). format
// replaces the default number format ("%d" for signed types, "%u" for unsigned ones); 8-bit texts
// are converted from code page 936, 16-bit texts from UTF-16.
std::string FormatTreeValue(TreeNode* tree, const PropId* path, const char* format = nullptr);

// The text of element index of the array value of the node at path, rendered as above.
std::string FormatTreeItem(
    TreeNode* tree, const PropId* path, uint32_t index, const char* format = nullptr);

// The integer of a value: PT_VOID gives 1 (the property is present); PT_SHORT, PT_LONG, PT_BYTE,
// PT_WORD, PT_DWORD and PT_BOOL their value (32-bit values as they are, so 4294967295 is -1);
// every other type 0.
int32_t TreeNumber(const TreeProp* prop);

// TreeNumber of the own value of the node at path; 0 when there is no such node.
int32_t TreeNumber(TreeNode* tree, const PropId* path);
