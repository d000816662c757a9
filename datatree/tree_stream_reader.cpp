// DT_Deserialize: rebuilds a data tree from a tree stream (10-byte header, then the nodes as nested
// records). Records are read by a loop over an explicit stack of open child lists, so neither deep
// nesting nor long chains of sibling lists can exhaust the call stack; nesting beyond DT_MAX_DEPTH
// levels is refused like any other invalid stream. Each open list keeps the link its next record
// is appended at and an index of its identifiers, so a list of any width is read in linear time.
// A refusal names its cause and stream offset where it is found.
#include "datatree/tree_stream_reader.h"

#include "datatree/tree_block_reader.h"
#include "datatree/tree_id_index.h"
#include "datatree/tree_record.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>

static_assert(std::endian::native == std::endian::little,
    "stream values are copied into the tree as they stand");

namespace {

constexpr uint16_t kStreamMagic = 0xADAD;
constexpr uint32_t kStreamVersion = 1;
constexpr uint32_t kMinInterval = 10;
constexpr uint8_t kEndOfSiblings = 0xFF;
constexpr uint8_t kHasValue = 1, kHasChildren = 2, kOpensSiblings = 4;
constexpr uint16_t kNoText = 0xFFFF;

// The first failure of one read, which later failures only follow from.
class FailureReason {
public:
    explicit FailureReason(DT_LoadError* error) : error_(error)
    {
        if (error_) {
            error_->reason[0] = '\0';
            error_->offsetKnown = 0;
            error_->offset = 0;
        }
    }

    // Where the recorded failure lies in the stream.
    void Place(unsigned long long offset)
    {
        if (set_ && error_) {
            error_->offsetKnown = 1;
            error_->offset = offset;
        }
    }

    // Records "tree stream: " and the cause; returns false so that a read can `return Set(...)`.
    __attribute__((format(printf, 2, 3))) bool Set(const char* format, ...)
    {
        if (set_ || !error_)
            return false;
        set_ = true;
        static constexpr char kPrefix[] = "tree stream: ";
        std::snprintf(error_->reason, sizeof error_->reason, "%s", kPrefix);
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(error_->reason + sizeof kPrefix - 1,
            sizeof error_->reason - (sizeof kPrefix - 1), format, arguments);
        va_end(arguments);
        return false;
    }

private:
    DT_LoadError* error_;
    bool set_ = false;
};

// A child list being read: its parent, the link its next record is appended at, how many sibling
// lists opened by its records still wait for their closing 0xFF, and its identifiers.
struct OpenLevel {
    TreeNode* parent;
    TreeNode** end;
    uint32_t openLists;
    IdIndex ids;
};

// The open child lists, innermost last, held in tree memory and grown on demand.
class LevelStack {
public:
    ~LevelStack()
    {
        while (!Empty())
            Pop();
        TreeFree(levels_);
    }
    bool Empty() const { return size_ == 0; }
    uint32_t Size() const { return size_; }
    OpenLevel& Top() { return levels_[size_ - 1]; }
    void Pop() { levels_[--size_].ids.Release(); }
    // A child list of parent, or, without a parent, the top-level list whose first record is
    // linked at *end.
    bool Push(TreeNode* parent, TreeNode** end)
    {
        if (size_ == capacity_) {
            const uint32_t grown = capacity_ ? capacity_ * 2 : 16;
            auto* levels = static_cast<OpenLevel*>(TreeAlloc(sizeof(OpenLevel) * grown));
            if (!levels)
                return false;
            std::copy(levels_, levels_ + size_, levels);
            TreeFree(levels_);
            levels_ = levels;
            capacity_ = grown;
        }
        levels_[size_++] = {parent, end, 0, {}};
        return true;
    }

private:
    OpenLevel* levels_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
};

// Whole: any failure loses the tree. Salvage: a failure keeps what was read completely before it.
enum class ReadingMode { Whole, Salvage };

class TreeStreamReader {
public:
    TreeStreamReader(
        BlockReader& in, FailureReason& reason, ReadingMode mode, const DT_StreamObserver* observer)
        : in_(in), reason_(reason), mode_(mode), observer_(observer)
    {
    }
    ~TreeStreamReader() { props_.Release(); }

