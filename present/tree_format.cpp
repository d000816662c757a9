// Tree value rendering. A node's own value and an element of an array value are read through
// different accessors but rendered by one set of rules, so the rules take a reader.
#include "present/tree_format.h"

#include <functional>
#include <vector>

#include "keyfile/code_page.h"
#include "present/key_date.h"
#include "present/win_format.h"

namespace {

// Copies the value (or an element) into buffer, returning the bytes copied; with a null buffer,
// the bytes needed.
using ValueReader = std::function<uint32_t(void* buffer, uint32_t len)>;

// This succeeds only when the reader copies exactly sizeof(T) bytes; a value of any other size
// renders as the empty text.
template <typename T> bool ReadScalar(const ValueReader& read, T* value)
{
    return read(value, sizeof(T)) == sizeof(T);
}

std::string FormatNumber(const char* format, const char* defaultFormat, uint32_t value)
{
    // A caller's format overrides the type's default format.
    return FormatNumbers(format != nullptr ? format : defaultFormat, {value});
}

// A text value: the bytes needed, then the copy; the text ends at its first zero character.
template <typename Char> std::basic_string<Char> ReadText(const ValueReader& read)
{
    // The first call, with a null buffer, asks for the size. A value shorter than one character
    // renders as the empty text.
    uint32_t needed = read(nullptr, 0);
    if (needed < sizeof(Char))
        return {};
    // The extra zero element terminates the buffer even when the value has no terminator of its
    // own. For char16_t an odd size rounds down: 7 bytes give 3 + 1 = 4 elements, which is 8 bytes
    // and enough for the copy.
    std::vector<Char> buffer(needed / sizeof(Char) + 1, Char{});
    read(buffer.data(), needed);
    // Building the string from a pointer stops at the first zero, so anything after an embedded
    // zero is dropped.
    return std::basic_string<Char>(buffer.data());
}

std::string RenderValue(uint32_t type, const ValueReader& read, const char* format)
{
    switch (type) {
    case PT_CHAR: {
        char c;
        // A zero character renders as the empty text instead of putting a NUL into the output.
        return ReadScalar(read, &c) && c != '\0' ? Cp936ToUtf8(std::string_view(&c, 1))
                                                 : std::string();
    }
    case PT_WCHAR: {
        char16_t c;
        return ReadScalar(read, &c) && c != u'\0' ? Utf16ToUtf8(std::u16string_view(&c, 1))
                                                  : std::string();
    }
    case PT_SHORT: {
        int16_t v;
        // The value is sign-extended first: -1 becomes 0xFFFFFFFF, which a format that reads the
        // bits as signed shows as -1 again.
        return ReadScalar(read, &v) ? FormatNumber(format, "%d", static_cast<uint32_t>(int32_t{v}))
                                    : std::string();
    }
    case PT_BYTE: {
        uint8_t v;
        return ReadScalar(read, &v) ? FormatNumber(format, "%u", v) : std::string();
    }
    case PT_WORD: {
        uint16_t v;
        return ReadScalar(read, &v) ? FormatNumber(format, "%u", v) : std::string();
    }
    case PT_LONG:
    case PT_DWORD:
    case PT_BOOL: {
        uint32_t v;
        // All three types read four bytes. PT_LONG defaults to signed, PT_DWORD and PT_BOOL to
        // unsigned.
        return ReadScalar(read, &v) ? FormatNumber(format, type == PT_LONG ? "%d" : "%u", v)
                                    : std::string();
    }
    case PT_DATETIME: {
        uint8_t bytes[8];
        // Going through FormatShortDate means a date the calendar does not have still shows as
        // year-month-day numbers.
        return ReadScalar(read, &bytes) ? FormatShortDate(DecodeTreeDate(bytes)) : std::string();
    }
    case PT_STRING:
        return Cp936ToUtf8(ReadText<char>(read));
    case PT_WSTRING:
        return Utf16ToUtf8(ReadText<char16_t>(read));
    // Other types, PT_VOID among them, render as the empty text.
    default:
        return {};
    }
}

const TreeProp* OwnValue(TreeNode* tree, const PropId* path)
{
    TreeNode* node = DT_FindNode(tree, path);
    // A null id with length 0 selects the node's own value, as ReadTreeDate does.
    return node != nullptr ? DT_FindProp(node, nullptr, 0) : nullptr;
}

}  // namespace

std::string FormatTreeValue(TreeNode* tree, const PropId* path, const char* format)
{
    const TreeProp* prop = OwnValue(tree, path);
    if (prop == nullptr)
        return {};
    return RenderValue(
        DT_PropType(DT_GetId(prop)),
        [prop](void* buffer, uint32_t len) { return DT_GetValue(prop, buffer, len); }, format);
}

std::string FormatTreeItem(TreeNode* tree, const PropId* path, uint32_t index, const char* format)
{
    const TreeProp* prop = OwnValue(tree, path);
    if (prop == nullptr)
        return {};
    PropId id = DT_GetId(prop);
    // A non-array value, a PT_VOID array, and an index whose element reports zero bytes all give
    // the empty text before any rendering.
    if (!DT_IsArray(id) || DT_PropType(id) == PT_VOID || DT_GetItem(prop, index, nullptr, 0) == 0)
        return {};
    return RenderValue(
        DT_PropType(id),
        [prop, index](void* buffer, uint32_t len) { return DT_GetItem(prop, index, buffer, len); },
        format);
}

int32_t TreeNumber(const TreeProp* prop)
{
    if (prop == nullptr)
        return 0;
    switch (DT_PropType(DT_GetId(prop))) {
    case PT_VOID:
        // A PT_VOID value counts as 1 because its presence is the flag, as for KEY_TRIAL. An
        // absent value gives 0.
        return 1;
    case PT_SHORT: {
        int16_t v;
        // A short is sign-extended, while a byte or a word is zero-extended.
        return DT_GetValue(prop, &v, sizeof v) == sizeof v ? v : 0;
    }
    case PT_BYTE: {
        uint8_t v;
        return DT_GetValue(prop, &v, sizeof v) == sizeof v ? v : 0;
    }
    case PT_WORD: {
        uint16_t v;
        return DT_GetValue(prop, &v, sizeof v) == sizeof v ? v : 0;
    }
    case PT_LONG:
    case PT_DWORD:
    case PT_BOOL: {
        uint32_t v;
        // Values above INT32_MAX wrap to negative: 0x80000000 becomes INT32_MIN.
        return DT_GetValue(prop, &v, sizeof v) == sizeof v ? static_cast<int32_t>(v) : 0;
    }
    default:
        return 0;
    }
}

// A missing node or value gives 0, the same result as a present zero.
int32_t TreeNumber(TreeNode* tree, const PropId* path) { return TreeNumber(OwnValue(tree, path)); }
