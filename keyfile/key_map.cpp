// The byte map of a key file. The fixed containers are laid out field by field; a wrapped file is
// peeled level by level with the stream layers themselves, in their salvage form (only the
// checked blocks' framing is laid out here, for the map), and its tree stream is mapped by the
// tree reader, which tells each piece as it reads it.
#include "keyfile/key_map.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "datatree/layer.h"
#include "datatree/tree_stream_reader.h"
#include "keyfile/byte_fields.h"
#include "keyfile/key_file_access.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A decoded level is held whole, unlike in a load, which streams it: it never grows beyond 256
// times the file (more than any LZ level of a real key expands) and never beyond 64 MiB, so that
// stacked LZ layers cannot multiply a small file into a large map.
size_t LevelLimit(size_t fileSize) { return std::min<size_t>(64u << 20, fileSize * 256 + 65536); }

std::string Hex32(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Lays out one level's regions from its start; whatever is left at the end becomes one region.
class LevelMap {
public:
    LevelMap(KeyMap& map, std::string name, uint64_t size) : map_(map), size_(size)
    {
        level_ = static_cast<uint32_t>(map.levels.size());
        map.levels.push_back({std::move(name), size});
    }

    uint32_t Level() const { return level_; }
    uint64_t At() const { return at_; }
    uint64_t Left() const { return size_ - at_; }

    // The next length bytes (cut to what the level holds); returns where they lie.
    ByteSource Take(uint64_t length, std::string what)
    {
        length = std::min(length, Left());
        const ByteSource source{level_, at_, length};
        if (length > 0)
            map_.regions.push_back({level_, at_, length, std::move(what)});
        at_ += length;
        return source;
    }
    void TakeRest(std::string what) { Take(Left(), std::move(what)); }

private:
    KeyMap& map_;
    uint32_t level_;
    uint64_t size_;
    uint64_t at_ = 0;
};

// A run of fixed fields: the length and description of each, and the name under which a field
// whose value is shown is kept as a source.
struct FixedField {
    uint32_t length;
    const char* what;
    const char* name = nullptr;
};

template <size_t N>
void TakeFields(LevelMap& level, const FixedField (&fields)[N], FieldSources& sources)
{
    for (const FixedField& field : fields) {
        const ByteSource taken = level.Take(field.length, field.what);
        if (field.name)
            sources[field.name] = taken;
    }
}

std::string TextLength(const Bytes& bytes, uint64_t at, uint64_t width, uint64_t* length)
{
    const uint64_t end = std::min<uint64_t>(bytes.size(), at + width);
    uint64_t n = 0;
    while (at + n < end && bytes[at + n] != 0)
        ++n;
    *length = n;
    return std::string(bytes.begin() + at, bytes.begin() + at + n);
}

// A text field: the region is the whole field, the value's source its bytes up to the zero.
void TakeTextField(
    LevelMap& level, const Bytes& bytes, uint64_t width, const char* name, FieldSources& fields)
{
    uint64_t length = 0;
    TextLength(bytes, level.At(), width, &length);
    const ByteSource field = level.Take(width, name);
    fields[name] = {field.level, field.offset, std::min(length, field.length)};
}

void MapPalm(KeyMap& map, const Bytes& file)
{
    LevelMap level(map, "file", file.size());
    level.Take(PALM_HEADER_LENGTH, "Palm database header, record list and gap");
    level.Take(2, "record: flags");
    map.fields["days of use"] = level.Take(2, "record: days of use (big-endian)");
    map.fields["expiry"] = level.Take(2, "record: expiry date (Palm OS date)");
    level.Take(2, "record: reserved");
    TakeTextField(level, file, 128, "serial", map.fields);
    TakeTextField(level, file, 128, "licence info", map.fields);
    level.TakeRest("record: rest");
}

void MapZnkf(KeyMap& map, const Bytes& file)
{
    LevelMap level(map, "file", file.size());
    static constexpr FixedField kHeader[] = {{4, "header: magic", "magic"},
        {4, "header: version", "version"}, {4, "header: created", "created"},
        {12, "header: serial number", "serial"}, {4, "header: application id", "application id"},
        {4, "header: product id", "product id"}, {4, "header: licence type", "licence type"},
        {4, "header: days of use", "days of use"}, {4, "header: expires", "expires"},
        {4, "header: support", "support"}, {4, "header: personal", "personal"},
        {4, "header: category", "category"}, {4, "header: parent number", "parent number"}};
    TakeFields(level, kHeader, map.fields);
    TakeTextField(level, file, 40, "request guid", map.fields);
    while (level.Left() >= 8) {
        const uint8_t* record = file.data() + level.At();
        const uint16_t flags = Le16(record);
        const uint16_t tag = Le16(record + 2);
        const uint32_t length = Le32(record + 4);
        const std::string name = "tag " + std::to_string(tag);
        const ByteSource head = level.Take(8,
            "record header: " + name + ", length " + std::to_string(length) +
                (tag == 0xFFFF ? " (end record)" : ""));
        if (tag == 0xFFFF)
            break;
        const bool text =
            (tag >= 2 && tag <= 5) || (tag >= 8 && tag <= 16) || tag == 18 || tag == 19;
        const bool number = tag == 6 || tag == 7 || tag == 17;
        if (number) {
            map.fields[name] = {head.level, head.offset + 4, 4};  // the value is the length field
        } else if (tag == 1) {
            level.Take(8, "limit entry: code and amount");
        } else if (text || !(flags & 1)) {
            const ByteSource payload = level.Take(length, name + " payload");
            if (text)
                map.fields[name] = payload;
        }
    }
    level.TakeRest("after the end record");
}

void MapLegacy(KeyMap& map, const Bytes& file)
{
    LevelMap level(map, "file", file.size());
    static constexpr FixedField kHeader[] = {{32, "legacy header"}, {4, "magic \"AD.8\""},
        {2, "legacy header"}, {4, "checksum of the packed block"}, {4, "packed length"},
        {4, "unpacked length"}};
    TakeFields(level, kHeader, map.fields);
    const uint32_t packedLength = Le32(file.data() + 42);
    const uint32_t unpackedLength = Le32(file.data() + 46);
    if (map.damage && packedLength <= level.Left() &&
        map.damage->reason.find("checksum") != std::string::npos) {
        // The block is all there, but nothing vouches for it: it is not unpacked here.
        level.Take(packedLength, "damaged: " + map.damage->reason);
        level.TakeRest("after the packed block");
        return;
    }
    if (map.damage && level.Left() < packedLength) {
        level.TakeRest("damaged: " + map.damage->reason);
        return;
    }
    level.Take(packedLength, "packed block (scrambled, LZ)");
    level.TakeRest("after the packed block");

    Bytes packed(file.begin() + 50, file.begin() + 50 + packedLength);
    for (size_t i = 0; i < packed.size(); ++i)
        packed[i] ^= static_cast<uint8_t>(i);
    Bytes payload(std::min<uint32_t>(unpackedLength, 5119));
    std::string damage;
    const std::optional<size_t> produced =
        LegacyUnpack(packed.data(), packed.size(), payload.data(), payload.size(), &damage);
    payload.resize(produced.value_or(0));
    LevelMap inner(map, "legacy payload", payload.size());
    if (!produced || payload.size() < 91) {
        inner.TakeRest("damaged: " + (map.damage ? map.damage->reason : damage));
        return;
    }
    static constexpr FixedField kPayload[] = {{8, "fields"},
        {4, "offset of the serial number text"}, {4, "offset of the licence text"}, {4, "fields"},
        {4, "offset of the support text"}, {40, "fields"}, {4, "product flags", "product flags"},
        {4, "edition flags"}, {12, "fields"}, {6, "expiry: year, month, day", "expiry"}};
    TakeFields(inner, kPayload, map.fields);
    inner.TakeRest("texts: serial number, licence and support information");
    const uint32_t serialAt = Le32(payload.data() + 8);
    if (serialAt < payload.size()) {
        uint64_t length = 0;
        TextLength(payload, serialAt, payload.size() - serialAt, &length);
        map.fields["serial"] = {inner.Level(), serialAt, length};
    }
}

// Reads a level held in memory, for the layer that decodes it.
struct MemorySource {
    const Bytes* bytes;
    size_t at;
};

int ReadMemory(void* buffer, uint32_t capacity, uint32_t* delivered, void* context)
{
    auto* source = static_cast<MemorySource*>(context);
    *delivered = 0;
    if (!buffer)
        return 1;
    const size_t n = std::min<size_t>(capacity, source->bytes->size() - source->at);
    std::memcpy(buffer, source->bytes->data() + source->at, n);
    source->at += n;
    *delivered = static_cast<uint32_t>(n);
    return 1;
}

void SetDamage(KeyMap& map, const char* reason, std::optional<uint64_t> offset)
{
    if (map.damage)
        return;
    map.damage = KeyDamage{KeyContainerKind::TreeFile, reason, offset};
}

// The checked blocks of a level, from its parameters on, up to the block that failed (failedAt,
// in the layer's data) when one did.
void MapCheckedBlocks(
    LevelMap& level, const Bytes& bytes, std::optional<uint64_t> failedAt, const char* reason)
{
    const uint64_t dataStart = level.At();
    while (level.Left() >= 6) {
        if (failedAt && level.At() - dataStart >= *failedAt) {
            level.TakeRest(std::string("damaged: ") + reason);
            return;
        }
        const uint16_t length = Le16(bytes.data() + level.At() + 4);
        level.Take(4, "checked block: check word");
        level.Take(2, "checked block: length " + std::to_string(length));
        if (length == 0)
            break;
        level.Take(length, "checked block: data");
    }
    level.TakeRest(failedAt ? std::string("damaged: ") + reason : "after the last block");
}

// Decodes the layer whose header starts the level at `start`; the parameters join the map.
Bytes DecodeLevel(
    KeyMap& map, LevelMap& level, const Bytes& bytes, const StreamLayer* kind, size_t limit)
{
    LayerChain chain;
    LayerChain_Init(&chain, std::malloc, std::free);
    chain.salvage = true;
    MemorySource in{&bytes, static_cast<size_t>(level.At())};
    Bytes out;
    LayerInstance* layer = LayerChain_Add(&chain, kind, LayerSource{ReadMemory, &in});
    if (layer && kind->readParameters(layer)) {
        level.Take(in.at - level.At(), std::string(kind->name) + " parameters");
        const LayerSource decoded = Layer_OutputOf(layer);
        uint8_t chunk[65536];
        for (uint32_t got = 1; got > 0 && out.size() < limit;) {
            decoded.read(chunk, sizeof chunk, &got, decoded.context);
            out.insert(out.end(), chunk, chunk + got);
        }
    }
    std::optional<uint64_t> failedAt;
    if (chain.failed) {
        SetDamage(map, chain.reason,
            chain.failedAtKnown ? std::optional<uint64_t>(chain.failedAt) : std::nullopt);
        failedAt = chain.failedAtKnown ? chain.failedAt : 0;
    }
    if (kind == &CheckedBlockLayer)
        MapCheckedBlocks(level, bytes, failedAt, chain.reason);
    else
        level.TakeRest(
            failedAt ? std::string("damaged: ") + chain.reason : std::string(kind->name) + " data");
    LayerChain_Release(&chain);
    return out;
}

// The tree stream's pieces, collected as the reader tells them.
struct StreamPieces {
    std::vector<DT_StreamPiece> pieces;
    std::vector<uint64_t> checkWords;
};

void Collect(const DT_StreamPiece* piece, void* context)
{
    auto* collected = static_cast<StreamPieces*>(context);
    if (piece->kind == DT_PIECE_CHECK_WORD)
        collected->checkWords.push_back(piece->offset);
    else
        collected->pieces.push_back(*piece);
}

std::string PieceName(const DT_StreamPiece& piece)
{
    switch (piece.kind) {
    case DT_PIECE_HEADER:
        return "tree stream header";
    case DT_PIECE_RECORD:
        return "node record " + Hex32(piece.id) + " (depth " + std::to_string(piece.depth) + ")";
    case DT_PIECE_OWN_VALUE:
        return "node value " + Hex32(piece.id);
    case DT_PIECE_PROPERTY:
        return "property " + Hex32(piece.id);
    case DT_PIECE_NODE_END:
        return "end of the node's properties";
    case DT_PIECE_LIST_END:
        return "end of a sibling list";
    case DT_PIECE_CHECK_WORD:
        break;
    }
    return "check word";
}

// The stream from the level's current place: its pieces with the check words cut out of them.
void MapTreeStream(KeyMap& map, LevelMap& level, const Bytes& bytes)
{
    const uint64_t start = level.At();
    Bytes stream(bytes.begin() + start, bytes.end());
    StreamPieces collected;
    const DT_StreamObserver observer{Collect, &collected};
    DT_LoadError error{};
    TreeNode* root = stream.empty() ? nullptr
                                    : DT_DeserializeObserved(nullptr, stream.data(),
                                          static_cast<uint32_t>(stream.size()), &error, &observer);
    DT_Destroy(root, nullptr);
    if (stream.empty())
        std::snprintf(error.reason, sizeof error.reason, "tree stream: no data");
    if (error.reason[0] != '\0')
        SetDamage(map, error.reason,
            error.offsetKnown ? std::optional<uint64_t>(error.offset) : std::nullopt);

    std::vector<uint32_t> path;  // identifiers of the record being read and its ancestors
    size_t word = 0;
    auto takeUpTo = [&](uint64_t end, const std::string& what) {
        while (word < collected.checkWords.size() && collected.checkWords[word] < end) {
            level.Take(start + collected.checkWords[word] - level.At(), what);
            level.Take(4, "check word");
            ++word;
        }
        level.Take(start + end - level.At(), what);
    };
    for (const DT_StreamPiece& piece : collected.pieces) {
        takeUpTo(piece.offset + piece.length, PieceName(piece));
        if (piece.kind == DT_PIECE_RECORD) {
            path.resize(piece.depth);
            path.push_back(piece.id);
            if (path.size() > 1)  // the top node's own record stands for a node without value
                map.nodes[std::vector<PropId>(path.begin() + 1, path.end())] = {
                    level.Level(), start + piece.offset, piece.length};
        } else if (piece.kind == DT_PIECE_OWN_VALUE && path.size() > 1) {
            map.nodes[std::vector<PropId>(path.begin() + 1, path.end())] = {
                level.Level(), start + piece.offset, piece.length};
        }
    }
    while (word < collected.checkWords.size()) {
        level.Take(start + collected.checkWords[word] - level.At(), "check word");
        level.Take(4, "check word");
        ++word;
    }
    level.TakeRest(error.reason[0] != '\0' ? std::string("damaged: ") + error.reason
                                           : "after the tree stream");
}

void MapWrapped(KeyMap& map, const Bytes& file)
{
    LevelMap outer(map, "file", file.size());
    outer.Take(4, "magic \"ZNsw\"");
    const uint16_t label = file.size() >= 6 ? Le16(file.data() + 4) : 0;
    outer.Take(2, "label length");
    outer.Take(label, "label");
    Bytes level = file;
    LevelMap* current = &outer;
    std::vector<std::unique_ptr<LevelMap>> inner;
    for (uint32_t depth = 0;; ++depth) {
        if (current->Left() < LAYER_HEADER_SIZE ||
            std::memcmp(level.data() + current->At(), LAYER_MAGIC, 4) != 0 ||
            depth > LAYER_MAX_DEPTH) {
            SetDamage(map, "wrapped file: no layer header where one belongs", current->At());
            current->TakeRest("damaged: no layer header");
            return;
        }
        const uint16_t id = Le16(level.data() + current->At() + 4);
        const StreamLayer* kind = Layer_FindKind(id);
        if (!kind) {
            SetDamage(map, ("wrapped file: unknown layer id " + std::to_string(id)).c_str(),
                current->At());
            current->TakeRest("damaged: unknown layer id " + std::to_string(id));
            return;
        }
        current->Take(LAYER_HEADER_SIZE,
            kind == &HeaderLayer ? "layer header: end of the layers, the tree stream follows"
                                 : std::string("layer header: ") + kind->name);
        if (kind == &HeaderLayer) {
            MapTreeStream(map, *current, level);
            return;
        }
        Bytes decoded = DecodeLevel(map, *current, level, kind, LevelLimit(file.size()));
        inner.push_back(std::make_unique<LevelMap>(
            map, "level " + std::to_string(depth + 1) + " (" + kind->name + ")", decoded.size()));
        current = inner.back().get();
        level = std::move(decoded);
    }
}

Bytes ReadWholeFile(const char* path, std::string* unreadable)
{
    KeyFileAccess file(path);
    if (!file.IsOpen()) {
        *unreadable = file.WhyUnreadable();
        return {};
    }
    Bytes bytes(file.Size());
    if (!file.Rewind() || !file.ReadExactly(bytes.data(), file.Size()))
        *unreadable = "the file cannot be read";
    return bytes;
}

}  // namespace