    // Reads the header; the version found goes to source->version when there is a source.
    bool ReadHeader(TreeSource* source);
    // Reads the root record and everything below it; *root receives the root as soon as it exists
    // so that the caller can destroy a partly built tree. In a salvage reading a failure leaves
    // under *root only what was read completely.
    bool ReadTree(TreeNode** root);
    // Verifies the check word that closes the last block.
    bool Finish() { return in_.Finish() || ReadFailed(); }
    // The stream offset of the failure: where the data failed or ended, or the record whose
    // content is invalid.
    unsigned long long FailureOffset() const
    {
        const BlockFailure& failure = in_.Failure();
        if (failure.kind != BlockFailure::None)
            return failure.at;
        return inRecord_ && !listUnclosed_ ? recordAt_ : in_.Consumed();
    }

private:
    bool ReadRecords(TreeNode** root);
    // Tells the observer of the piece from start to where the stream now stands; node places it.
    void Tell(DT_StreamPieceKind kind, PropId id, const TreeNode* node, uint64_t start) const
    {
        if (!observer_)
            return;
        uint32_t depth = 0;
        for (const TreeNode* up = node ? node->parent : nullptr; up; up = up->parent)
            ++depth;
        const DT_StreamPiece piece{kind, id, depth, start, in_.Consumed() - start};
        observer_->seen(&piece, observer_->context);
    }
    // Salvage: removes the value being read when the failure came, with its property, or with its
    // node when it is the node's own value (nothing else of that node has been read yet).
    void DropPartlyRead();
    bool ReadRecord(OpenLevel* level, TreeNode** node, uint8_t* flags);
    bool ReadProperties(TreeNode* node);
    bool ReadValue(TreeProp* prop);
    bool ReadArray(TreeProp* prop);
    bool ReadBits(ArrayValue* array);
    template <typename Char> bool ReadText(Char** text, bool mayBeMissing);
    bool ReadBinary(BinaryValue* binary);

    bool Read(void* destination, uint32_t n)
    {
        return in_.ReadExact(destination, n) || ReadFailed();
    }
    bool ReadU16(uint16_t* v) { return Read(v, 2); }
    bool ReadU32(uint32_t* v) { return Read(v, 4); }

    // Tells why the block reader came short.
    bool ReadFailed();
    bool InvalidType(PropId id);
    bool Admitted(IdIndex::Outcome outcome, const char* what, PropId id);
    bool OutOfMemory()
    {
        return reason_.Set("out of memory in the record at offset %llu", recordAt_);
    }

