// CRC-32 register update. On x86-64 processors with carry-less multiplication the buffer is folded
// 64 bytes at a time with PCLMULQDQ (the folding constants are x^k mod P for the reflected
// polynomial) and Barrett-reduced to 32 bits; everywhere else, and for short runs and tails,
// slicing-by-8 tables fold eight bytes per step. Both give bit-identical registers.
#include "datatree/crc32.h"

#include <array>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define CRC32_HAVE_CLMUL 1
#endif

namespace {

using Crc32Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Crc32Tables MakeTables()
{
    Crc32Tables t{};
    for (uint32_t b = 0; b < 256; ++b) {
        uint32_t r = b;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 1u) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
        t[0][b] = r;
    }
    // t[k][b]: the register contribution of byte b followed by k zero bytes.
    for (size_t k = 1; k < 8; ++k)
        for (uint32_t b = 0; b < 256; ++b)
            t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFFu];
    return t;
}

constexpr Crc32Tables kTables = MakeTables();

uint32_t LoadLe32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t UpdateByTables(uint32_t crc, const unsigned char* p, size_t len)
{
    const auto& t = kTables;
    while (len >= 8) {
        const uint32_t lo = LoadLe32(p) ^ crc;
        const uint32_t hi = LoadLe32(p + 4);
        crc = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^
            t[4][lo >> 24] ^ t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^ t[1][(hi >> 16) & 0xFFu] ^
            t[0][hi >> 24];
        p += 8;
        len -= 8;
    }
    while (len--)
        crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFFu];
    return crc;
}

#ifdef CRC32_HAVE_CLMUL

#define CRC32_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

CRC32_CLMUL_TARGET inline __m128i Load(const unsigned char* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// x carried 128 bits further (by the distance k is made for) and added to the next data block.
CRC32_CLMUL_TARGET inline __m128i Fold(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

// Folding by carry-less multiplication; len is at least 64 and a multiple of 16.
CRC32_CLMUL_TARGET uint32_t UpdateByFolding(uint32_t crc, const unsigned char* p, size_t len)
{
    const __m128i fold4 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);    // fold 512 bits
    const __m128i fold1 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);    // fold 128 bits
    const __m128i fold64 = _mm_set_epi64x(0, 0x0163cd6124);              // 96 bits to 64
    const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);  // mu, P
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);

    __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(int(crc)));
    __m128i x2 = Load(p + 16), x3 = Load(p + 32), x4 = Load(p + 48);
    p += 64;
    len -= 64;
    for (; len >= 64; p += 64, len -= 64) {
        x1 = Fold(x1, fold4, Load(p));
        x2 = Fold(x2, fold4, Load(p + 16));
        x3 = Fold(x3, fold4, Load(p + 32));
        x4 = Fold(x4, fold4, Load(p + 48));
    }
    x1 = Fold(Fold(Fold(x1, fold1, x2), fold1, x3), fold1, x4);
    for (; len >= 16; p += 16, len -= 16)
        x1 = Fold(x1, fold1, Load(p));

    // 128 bits to 64, then Barrett reduction to the 32-bit register.
    __m128i x = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, fold1, 0x10));
    x = _mm_xor_si128(
        _mm_clmulepi64_si128(_mm_and_si128(x, low32), fold64, 0x00), _mm_srli_si128(x, 4));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    return uint32_t(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

const bool kCanFold = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");

#endif

}  // namespace

uint32_t Crc32Update(uint32_t crc, const void* data, size_t len)
{
    const auto* p = static_cast<const unsigned char*>(data);
#ifdef CRC32_HAVE_CLMUL
    if (kCanFold && len >= 64) {
        const size_t folded = len & ~size_t(15);
        crc = UpdateByFolding(crc, p, folded);
        p += folded;
        len -= folded;
    }
#endif
    return UpdateByTables(crc, p, len);
}
