// Array values: growing the element block, inserting elements, and reading elements out one at a
// time or all together. String and binary elements own their storage.
#include "datatree/tree_record.h"

#include <algorithm>

namespace {

// Gives the byte address of element index in the data block. OpenGap passes index equal to count
// to address the end of the used elements.
unsigned char* ElementAt(const ArrayValue* array, uint32_t index)
{
    return static_cast<unsigned char*>(array->data) + size_t(index) * array->elementSize;
}

// String arrays keep one Char pointer per element, and binary arrays keep one BinaryValue per
// element, so callers read an element through the matching type.
template <typename T> T& ElementAs(const ArrayValue* array, uint32_t index)
{
    return *reinterpret_cast<T*>(ElementAt(array, index));
}

// Opens a gap of n elements at index (after room has been made) and counts them in.
unsigned char* OpenGap(ArrayValue* array, uint32_t index, uint32_t n)
{
    // An index past the end is clamped to count, so the new elements are appended. For example,
    // with count 3 and index 7 the gap opens at 3.
    index = std::min(index, array->count);
    unsigned char* at = ElementAt(array, index);
    // memmove moves the tail up by n elements and handles the overlap. The caller must already
    // have made room for count plus n elements.
    std::memmove(
        at + size_t(n) * array->elementSize, at, size_t(array->count - index) * array->elementSize);
    array->count += n;
    return at;
}

// Moves the elements in use into a block of exactly capacity elements, the rest zeroed.
bool Reallocate(ArrayValue* array, uint64_t capacity)
{
    // The product is taken in 64 bits so it cannot wrap. Both the element count and the byte size
    // must fit in 32 bits.
    const uint64_t bytes = capacity * array->elementSize;
    if (capacity > UINT32_MAX || bytes > UINT32_MAX)
        return false;
    // With zero bytes no block is taken, but capacity is still recorded.
    if (bytes) {
        auto* block = static_cast<unsigned char*>(TreeAlloc(bytes));
        if (!block)
            return false;
        const size_t used = size_t(array->count) * array->elementSize;
        if (used)
            std::memcpy(block, array->data, used);
        // Zeroing the unused tail leaves free slots holding null pointers and empty BinaryValues,
        // which ClearArray and the readers can pass over.
        std::memset(block + used, 0, bytes - used);
        TreeFree(array->data);
        array->data = block;
    }
    array->capacity = static_cast<uint32_t>(capacity);
    return true;
}

// Copies texts of Char one after another, each with its terminator, keeping reserve bytes of
// buffer free after every terminator; a text that does not fit is cut and ends the copy.
template <typename Char> uint32_t GetTexts(const ArrayValue* array, void* buffer, uint32_t len)
{
    constexpr uint32_t unit = sizeof(Char);
    uint64_t total = 0;
    // With no buffer, returns the size all texts need, terminators included, capped at UINT32_MAX.
    if (!buffer) {
        for (uint32_t i = 0; i < array->count; ++i)
            total += (TextLength(ElementAs<Char*>(array, i)) + 1) * unit;
        return static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
    }
    auto* out = static_cast<unsigned char*>(buffer);
    uint32_t written = 0;
    // Stops once one unit or less of room remains, since that unit is the reserve.
    for (uint32_t i = 0; i < array->count && len - written > unit; ++i) {
        const Char* text = ElementAs<Char*>(array, i);
        const uint32_t room = len - written;
        const uint64_t needed = (TextLength(text) + 1) * uint64_t(unit);
        uint32_t chars = static_cast<uint32_t>(needed / unit - 1);
        bool cut = false;
        // The text does not fit if the text, its terminator and one reserve unit exceed the room.
        // For example, with char text "abc" (needed 4) and room 4, evenRoom is 4, so 2 chars and a
        // terminator are written and 1 byte stays free.
        if (needed + unit > room) {
            const uint32_t evenRoom = room / unit;
            if (evenRoom < 2)
                break;
            chars = evenRoom - 2;
            cut = true;
        }
        if (chars)
            std::memcpy(out + written, text, size_t(chars) * unit);
        std::memset(out + written + size_t(chars) * unit, 0, unit);
        written += (chars + 1) * unit;
        if (cut)
            break;
    }
    return written;
}

uint32_t GetBinaries(const ArrayValue* array, void* buffer, uint32_t len)
{
    uint64_t total = 0;
    if (!buffer) {
        for (uint32_t i = 0; i < array->count; ++i)
            total += ElementAs<BinaryValue>(array, i).length;
        return static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
    }
    uint32_t written = 0;
    for (uint32_t i = 0; i < array->count && written < len; ++i) {
        const BinaryValue& element = ElementAs<BinaryValue>(array, i);
        // An element with no data adds nothing. Elements are copied back to back without their
        // lengths, and the last one may be cut at len.
        const uint32_t n = element.data ? std::min(element.length, len - written) : 0;
        if (n)
            std::memcpy(static_cast<unsigned char*>(buffer) + written, element.data, n);
        written += n;
    }
    return written;
}

// Stores a copy of a text as one element. len counts bytes with the terminator (0: measure it);
// a given len whose last character is not a terminator gets one added.
template <typename Char>
uint32_t InsertText(ArrayValue* array, uint32_t index, const Char* text, uint32_t len)
{
    constexpr uint32_t unit = sizeof(Char);
    // A given len is rounded down to whole characters, so a char16_t len of 7 stores 6 bytes.
    uint64_t bytes = len ? len / unit * unit : (TextLength(text) + 1) * uint64_t(unit);
    // For example, char "abc" with len 3 ends in 'c', so 4 bytes are stored.
    const bool addTerminator = len && (bytes == 0 || text[bytes / unit - 1] != 0);
    const uint64_t stored = bytes + (addTerminator ? unit : 0);
    // Room is made before the copy is taken. If the copy then fails, the array keeps its grown
    // capacity but its count is unchanged.
    if (stored > UINT32_MAX || !MakeRoom(array, 1))
        return 0;
    auto* copy = static_cast<Char*>(TreeAlloc(stored));
    if (!copy)
        return 0;
    std::memcpy(copy, text, bytes);
    if (addTerminator)
        copy[bytes / unit] = 0;
    // The element holds the pointer to the copy. The array owns that copy, and ClearArray frees
    // it.
    std::memcpy(OpenGap(array, index, 1), &copy, sizeof copy);
    return static_cast<uint32_t>(stored);
}

uint32_t InsertBinary(ArrayValue* array, uint32_t index, const void* data, uint32_t len)
{
    // A zero-length binary is refused, so each stored element has data.
    if (len == 0 || !MakeRoom(array, 1))
        return 0;
    BinaryValue element{len, TreeAlloc(len)};
    if (!element.data)
        return 0;
    std::memcpy(element.data, data, len);
    std::memcpy(OpenGap(array, index, 1), &element, sizeof element);
    return len;
}

uint32_t InsertFixed(ArrayValue* array, uint32_t index, const void* data, uint32_t len)
{
    // len is cut to whole elements, and the leftover bytes are ignored. For example, with 8-byte
    // elements, len 20 stores 2 elements and returns 16.
    const uint32_t n = len / array->elementSize;
    if (n == 0 || !MakeRoom(array, n))
        return 0;
    std::memcpy(OpenGap(array, index, n), data, size_t(n) * array->elementSize);
    return n * array->elementSize;
}

}  // namespace

