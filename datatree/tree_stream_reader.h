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

// The pieces of a stream, for a map of its bytes.
enum DT_StreamPieceKind {
    DT_PIECE_HEADER,      // magic, version and check interval
    DT_PIECE_RECORD,      // a record's flags and identifier; depth 0 for the top-level records
    DT_PIECE_OWN_VALUE,   // the value of the node whose record came last
    DT_PIECE_PROPERTY,    // a property's identifier and value
    DT_PIECE_NODE_END,    // the PID_NODE_SELF identifier that ends a record's properties
    DT_PIECE_LIST_END,    // the 0xFF that closes a sibling list
    DT_PIECE_CHECK_WORD,  // a check word
};

struct DT_StreamPiece {
    DT_StreamPieceKind kind;
    PropId id;
    uint32_t depth;
    unsigned long long offset;  // in the stream, check words counted
    unsigned long long length;  // a piece a check word interrupts includes the check word
};

struct DT_StreamObserver {
    void (*seen)(const DT_StreamPiece* piece, void* context);
    void* context;
};

// DT_DeserializeSalvage telling the observer every piece read completely, in stream order; a check
// word is told as soon as it is read, ahead of the piece it interrupts.
TreeNode* DT_DeserializeObserved(TreeSource* source, void* buffer, uint32_t size,
    DT_LoadError* error, const DT_StreamObserver* observer);