    BlockReader& in_;
    FailureReason& reason_;
    // Stream offset of the record being read; none while the header is read.
    bool inRecord_ = false;
    unsigned long long recordAt_ = 0;
    // The identifiers of the record's properties; reused from record to record.
    IdIndex props_;
    ReadingMode mode_;
    const DT_StreamObserver* observer_;
    // The value being read: the link of its property entry, or the link of the node whose own
    // value it is. Null between values.
    PropEntry** pendingProp_ = nullptr;
    TreeNode** pendingNode_ = nullptr;
    bool listUnclosed_ = false;  // the data ended where a sibling list still expected its 0xFF
};

void TreeStreamReader::DropPartlyRead()
{
    if (PropEntry** link = pendingProp_) {
        PropEntry* entry = *link;
        *link = entry->next;
        ReleaseValue(&entry->prop);
        TreeFree(entry);
        pendingProp_ = nullptr;
    }
    if (TreeNode** link = pendingNode_) {
        TreeNode* node = *link;
        *link = nullptr;  // the node is the last of its list
        node->parent = nullptr;
        DT_Destroy(node, nullptr);
        pendingNode_ = nullptr;
    }
}

bool TreeStreamReader::ReadFailed()
{
    const BlockFailure& failure = in_.Failure();
    const unsigned long long at = failure.at;
    switch (failure.kind) {
    case BlockFailure::CheckWordDiffers:
        return reason_.Set(
            "check word at stream offset %llu differs (stored 0x%08X, computed 0x%08X)", at,
            failure.stored, failure.computed);
    case BlockFailure::SourceFailed:
        return reason_.Set("the source failed to deliver data after %llu bytes", at);
    case BlockFailure::SourceOverran:
        return reason_.Set(
            "the source delivered %u bytes into a work buffer of %u after %llu bytes",
            failure.delivered, in_.Capacity(), at);
    default:
        if (failure.inCheckWord)
            return reason_.Set("the data ends after %llu bytes, where a check word belongs", at);
        if (!inRecord_)
            return reason_.Set("the data ends after %llu bytes, inside the header", at);
        return reason_.Set(
            "the data ends after %llu bytes, inside the record at offset %llu", at, recordAt_);
    }
}

bool TreeStreamReader::InvalidType(PropId id)
{
    return reason_.Set("record at offset %llu: invalid value type %u (identifier 0x%08X)",
        recordAt_, DT_PropType(id), id);
}

bool TreeStreamReader::Admitted(IdIndex::Outcome outcome, const char* what, PropId id)
{
    switch (outcome) {
    case IdIndex::Added:
        return true;
    case IdIndex::Repeated:
        return reason_.Set(
            "record at offset %llu: %s identifier 0x%08X repeated", recordAt_, what, id);
    case IdIndex::OutOfMemory:
        return OutOfMemory();
    }
    return false;
}

bool TreeStreamReader::ReadHeader(TreeSource* source)
{
    uint16_t magic = 0;
    uint32_t version = 0, interval = 0;
    if (!ReadU16(&magic))
        return false;
    if (magic != kStreamMagic)
        return reason_.Set("bad magic 0x%04X", magic);
    if (!ReadU32(&version))
        return false;
    if (source)
        source->version = version;
    if (version != kStreamVersion)
        return reason_.Set("unsupported version %u", version);
    if (!ReadU32(&interval))
        return false;
    if (interval != 0 && interval < kMinInterval)
        return reason_.Set("check interval %u below %u", interval, kMinInterval);
    in_.StartBlocks(interval);
    Tell(DT_PIECE_HEADER, 0, nullptr, 0);
    return true;
}

bool TreeStreamReader::ReadTree(TreeNode** root)
{
    // The stream holds one tree, but its root record may open a sibling list. Those records are
    // read in full, since the stream ends only after their closing 0xFF, and become roots that
    // nothing else can reach; they hang off the root's sibling link while the stream is read and
    // are freed however the read ends, so the caller gets the first root alone.
    struct StrayRoots {
        TreeNode** root;
        ~StrayRoots()
        {
            TreeNode* stray = *root ? (*root)->next : nullptr;
            if (*root)
                (*root)->next = nullptr;
            while (stray) {
                TreeNode* next = stray->next;
                DT_Destroy(stray, nullptr);
                stray = next;
            }
        }
    } strays{root};
    if (ReadRecords(root))
        return true;
    if (mode_ == ReadingMode::Salvage)
        DropPartlyRead();  // before the stray roots go, since the value may be one of theirs
    return false;
}

bool TreeStreamReader::ReadRecords(TreeNode** root)
{
    LevelStack levels;
    if (!levels.Push(nullptr, root))
        return OutOfMemory();
    uint8_t flags = 0;
    TreeNode* node = nullptr;
    if (!ReadRecord(&levels.Top(), &node, &flags))
        return false;
    if (flags & kOpensSiblings)
        ++levels.Top().openLists;
    for (;;) {
        if (flags & kHasChildren) {
            // Nodes of the new list sit at level Size() + 1, the top-level list being level 1.
            if (levels.Size() + 1 > DT_MAX_DEPTH)
                return reason_.Set(
                    "record at offset %llu: nested deeper than %u levels", recordAt_, DT_MAX_DEPTH);
            if (!levels.Push(node, &node->firstChild))
                return OutOfMemory();
            if (!ReadRecord(&levels.Top(), &node, &flags))
                return false;
            if (flags & kOpensSiblings)
                ++levels.Top().openLists;
            continue;
        }
        // The record is complete: carry on with the innermost list that still expects records.
        bool more = false;
        while (!levels.Empty() && !more) {
            OpenLevel& level = levels.Top();
            if (level.openLists == 0) {
                levels.Pop();
                continue;
            }
            uint8_t next = 0;
            if (!in_.Peek(&next)) {
                listUnclosed_ = true;
                return reason_.Set(
                    "the data ends after %llu bytes, before a sibling list is closed by 0xFF",
                    static_cast<unsigned long long>(in_.Consumed()));
            }
            if (next == kEndOfSiblings) {
                const uint64_t at = in_.Consumed();
                if (!Read(&next, 1))
                    return false;
                Tell(DT_PIECE_LIST_END, 0, level.parent, at);
                --level.openLists;
                continue;
            }
            if (!ReadRecord(&level, &node, &flags))
                return false;
            if (flags & kOpensSiblings)
                ++level.openLists;
            more = true;
        }
        if (!more)
            return true;
    }
}

// Reads one record into a new node appended to the level's list. Records of the top-level list
// have no parent, so no identifier of theirs can clash.
bool TreeStreamReader::ReadRecord(OpenLevel* level, TreeNode** node, uint8_t* flags)
{
    inRecord_ = true;
    recordAt_ = in_.Consumed();
    PropId id = 0;
    if (!Read(flags, 1))
        return false;
    if (*flags & ~(kHasValue | kHasChildren | kOpensSiblings))
        return reason_.Set("record at offset %llu: invalid flags 0x%02X", recordAt_, *flags);
    if (!ReadU32(&id))
        return false;
    id &= PID_COMPARED_BITS;
    if (!IsCreatableId(id))
        return InvalidType(id);
    if (level->parent && !Admitted(level->ids.Add(level->parent->firstChild, id), "child", id))
        return false;
    *node = NewNode(id, 0, 0);
    if (!*node)
        return OutOfMemory();
    (*node)->parent = level->parent;
    Tell(DT_PIECE_RECORD, id, *node, recordAt_);
    *level->end = *node;
    TreeNode** link = level->end;
    level->end = &(*node)->next;
    if (*flags & kHasValue) {
        pendingNode_ = link;
        const uint64_t at = in_.Consumed();
        if (!ReadValue(&(*node)->own))
            return false;
        pendingNode_ = nullptr;
        Tell(DT_PIECE_OWN_VALUE, id, *node, at);
    }
    return ReadProperties(*node);
}

// Properties up to PID_NODE_SELF, each linked in ahead of the node's own PID_NODE_SELF entry.
bool TreeStreamReader::ReadProperties(TreeNode* node)
{
    props_.Release();
    PropEntry** link = &node->props;
    for (;;) {
        PropId id = 0;
        const uint64_t at = in_.Consumed();
        if (!ReadU32(&id))
            return false;
        id &= PID_COMPARED_BITS;
        if (id == PID_NODE_SELF) {
            Tell(DT_PIECE_NODE_END, id, node, at);
            return true;
        }
        if (id == 0 || id == PID_OWN_VALUE)
            return reason_.Set(
                "record at offset %llu: property identifier 0x%08X names the node's own value",
                recordAt_, id);
        if (!IsCreatableId(id))
            return InvalidType(id);
        if (!Admitted(props_.Add(node->props, id), "property", id))
            return false;
        TreeProp* prop = InsertProp(link, id);
        if (!prop)
            return OutOfMemory();
        pendingProp_ = link;
        if (!ReadValue(prop))
            return false;
        pendingProp_ = nullptr;
        Tell(DT_PIECE_PROPERTY, id, node, at);
        link = &(*link)->next;
    }
}

bool TreeStreamReader::ReadValue(TreeProp* prop)
{
    if (DT_IsArray(prop->id))
        return ReadArray(prop);
    const uint32_t type = DT_PropType(prop->id);
    switch (type) {
    case PT_VOID:
        return true;
    case PT_BOOL:
        return Read(ValueSlot(prop), 1);  // one byte, the low byte of the value
    case PT_STRING:
        return ReadText(&TextOf<char>(prop), true);
    case PT_WSTRING:
        return ReadText(&TextOf<char16_t>(prop), true);
    case PT_BINARY:
        return ReadBinary(BinaryOf(prop));
    default: {
        const uint32_t width = ScalarWidth(type);
        if (width == 0)
            return InvalidType(prop->id);
        return Read(ValueSlot(prop), width);
    }
    }
}

bool TreeStreamReader::ReadArray(TreeProp* prop)
{
    const uint32_t type = DT_PropType(prop->id);
    ArrayValue* array = ArrayOf(prop);
    uint16_t count = 0;
    if (type == PT_NONE)
        return InvalidType(prop->id);
    if (!ReadU16(&count) || !ReadU16(&array->step))
        return false;
    if (count == 0)
        return true;
    // Room for the elements the stream is to deliver; the stated step applies to later inserts.
    if (!MakeExactRoom(array, count))
        return OutOfMemory();
    array->count = count;
    auto* elements = static_cast<unsigned char*>(array->data);
    switch (type) {
    case PT_BOOL:
        return ReadBits(array);
    case PT_STRING:
        for (uint32_t i = 0; i < count; ++i)
            if (!ReadText(reinterpret_cast<char**>(elements) + i, false))
                return false;
        return true;
    case PT_WSTRING:
        for (uint32_t i = 0; i < count; ++i)
            if (!ReadText(reinterpret_cast<char16_t**>(elements) + i, false))
                return false;
        return true;
    case PT_BINARY:
        for (uint32_t i = 0; i < count; ++i)
            if (!ReadBinary(reinterpret_cast<BinaryValue*>(elements) + i))
                return false;
        return true;
    default:
        // Types without element data keep their elements zero.
        return array->elementSize == 0 || Read(elements, count * array->elementSize);
    }
}

bool TreeStreamReader::ReadBits(ArrayValue* array)
{
    auto* elements = static_cast<uint32_t*>(array->data);
    unsigned char packed[64];
    for (uint32_t first = 0; first < array->count; first += 8 * sizeof packed) {
        const uint32_t bits = std::min<uint32_t>(array->count - first, 8 * sizeof packed);
        if (!Read(packed, (bits + 7) / 8))
            return false;
        for (uint32_t i = 0; i < bits; ++i)
            elements[first + i] = (packed[i / 8] >> (i % 8)) & 1u;
    }
    return true;
}

// A text of L bytes becomes L / sizeof(Char) characters and a terminator (a 16-bit text drops an
// odd last byte). Outside arrays, L = 0xFFFF marks a missing text and *text stays NULL.
template <typename Char> bool TreeStreamReader::ReadText(Char** text, bool mayBeMissing)
{
    uint16_t length = 0;
    if (!ReadU16(&length))
        return false;
    if (mayBeMissing && length == kNoText)
        return true;
    *text = static_cast<Char*>(TreeAlloc(size_t(length) + sizeof(Char)));
    if (!*text)
        return OutOfMemory();
    if (!Read(*text, length))
        return false;
    (*text)[length / sizeof(Char)] = 0;
    return true;
}

bool TreeStreamReader::ReadBinary(BinaryValue* binary)
{
    uint16_t length = 0;
    if (!ReadU16(&length))
        return false;
    binary->length = length;
    if (length == 0)
        return true;
    binary->data = TreeAlloc(length);
    if (!binary->data)
        return OutOfMemory();
    return Read(binary->data, length);
}

}  // namespace

