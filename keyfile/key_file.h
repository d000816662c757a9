// Reading one licence key file into a LoadedKey: the five containers, tried in a fixed order,
// the legacy container's unpacking, and the temporary copy of the key being shown.
//
// Texts are kept as the file holds them; the presentation converts them for display with
// keyfile/code_page.h: 8-bit texts (Palm texts, tree PT_STRING values, legacy texts) are code
// page 936, "ZNKF" texts are UTF-16. The legacy container's texts were written in the OEM code
// page, which on the systems that wrote them is 936 as well, so they need no conversion of their
// own and a legacy tree reads exactly like a wrapped tree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "datatree/datatree.h"

// The containers, in the order LoadKeyFile tries them.
enum class KeyContainerKind { PalmRecord, PalmTaggedRecord, ZnkfFile, LegacyFile, TreeFile };

// "PalmRecord", "PalmTaggedRecord", "ZnkfFile", "LegacyFile" or "TreeFile".
const char* KeyContainerName(KeyContainerKind kind);

// Record lengths of the two Palm key databases; the file is 88 header bytes plus the record.
constexpr uint32_t PALM_RECORD_LENGTH = 328;
constexpr uint32_t PALM_TAGGED_RECORD_LENGTH = 334;
constexpr uint32_t PALM_HEADER_LENGTH = 88;

// Palm OS date: bits 15-9 year - 1904, bits 8-5 month, bits 4-0 day. Never validated.
struct PalmDate {
    uint16_t raw = 0;
    int Year() const { return 1904 + (raw >> 9); }
    int Month() const { return (raw >> 5) & 0x0F; }
    int Day() const { return raw & 0x1F; }
};

struct PalmKeyRecord {
    uint16_t daysOfUse = 0;
    PalmDate expiry;
    std::string serialNumber;  // code page 936, up to the first zero or the field's end
    std::string licenceInfo;   // likewise
};

struct LimitEntry {
    uint32_t code = 0;
    int32_t amount = 0;
};

struct ZnkfKeyRecord {
    std::array<char, 4> magic{};  // "ZNKF"
    int32_t version = 0;
    uint32_t created = 0;  // seconds since 1970-01-01 UTC
    std::array<uint32_t, 3> serial{};
    uint32_t applicationId = 0;  // 0 = none
    uint32_t productId = 0;      // 0 = none
    uint32_t licenceType = 0;
    int32_t daysOfUse = 0;
    uint32_t expires = 0;   // seconds since 1970-01-01 UTC
    uint32_t support = 0;   // non-zero = yes
    uint32_t personal = 0;  // non-zero = yes
    uint32_t category = 0;
    uint32_t parentNumber = 0;  // 0 = none
    std::string requestGuid;    // 8-bit, up to the first zero or 40 bytes

    uint32_t purchaseForm = 0;  // tag 6
    uint32_t salesChannel = 0;  // tag 7
    uint32_t partnerId = 0;     // tag 17, 0 = none

    // Tagged texts, UTF-16 code units up to the first zero unit; empty when absent. A tag that
    // occurs twice keeps its later text.
    std::u16string licenceInfo;      // tag 2
    std::u16string supportInfo;      // tag 3
    std::u16string applicationName;  // tag 4
    std::u16string productVersion;   // tag 5
    std::u16string customerName;     // tag 8
    std::u16string customerCompany;  // tag 9
    std::u16string customerAddress;  // tag 10
    std::u16string customerEmail;    // tag 11
    std::u16string customerPhone;    // tag 12
    std::u16string customerWebSite;  // tag 13
    std::u16string customerFax;      // tag 14
    std::u16string customerCity;     // tag 15
    std::u16string customerCountry;  // tag 16
    std::u16string partnerName;      // tag 18
    std::u16string reseller;         // tag 19

    // Tag-1 records, each put at the front: the reverse of their order in the file.
    std::vector<LimitEntry> limits;
};

// A data tree root, destroyed with its whole subtree.
struct TreeDestroyer {
    void operator()(TreeNode* root) const { DT_Destroy(root, nullptr); }
};
using OwnedTree = std::unique_ptr<TreeNode, TreeDestroyer>;

// One key file, read. Move-only; destroying it releases the record or the tree.
// A tree key (LegacyFile, TreeFile) has a top node whose child ID_KEY_ROOT holds the key's
// fields; the top node's children after it are the product entries.
struct LoadedKey {
    KeyContainerKind kind = KeyContainerKind::TreeFile;
    std::string path;
    std::variant<PalmKeyRecord, ZnkfKeyRecord, OwnedTree> content;

    const PalmKeyRecord* Palm() const { return std::get_if<PalmKeyRecord>(&content); }
    const ZnkfKeyRecord* Znkf() const { return std::get_if<ZnkfKeyRecord>(&content); }
    TreeNode* Tree() const
    {
        const OwnedTree* tree = std::get_if<OwnedTree>(&content);
        return tree ? tree->get() : nullptr;
    }
};

