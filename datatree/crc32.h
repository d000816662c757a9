// CRC-32 register update (reflected polynomial 0xEDB88320, the IEEE 802.3 / zlib polynomial),
// shared by the tree stream's check words and the checked-block layer.
#pragma once

#include <cstddef>
#include <cstdint>

// The register value a check-word block starts from.
constexpr uint32_t CRC32_PRESET = 0xFFFFFFFFu;

// Advances the raw CRC register over len bytes and returns the new register. No conditioning is
// applied on either side: the caller presets (CRC32_PRESET) and the result is the register itself,
// which is what the check words store. The standard CRC-32 of a buffer (zlib's crc32) is therefore
// ~Crc32Update(CRC32_PRESET, data, len). Calls chain: updating over a then b equals one update
// over a followed by b.
uint32_t Crc32Update(uint32_t crc, const void* data, size_t len);
// The same update without carry-less multiplication, whatever the processor: what Crc32Update
// runs where that is missing, or when CLAVORA_CRC32=portable is set. For tests and benchmarks.
uint32_t Crc32UpdatePortable(uint32_t crc, const void* data, size_t len);