bool MakeRoom(ArrayValue* array, uint32_t n)
{
    // 64-bit arithmetic keeps count plus n from wrapping.
    const uint64_t wanted = uint64_t(array->count) + n;
    if (array->capacity >= wanted)
        return true;
    const uint64_t step = array->step ? array->step : 1;
    // Capacity grows by the smallest multiple of step that covers the shortfall. For example,
    // capacity 10, count 9, n 5 and step 8 give wanted 14 and a new capacity of 18.
    return Reallocate(array, array->capacity + (wanted - array->capacity + step - 1) / step * step);
}

bool MakeExactRoom(ArrayValue* array, uint32_t n)
{
    const uint64_t wanted = uint64_t(array->count) + n;
    // Grows to exactly the elements needed, ignoring step.
    return array->capacity >= wanted || Reallocate(array, wanted);
}

void ClearArray(TreeProp* prop)
{
    ArrayValue* array = ArrayOf(prop);
    const uint32_t type = DT_PropType(prop->id);
    // Frees the storage each string or binary element owns, then zeroes the used slots. The block
    // and its capacity are kept.
    if (array->data) {
        for (uint32_t i = 0; i < array->count; ++i) {
            if (type == PT_STRING || type == PT_WSTRING)
                TreeFree(ElementAs<void*>(array, i));
            else if (type == PT_BINARY)
                TreeFree(ElementAs<BinaryValue>(array, i).data);
        }
        std::memset(array->data, 0, size_t(array->count) * array->elementSize);
    }
    array->count = 0;
}

