// The legacy packed container: a 50-byte header with magic "AD.8", a checksummed, scrambled LZ
// block, and a payload of fixed fields and three texts, turned into a small key tree of the same
// layout as a wrapped tree key. Once the header is recognised every later failure means a damaged
// key, which ends the search for a container.
#include <cstdio>
#include <cstring>
#include <vector>

#include "keyfile/byte_fields.h"
#include "keyfile/key_file.h"
#include "keyfile/container_attempt.h"
#include "keyfile/key_file_access.h"

namespace {

constexpr uint32_t kHeaderLength = 50;
constexpr uint32_t kMinPayload = 91;
constexpr uint32_t kMaxPayload = 5119;

constexpr PropId kTopNode = 0x01080001;
constexpr PropId kSerialNumber = 0x28100007;
constexpr PropId kApplicationName = 0x2801000D;
constexpr PropId kLicenceInfo = 0x28010008;
constexpr PropId kSupportInfo = 0x28010009;
constexpr PropId kExpiry = 0x0B010004;
constexpr PropId kProductBase = 0x09080000;

std::string Hex32(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

// The text whose offset is stored at field; empty with *damage set when the offset lies outside
// the payload or the text has no terminating zero inside it.
const char* PayloadText(
    const std::vector<uint8_t>& payload, size_t field, const char* name, std::string* damage)
{
    const uint32_t offset = Le32(payload.data() + field);
    if (offset >= payload.size()) {
        *damage = std::string("legacy payload: ") + name + " text offset " +
            std::to_string(offset) + " lies outside the " + std::to_string(payload.size()) +
            "-byte payload";
        return nullptr;
    }
    if (std::memchr(payload.data() + offset, 0, payload.size() - offset) == nullptr) {
        *damage = std::string("legacy payload: ") + name + " text at offset " +
            std::to_string(offset) + " has no terminating zero inside the payload";
        return nullptr;
    }
    return reinterpret_cast<const char*>(payload.data() + offset);
}

uint32_t EditionLevel(uint32_t f2)
{
    uint32_t level = 0;
    if (f2 & 0x01)
        level = 10;
    if (f2 & 0x06)
        level = 20;
    if (f2 & 0x30)
        level = 30;
    return level;
}

bool Bit(uint32_t flags, int bit) { return (flags >> bit) & 1u; }

// The first application code whose flag test holds, in the fixed order of the product table;
// 0 when none does. Codes 24, 34 and 36-47 never match, so they end the walk with nothing.
uint32_t ProductCode(uint32_t f1, uint32_t f2)
{
    struct Test {
        uint32_t code;
        bool holds;
    };
    const Test tests[] = {
        {16, Bit(f1, 3) && Bit(f2, 6)},
        {17, Bit(f1, 4) && Bit(f2, 6)},
        {18, Bit(f1, 0)},
        {19, Bit(f1, 1)},
        {20, Bit(f1, 1)},
        {21, Bit(f1, 3)},
        {22, Bit(f1, 4)},
        {23, Bit(f1, 3) || Bit(f1, 4)},
        {32, Bit(f1, 3) || Bit(f1, 4)},
        {33, Bit(f1, 6)},
        {35, Bit(f1, 5)},
    };
    for (const Test& t : tests)
        if (t.holds)
            return t.code;
    return 0;
}

// Builds the top node, the key node with the five fields and at most one product node.
OwnedTree BuildLegacyTree(const std::vector<uint8_t>& payload, const char* serial,
    const char* licence, const char* support)
{
    OwnedTree top(DT_AddNode(nullptr, nullptr, kTopNode, 0, 0));
    TreeNode* key = top ? DT_AddNode(top.get(), nullptr, ID_KEY_ROOT, 0, 0) : nullptr;
    if (key == nullptr)
        return nullptr;

    const uint8_t* p = payload.data();
    const uint16_t expiry[4] = {Le16(p + 84), Le16(p + 86), 0, Le16(p + 88)};
    uint8_t expiryBytes[8];
    for (int i = 0; i < 4; ++i) {
        expiryBytes[2 * i] = static_cast<uint8_t>(expiry[i]);
        expiryBytes[2 * i + 1] = static_cast<uint8_t>(expiry[i] >> 8);
    }
    const bool fields =
        DT_AddNode(key, nullptr, kSerialNumber, reinterpret_cast<uintptr_t>(serial), 0) &&
        DT_AddNode(
            key, nullptr, kApplicationName, reinterpret_cast<uintptr_t>("QVR Key v1.0"), 0) &&
        DT_AddNode(key, nullptr, kLicenceInfo, reinterpret_cast<uintptr_t>(licence), 0) &&
        DT_AddNode(key, nullptr, kSupportInfo, reinterpret_cast<uintptr_t>(support), 0) &&
        DT_AddNode(key, nullptr, kExpiry, reinterpret_cast<uintptr_t>(expiryBytes), 0);
    if (!fields)
        return nullptr;

    const uint32_t f1 = Le32(p + 64), f2 = Le32(p + 68);
    if (const uint32_t code = ProductCode(f1, f2))
        if (!DT_AddNode(top.get(), nullptr, kProductBase + code, EditionLevel(f2), 0))
            return nullptr;
    return top;
}

// Checked: any failure refuses the key. PastChecksum: a checksum mismatch is recorded and the
// block unpacked all the same, for a salvage reading.
enum class LegacyReading { Checked, PastChecksum };

LegacyReadStatus ReadLegacy(
    KeyFileAccess& file, OwnedTree* tree, LegacyReading reading, KeyDamage* damage);

}  // namespace

uint32_t LegacyChecksum(const void* bytes, size_t n)
{
    const auto* b = static_cast<const uint8_t*>(bytes);
    uint32_t h = 0;
    for (size_t i = 0; i < n && i < 4; ++i)
        h ^= (h << 8) ^ b[i];
    for (size_t i = 4; i < n; ++i)
        h ^= (h << 1) ^ b[i];
    return h;
}

LegacyReadStatus ReadLegacyKey(const char* path, OwnedTree* tree, std::string* reason)
{
    KeyFileAccess file(path);
    return ReadLegacyKey(file, tree, reason);
}

LegacyReadStatus ReadLegacyKey(KeyFileAccess& file, OwnedTree* tree, std::string* reason)
{
    KeyDamage damage;
    const LegacyReadStatus status = ReadLegacy(file, tree, LegacyReading::Checked, &damage);
    if (reason)
        *reason = std::move(damage.reason);
    return status;
}

LegacyReadStatus SalvageLegacyKey(const char* path, OwnedTree* tree, KeyDamage* damage)
{
    KeyFileAccess file(path);
    return ReadLegacy(file, tree, LegacyReading::PastChecksum, damage);
}

namespace {

LegacyReadStatus ReadLegacy(
    KeyFileAccess& file, OwnedTree* tree, LegacyReading reading, KeyDamage* damage)
{
    std::string why;
    damage->container = KeyContainerKind::LegacyFile;
    // The checksum mismatch read past, which stays the reason whatever else is found.
    bool pastChecksum = false;
    auto notLegacy = [&](std::string text) {
        damage->reason = std::move(text);
        return LegacyReadStatus::NotRecognised;
    };
    auto damagedAt = [&](std::string text, std::optional<uint64_t> offset) {
        if (!pastChecksum) {
            damage->reason = std::move(text);
            damage->offset = offset;
        }
        return LegacyReadStatus::Damaged;
    };
    auto damaged = [&](std::string text) { return damagedAt(std::move(text), std::nullopt); };
    if (!file.IsOpen())
        return notLegacy(file.OpenFailure());
    uint8_t header[kHeaderLength];
    const uint32_t got = file.Rewind() ? file.Read(header, kHeaderLength) : 0;
    if (got < kHeaderLength)
        return notLegacy(
            "the file has " + std::to_string(got) + " bytes, fewer than the 50 of a legacy header");
    if (std::memcmp(header + 32, "AD.8", 4) != 0)
        return notLegacy("no \"AD.8\" magic at offset 32");
    const uint32_t storedChecksum = Le32(header + 38);
    const uint32_t packedLength = Le32(header + 42);
    const uint32_t unpackedLength = Le32(header + 46);
    if (unpackedLength < kMinPayload || unpackedLength > kMaxPayload)
        return notLegacy("\"AD.8\" magic, but the unpacked length " +
            std::to_string(unpackedLength) + " at offset 46 lies outside 91-5119");

    // The packed length decides an allocation, so it is held against the file first.
    if (packedLength > file.Remaining())
        return damagedAt("legacy header: packed length " + std::to_string(packedLength) +
                " exceeds the " + std::to_string(file.Remaining()) + " bytes after the header",
            42);
    std::vector<uint8_t> packed(packedLength);
    if (!file.ReadExactly(packed.data(), packedLength))
        return damagedAt("legacy packed block cannot be read at offset 50", kHeaderLength);
    const uint32_t checksum = LegacyChecksum(packed.data(), packed.size());
    if (checksum != storedChecksum) {
        damagedAt("legacy checksum mismatch: stored " + Hex32(storedChecksum) + ", computed " +
                Hex32(checksum) + " over the " + std::to_string(packedLength) +
                "-byte packed block at offset 50",
            kHeaderLength);
        if (reading == LegacyReading::Checked)
            return LegacyReadStatus::Damaged;
        pastChecksum = true;
    }
    for (size_t i = 0; i < packed.size(); ++i)
        packed[i] ^= static_cast<uint8_t>(i);

    std::vector<uint8_t> payload(unpackedLength);
    const std::optional<size_t> produced =
        LegacyUnpack(packed.data(), packed.size(), payload.data(), payload.size(), &why);
    if (!produced)
        return damaged(why);
    if (*produced != unpackedLength)
        return damaged("legacy payload: unpacked " + std::to_string(*produced) +
            " bytes, the header says " + std::to_string(unpackedLength));

    const char* serial = PayloadText(payload, 8, "serial number", &why);
    const char* licence = serial ? PayloadText(payload, 12, "licence information", &why) : nullptr;
    const char* support = licence ? PayloadText(payload, 20, "support information", &why) : nullptr;
    if (support == nullptr)
        return damaged(why);

    OwnedTree built = BuildLegacyTree(payload, serial, licence, support);
    if (!built)
        return damaged("legacy key: the key tree cannot be built (out of memory)");
    *tree = std::move(built);
    return pastChecksum ? LegacyReadStatus::Damaged : LegacyReadStatus::Read;
}

}  // namespace
