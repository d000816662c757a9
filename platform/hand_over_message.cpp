// The hand-over message's bytes.
#include "platform/hand_over_message.h"

namespace {

constexpr size_t kHeader = 4;

}  // namespace

std::string EncodeHandOver(std::string_view path)
{
    const auto length = static_cast<uint32_t>(path.size());
    // Little-endian: a 300-byte path starts with 0x2C, 0x01, 0x00, 0x00.
    std::string message = {static_cast<char>(length & 0xFF), static_cast<char>(length >> 8 & 0xFF),
        static_cast<char>(length >> 16 & 0xFF), static_cast<char>(length >> 24 & 0xFF)};
    message.append(path);
    return message;
}

HandOverMessage ReadHandOver(std::string_view received)
{
    HandOverMessage message;
    // With fewer than the four header bytes, the message stays Incomplete with an empty path.
    if (received.size() < kHeader)
        return message;
    const auto* header = reinterpret_cast<const unsigned char*>(received.data());
    // The top byte is widened before its shift; promoted to int, a byte of 0x80 or more shifted by
    // 24 would overflow.
    const uint32_t length = header[0] | header[1] << 8 | header[2] << 16 |
        static_cast<uint32_t>(header[3]) << 24;
    const std::string_view path = received.substr(kHeader);
    // The length is judged before any path bytes, so an oversized announcement is rejected as soon
    // as the header arrives.
    if (length > kMaxHandOverPath) {
        message.state = HandOverMessage::State::Invalid;
        message.reason = "a path of " + std::to_string(length) + " bytes is announced, more than " +
            std::to_string(kMaxHandOverPath);
    } else if (path.size() > length) {
        message.state = HandOverMessage::State::Invalid;
        message.reason = std::to_string(path.size() - length) + " bytes follow the " +
            std::to_string(length) + "-byte path";
    } else if (path.find('\0') != std::string_view::npos) {
        message.state = HandOverMessage::State::Invalid;
        message.reason = "the path holds a zero byte at offset " + std::to_string(path.find('\0'));
    } else if (path.size() == length) {
        message.state = HandOverMessage::State::Complete;
        message.path = path;
    }
    return message;
}