uint32_t GetArrayValue(const TreeProp* prop, void* buffer, uint32_t len)
{
    const ArrayValue* array = ArrayOf(prop);
    const uint32_t type = DT_PropType(prop->id);
    switch (type) {
    case PT_STRING:
        return GetTexts<char>(array, buffer, len);
    case PT_WSTRING:
        return GetTexts<char16_t>(array, buffer, len);
    case PT_BINARY:
        return GetBinaries(array, buffer, len);
    default:
        break;
    }
    // Only types from PT_CHAR to PT_ALIGNED64_17 are fixed-size elements; any other type reads as
    // 0 bytes.
    if (type < PT_CHAR || type > PT_ALIGNED64_17)
        return 0;
    const uint64_t all = uint64_t(array->count) * array->elementSize;
    if (!buffer)
        return static_cast<uint32_t>(std::min<uint64_t>(all, UINT32_MAX));
    // Only whole elements that fit in len are copied.
    const uint32_t n = std::min(array->count, len / array->elementSize);
    if (n)
        std::memcpy(buffer, array->data, size_t(n) * array->elementSize);
    return n * array->elementSize;
}

uint32_t DT_GetItem(const TreeProp* prop, uint32_t index, void* buffer, uint32_t len)
{
    if (!prop || !DT_IsArray(prop->id))
        return 0;
    const ArrayValue* array = ArrayOf(prop);
    const uint32_t type = DT_PropType(prop->id);
    if (type == PT_VOID || index >= array->count)
        return 0;
    switch (type) {
    case PT_STRING: {
        const char* text = ElementAs<char*>(array, index);
        const uint32_t needed = static_cast<uint32_t>(TextLength(text) + 1);
        if (!buffer)
            return needed;
        if (len == 0)
            return 0;
        // The text is cut to len minus 1 characters plus a terminator. For example, "hello" with
        // len 3 gives "he" and returns 3.
        const uint32_t n = std::min(len, needed);
        std::memcpy(buffer, text, n - 1);
        static_cast<char*>(buffer)[n - 1] = 0;
        return n;
    }
    case PT_WSTRING: {
        const char16_t* text = ElementAs<char16_t*>(array, index);
        const uint32_t needed = static_cast<uint32_t>(2 * TextLength(text) + 2);
        if (!buffer)
            return needed;
        if (len < 2)
            return 0;
        // An odd len is rounded down to whole units. For example, len 7 against needed 12 writes 2
        // characters and a terminator (6 bytes).
        const uint32_t d = len < needed ? len & ~1u : needed;
        std::memcpy(buffer, text, d - 2);
        std::memset(static_cast<unsigned char*>(buffer) + d - 2, 0, 2);
        return d;
    }
    case PT_BINARY: {
        const BinaryValue& element = ElementAs<BinaryValue>(array, index);
        if (!buffer)
            return element.length;
        const uint32_t n = element.data ? std::min(len, element.length) : 0;
        if (n)
            std::memcpy(buffer, element.data, n);
        return n;
    }
    default:
        break;
    }
    if (type < PT_CHAR || type > PT_ALIGNED64_17)
        return 0;
    // Fixed-size types return every element from index to the end, not one. For example, count 5,
    // index 2 and 4-byte elements give 12 bytes.
    const uint32_t rest = array->count - index;
    if (!buffer)
        return static_cast<uint32_t>(
            std::min<uint64_t>(uint64_t(rest) * array->elementSize, UINT32_MAX));
    const uint32_t n = std::min(rest, len / array->elementSize);
    if (n)
        std::memcpy(buffer, ElementAt(array, index), size_t(n) * array->elementSize);
    return n * array->elementSize;
}

// Returns the bytes stored, or 0 when nothing was inserted.
uint32_t DT_InsertItems(TreeProp* prop, uint32_t index, const void* data, uint32_t len)
{
    if (!prop || !data || !DT_IsArray(prop->id))
        return 0;
    ArrayValue* array = ArrayOf(prop);
    const uint32_t type = DT_PropType(prop->id);
    switch (type) {
    case PT_STRING:
        return InsertText(array, index, static_cast<const char*>(data), len);
    case PT_WSTRING:
        return InsertText(array, index, static_cast<const char16_t*>(data), len);
    case PT_BINARY:
        return InsertBinary(array, index, data, len);
    default:
        break;
    }
    if (type < PT_CHAR || type > PT_ALIGNED64_17)
        return 0;
    return InsertFixed(array, index, data, len);
}
