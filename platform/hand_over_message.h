// The message by which a second start hands its command-line path to the running viewer (the
// WM_COPYDATA of the Windows program): a 4-byte little-endian length and that many bytes of
// path, in the bytes the file system uses (not necessarily UTF-8). The running viewer answers
// with one byte once it has handled the path. Reading is a pure function of the bytes received so
// far, so that whatever another process sends — cut off, oversized, with a zero byte inside — is
// judged in one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// No path is longer than this; a longer length announces no path.
inline constexpr uint32_t kMaxHandOverPath = 1u << 16;
// The answer once the path has been handled.
inline constexpr char kHandOverHandled = 'K';

std::string EncodeHandOver(std::string_view path);

struct HandOverMessage {
    enum class State {
        Incomplete,  // more bytes are needed
        Complete,    // path holds the handed-over path
        Invalid,     // no message: the connection is to be dropped unanswered
    };
    State state = State::Incomplete;
    std::string path;
    std::string reason;  // for Invalid: what is wrong with the bytes
};

// Reads the bytes received so far on one connection. A second start sends one message and waits
// for the answer, so bytes beyond the message make it invalid, as do a length beyond
// kMaxHandOverPath and a zero byte inside the path (the system would open a file of another
// name: the path as far as that byte).
HandOverMessage ReadHandOver(std::string_view received);
