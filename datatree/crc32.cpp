// CRC-32 register update. On x86-64 processors with carry-less multiplication the buffer is folded
// 64 bytes at a time with PCLMULQDQ (the folding constants are x^k mod P for the reflected
// polynomial) and Barrett-reduced to 32 bits; with the 512-bit form of the instruction, long runs
// are folded 256 bytes at a time first. Everywhere else long runs go through six braided
// registers, each taking every sixth 8-byte word, with tables indexed by 11, 11 and 10 bits of
// each half word: six lookups per word instead of eight, and six independent chains for the
// processor to overlap. Short runs and tails use slicing-by-8 tables. All give bit-identical
// registers; CLAVORA_CRC32=portable in the environment keeps the carry-less path off, so that
// the portable one can be run and measured on any processor.
#include "datatree/crc32.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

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

// Multiplication of two register polynomials modulo P, in the reflected bit order (bit 31 is x^0).
constexpr uint32_t MultiplyModP(uint32_t a, uint32_t b)
{
    uint32_t product = 0;
    for (int i = 0; i < 32; ++i, a <<= 1) {
        if (a & 0x80000000u)
            product ^= b;
        b = (b >> 1) ^ ((b & 1u) ? 0xEDB88320u : 0u);
    }
    return product;
}

// x^(8n) mod P: what passing n zero bytes multiplies a register by.
constexpr uint32_t ZeroBytesFactor(uint64_t n)
{
    uint32_t factor = 0x80000000u, square = 0x00800000u;  // x^0, x^8
    for (; n; n >>= 1, square = MultiplyModP(square, square))
        if (n & 1)
            factor = MultiplyModP(factor, square);
    return factor;
}

constexpr int kBraids = 6;
constexpr size_t kBraidBlock = kBraids * 8;

// Per half word (low, then high 32 bits) three tables, for bits 0-10, 11-21 and 22-31. An entry
// is the register contribution of those bits of a braid's word, carried past the other braids'
// words to where the braid's next word starts. Contributions are linear in the bits, so each
// table is built from the contributions of its single bits.
struct BraidTables {
    std::array<uint32_t, 2048> low0, low11, high0, high11;
    std::array<uint32_t, 1024> low22, high22;
};

constexpr BraidTables MakeBraidTables()
{
    uint32_t bitContribution[64] = {};
    const uint32_t carry = ZeroBytesFactor((kBraids - 1) * 8);
    for (int bit = 0; bit < 64; ++bit) {
        uint64_t word = uint64_t{1} << bit;
        for (int i = 0; i < 8; ++i)
            word = (word >> 8) ^ kTables[0][word & 0xFFu];
        bitContribution[bit] = MultiplyModP(uint32_t(word), carry);
    }
    BraidTables tables{};
    auto fill = [&](auto& table, int firstBit) {
        for (size_t v = 1; v < table.size(); ++v) {
            const int lowest = __builtin_ctz(uint32_t(v));
            table[v] = table[v & (v - 1)] ^ bitContribution[firstBit + lowest];
        }
    };
    fill(tables.low0, 0);
    fill(tables.low11, 11);
    fill(tables.low22, 22);
    fill(tables.high0, 32);
    fill(tables.high11, 43);
    fill(tables.high22, 54);
    return tables;
}

constexpr BraidTables kBraidTables = MakeBraidTables();

// The register after one 8-byte word, starting from zero.
uint32_t WordRegister(uint64_t word)
{
    for (int i = 0; i < 8; ++i)
        word = (word >> 8) ^ kTables[0][word & 0xFFu];
    return uint32_t(word);
}

// One braid's step over its next word: the six lookups of the word with the register folded in.
inline uint32_t BraidStep(uint32_t braid, const unsigned char* word)
{
    const auto& t = kBraidTables;
    const uint32_t low = LoadLe32(word) ^ braid;
    const uint32_t high = LoadLe32(word + 4);
    return t.low0[low & 0x7FFu] ^ t.low11[(low >> 11) & 0x7FFu] ^ t.low22[low >> 22] ^
        t.high0[high & 0x7FFu] ^ t.high11[(high >> 11) & 0x7FFu] ^ t.high22[high >> 22];
}