std::optional<KeyMap> MapKeyFile(const char* path, std::string* unreadable)
{
    KeyMap map;
    KeyLoadError refusal;
    std::optional<KeyDamage> damage;
    std::optional<LoadedKey> key = SalvageKeyFile(path, &damage, &refusal);
    if (!key && !refusal.recognisedBy) {
        // Not a key, or nothing to read: the map is one region, when there is a file.
        const Bytes file = ReadWholeFile(path, unreadable);
        if (!unreadable->empty())
            return std::nullopt;
        LevelMap level(map, "file", file.size());
        level.TakeRest("not a key file: " + refusal.reason);
        return map;
    }
    map.kind = key->kind;
    map.damage = damage;
    const Bytes file = ReadWholeFile(path, unreadable);
    if (!unreadable->empty())
        return std::nullopt;
    switch (*map.kind) {
    case KeyContainerKind::PalmRecord:
    case KeyContainerKind::PalmTaggedRecord:
        MapPalm(map, file);
        break;
    case KeyContainerKind::ZnkfFile:
        MapZnkf(map, file);
        break;
    case KeyContainerKind::LegacyFile:
        MapLegacy(map, file);
        break;
    case KeyContainerKind::TreeFile:
        MapWrapped(map, file);
        // The refusal's words name the damage wherever the map found it first.
        if (damage)
            map.damage = damage;
        break;
    }
    return map;
}
