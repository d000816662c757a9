// What a second start can send to the running viewer: any bytes, arriving in pieces of any size.
// The viewer reads a connection's bytes so far after each piece and stops at the first answer
// that is not "more": a complete message must hold exactly the announced path, without a zero
// byte and within the length limit, and be the bytes it was read from; an invalid one must say
// why; and "more" must never be the answer once a whole message could have arrived.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/hand_over_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 32;  // how the bytes come off the socket
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    using State = HandOverMessage::State;
    for (size_t received = std::min(piece, bytes.size());;
         received = std::min(received + piece, bytes.size())) {
        const std::string_view sofar = bytes.substr(0, received);
        const HandOverMessage message = ReadHandOver(sofar);
        if (message.state == State::Complete) {
            if (EncodeHandOver(message.path) != sofar ||
                message.path.find('\0') != std::string::npos ||
                message.path.size() > kMaxHandOverPath || !message.reason.empty())
                std::abort();
            break;
        }
        if (message.state == State::Invalid) {
            if (message.reason.empty() || !message.path.empty())
                std::abort();
            break;
        }
        if (received >= 4 + size_t{kMaxHandOverPath} + 1)
            std::abort();  // more than any message, and still waiting for more
        if (received == bytes.size())
            break;
    }
    return 0;
}