// Runs of at least two braid blocks. Each braid's register follows its own words (the steps are
// spelled out, so that the registers stay in processor registers); the last block folds the six
// registers back into one, word by word.
template <size_t... J>
uint32_t UpdateByBraids(uint32_t crc, const unsigned char* p, size_t len, std::index_sequence<J...>)
{
    const size_t blocks = len / kBraidBlock - 1;
    uint32_t braid[kBraids] = {crc};
    for (size_t b = 0; b < blocks; ++b, p += kBraidBlock)
        ((braid[J] = BraidStep(braid[J], p + 8 * J)), ...);
    uint32_t folded = 0;
    for (int j = 0; j < kBraids; ++j) {
        const uint64_t word = LoadLe32(p + 8 * j) | uint64_t(LoadLe32(p + 8 * j + 4)) << 32;
        folded = WordRegister(word ^ braid[j] ^ folded);
    }
    return UpdateByTables(folded, p + kBraidBlock, len - (blocks + 1) * kBraidBlock);
}

#ifdef CRC32_HAVE_CLMUL

bool PortableForced()
{
    const char* choice = std::getenv("CLAVORA_CRC32");
    return choice && std::strcmp(choice, "portable") == 0;
}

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

const bool kCanFold =
    !PortableForced() && __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");

#define CRC32_WIDE_TARGET __attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1")))

CRC32_WIDE_TARGET inline __m512i LoadWide(const unsigned char* at)
{
    return _mm512_loadu_si512(at);
}

// Each 128-bit lane of x carried 2048 bits further and added to the next data block.
CRC32_WIDE_TARGET inline __m512i FoldWide(__m512i x, __m512i next)
{
    const __m512i k = _mm512_set_epi64(0x01322d1430, 0x011542778a, 0x01322d1430, 0x011542778a,
        0x01322d1430, 0x011542778a, 0x01322d1430, 0x011542778a);
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x00),
        _mm512_clmulepi64_epi128(x, k, 0x11), next, 0x96);  // a ^ b ^ c
}

// Folding 256 bytes at a time in four 512-bit registers; len is at least 256 and a multiple of
// it. The four registers then stand for the 256 bytes of data last read, with the same register:
// the 128-bit folding finishes them.
CRC32_WIDE_TARGET uint32_t UpdateByWideFolding(uint32_t crc, const unsigned char* p, size_t len)
{
    __m512i x1 = _mm512_xor_si512(LoadWide(p), _mm512_zextsi128_si512(_mm_cvtsi32_si128(int(crc))));
    __m512i x2 = LoadWide(p + 64), x3 = LoadWide(p + 128), x4 = LoadWide(p + 192);
    for (p += 256, len -= 256; len >= 256; p += 256, len -= 256) {
        x1 = FoldWide(x1, LoadWide(p));
        x2 = FoldWide(x2, LoadWide(p + 64));
        x3 = FoldWide(x3, LoadWide(p + 128));
        x4 = FoldWide(x4, LoadWide(p + 192));
    }
    alignas(64) unsigned char folded[256];
    _mm512_store_si512(folded, x1);
    _mm512_store_si512(folded + 64, x2);
    _mm512_store_si512(folded + 128, x3);
    _mm512_store_si512(folded + 192, x4);
    return UpdateByFolding(0, folded, sizeof folded);
}

const bool kCanFoldWide = kCanFold && __builtin_cpu_supports("avx512f") &&
    __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("vpclmulqdq");

#endif

}  // namespace

uint32_t Crc32Update(uint32_t crc, const void* data, size_t len)
{
    const auto* p = static_cast<const unsigned char*>(data);
#ifdef CRC32_HAVE_CLMUL
    if (kCanFoldWide && len >= 512) {
        const size_t folded = len & ~size_t(255);
        crc = UpdateByWideFolding(crc, p, folded);
        p += folded;
        len -= folded;
    }
    if (kCanFold && len >= 64) {
        const size_t folded = len & ~size_t(15);
        crc = UpdateByFolding(crc, p, folded);
        p += folded;
        len -= folded;
    }
#endif
    return Crc32UpdatePortable(crc, p, len);
}

uint32_t Crc32UpdatePortable(uint32_t crc, const void* data, size_t len)
{
    const auto* p = static_cast<const unsigned char*>(data);
    return len >= 2 * kBraidBlock ? UpdateByBraids(crc, p, len, std::make_index_sequence<kBraids>())
                                  : UpdateByTables(crc, p, len);
}
