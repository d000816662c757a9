// SHA-256 (FIPS 180-4) of a file's bytes, for the audit's "sha256" field: fed in pieces as the file
// is read, so that a file of any size is hashed in constant memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class Sha256 {
public:
    Sha256();
    void Update(const void* bytes, size_t length);
    // The digest as 64 lower-case hex digits. The object is spent afterwards.
    std::string HexDigest();

private:
    void Compress(const uint8_t* block);

    std::array<uint32_t, 8> state_;
    std::array<uint8_t, 64> pending_{};
    size_t pendingLength_ = 0;
    uint64_t totalLength_ = 0;
};