// Why a file was refused, kept where the refusal happened: the container that recognised the
// file (none when no container did) and the check that failed, with offsets or values.
struct KeyLoadError {
    std::optional<KeyContainerKind> recognisedBy;
    std::string reason;
};

// What one container made of a file.
enum class ContainerVerdictKind {
    Accepted,
    NotThisContainer,  // the file is not of this container; the next one is tried
    Damaged,           // the container recognised the file, and a later check failed
};

struct ContainerVerdict {
    KeyContainerKind container = KeyContainerKind::PalmRecord;
    ContainerVerdictKind verdict = ContainerVerdictKind::NotThisContainer;
    // What was found: the file's form when accepted, else the check that failed, with its
    // offset or the values compared.
    std::string reason;
    // NotThisContainer only: the container's magic was there, but the rest is not of it.
    bool nearMiss = false;
};

// Every container's verdict on the file at path, in the order LoadKeyFile tries them. Unlike
// LoadKeyFile, each container looks at the file whatever the ones before it said, as "file -k"
// does. Empty, with *unreadable saying why, when nothing can be read at path.
std::vector<ContainerVerdict> ExplainKeyFile(const char* path, std::string* unreadable);

// Tries the containers in the order of KeyContainerKind. Installs the file I/O table and the C
// heap (malloc and free) as tree and loader allocator first. The file's name plays no part.
// Fails at once for a path that is not a regular file, and when a legacy header was recognised
// but the rest is damaged. On failure *error names the container that recognised the file
// (LegacyFile for a damaged legacy key, TreeFile for a file with the wrapped file magic) and the
// check that failed, as the reader that made the check stated it.
std::optional<LoadedKey> LoadKeyFile(const char* path, KeyLoadError* error = nullptr);

// Accepts exactly PALM_HEADER_LENGTH + recordLength bytes (recordLength 328 or 334).
// notRecognised, when given, receives why the file was not accepted.
std::optional<PalmKeyRecord> ReadPalmKey(
    const char* path, uint32_t recordLength, std::string* notRecognised = nullptr);

// Not recognised (nullopt) unless the file starts with "ZNKF" and every record fits in the file.
// notRecognised, when given, receives why a file with the "ZNKF" magic was still not accepted.
std::optional<ZnkfKeyRecord> ReadZnkfKey(const char* path, std::string* notRecognised = nullptr);

enum class LegacyReadStatus { NotRecognised, Damaged, Read };

// A recognised legacy header makes every later failure "damaged". *reason, when given, receives
// the damage, or why the file is not a legacy key.
LegacyReadStatus ReadLegacyKey(const char* path, OwnedTree* tree, std::string* reason = nullptr);

// Where and why a recognised key file is damaged: the container that recognised it, the check
// that failed (as LoadKeyFile states it), and its offset in the file or in the decoded level the
// reason names, when the failure has a place.
struct KeyDamage {
    KeyContainerKind container = KeyContainerKind::TreeFile;
    std::string reason;
    std::optional<uint64_t> offset;
};

// LoadKeyFile carried past the damage of a file that a container recognised but refused: the
// legacy container unpacks its block in spite of a checksum mismatch; a wrapped tree file keeps
// what its layers decoded before the first bad block and every node and property its tree stream
// held completely before the failure. Nothing is guessed or repaired.
// A file that loads normally gives its key and no damage. A damaged one gives what was read
// (a tree key's tree may be empty) and *damage. A file that no container recognises, or that
// cannot be read, gives nullopt with *error set as LoadKeyFile sets it.
std::optional<LoadedKey> SalvageKeyFile(
    const char* path, std::optional<KeyDamage>* damage, KeyLoadError* error = nullptr);

// ReadLegacyKey that, once the header is recognised, reads on past a checksum mismatch. Damaged
// with *tree set when the block unpacked in spite of it; *damage says what was wrong first.
LegacyReadStatus SalvageLegacyKey(const char* path, OwnedTree* tree, KeyDamage* damage);

// The legacy container's checksum over n bytes.
uint32_t LegacyChecksum(const void* bytes, size_t n);

// Unpacks the legacy container's LZ block (already unscrambled) into payload. Returns the number
// of bytes written, or nullopt when the block would overrun payload or read past its end.
std::optional<size_t> LegacyUnpack(const void* packed, size_t packedLength, void* payload,
    size_t capacity, std::string* damage = nullptr);

// The temporary copy "~~temp~~.key" in the user's private cache folder
// ($XDG_CACHE_HOME/clavora/, else $HOME/.cache/clavora/, created with mode 0700).
constexpr const char* KEY_TEMP_COPY = "~~temp~~.key";
std::string KeyTempCopyPath();

// Copies the regular file at path onto the temporary copy, unless path is the copy itself.
// Returns false when nothing was copied, with errno telling why.
bool MakeKeyTempCopy(const char* path);
