// The tree stream reader with the reason of a refusal: the wrapped file loader passes it on, so
// that a refused key says which check failed and at which stream offset.
#pragma once

#include "datatree/datatree.h"
#include "datatree/load_file.h"

// DT_Deserialize that also tells why it returned NULL: error (may be NULL) receives the first
// failure found, starting "tree stream: ", and is empty after a success.
TreeNode* DT_DeserializeEx(
    TreeSource* source, void* buffer, uint32_t size, uint32_t* consumed, DT_LoadError* error);

// DT_DeserializeEx for a damaged stream: returns what was read completely before the first
// failure (NULL when not even the root record was) instead of nothing; error says why and where
// the reading stopped, and is empty when the stream was whole.
TreeNode* DT_DeserializeSalvage(
    TreeSource* source, void* buffer, uint32_t size, DT_LoadError* error);