namespace {

TreeNode* Deserialize(TreeSource* source, void* buffer, uint32_t size, uint32_t* consumed,
    DT_LoadError* error, ReadingMode mode, const DT_StreamObserver* observer = nullptr)
{
    FailureReason reason(error);
    if (!buffer || size == 0) {
        reason.Set("no buffer to read into");
        return nullptr;
    }
    auto* read = source ? source->read : nullptr;
    BlockReader in(buffer, size, read, source ? source->context : nullptr);
    TreeNode* root = nullptr;
    bool ok = false;
    {
        if (observer)
            in.TellCheckWords(
                [](uint64_t at, void* context) {
                    const auto* told = static_cast<const DT_StreamObserver*>(context);
                    const DT_StreamPiece piece{DT_PIECE_CHECK_WORD, 0, 0, at, 4};
                    told->seen(&piece, told->context);
                },
                const_cast<DT_StreamObserver*>(observer));
        TreeStreamReader reader(in, reason, mode, observer);
        ok = reader.ReadHeader(source) && reader.ReadTree(&root) && reader.Finish();
        if (!ok)
            reason.Place(reader.FailureOffset());
    }
    if (consumed)
        *consumed = static_cast<uint32_t>(std::min<uint64_t>(in.Consumed(), UINT32_MAX));
    if (ok || mode == ReadingMode::Salvage)
        return root;
    DT_Destroy(root, nullptr);
    return nullptr;
}

}  // namespace

TreeNode* DT_DeserializeEx(
    TreeSource* source, void* buffer, uint32_t size, uint32_t* consumed, DT_LoadError* error)
{
    return Deserialize(source, buffer, size, consumed, error, ReadingMode::Whole);
}

TreeNode* DT_DeserializeSalvage(
    TreeSource* source, void* buffer, uint32_t size, DT_LoadError* error)
{
    return Deserialize(source, buffer, size, nullptr, error, ReadingMode::Salvage);
}

TreeNode* DT_Deserialize(TreeSource* source, void* buffer, uint32_t size, uint32_t* consumed)
{
    return DT_DeserializeEx(source, buffer, size, consumed, nullptr);
}

TreeNode* DT_DeserializeObserved(TreeSource* source, void* buffer, uint32_t size,
    DT_LoadError* error, const DT_StreamObserver* observer)
{
    return Deserialize(source, buffer, size, nullptr, error, ReadingMode::Salvage, observer);
}
