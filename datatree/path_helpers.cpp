// Path and string helpers of the file layer. Paths are split as the C runtime splits Windows
// paths (an optional "X:" drive, a directory up to the last separator, a name and an extension),
// with backslash and slash both taken as separators, so that key paths of either form work.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "datatree/file_io.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

struct PathParts {
    size_t driveLength;      // 2 for "X:", else 0
    size_t directoryLength;  // from the end of the drive up to and including the last separator
    const char* name;        // name and extension
};

PathParts SplitPath(const char* path)
{
    PathParts parts{};
    if (path[0] != '\0' && path[1] == ':')
        parts.driveLength = 2;
    const char* rest = path + parts.driveLength;
    const char* name = rest;
    for (const char* p = rest; *p; ++p)
        if (IsSeparator(*p))
            name = p + 1;
    parts.directoryLength = static_cast<size_t>(name - rest);
    parts.name = name;
    return parts;
}

// Copies length bytes and a terminator when they fit; otherwise leaves the empty string.
int CopyFitting(const char* text, size_t length, char* output, size_t outputSize)
{
    if (length >= outputSize) {
        if (outputSize > 0)
            output[0] = '\0';
        return FE_NO_MEMORY;
    }
    std::memcpy(output, text, length);
    output[length] = '\0';
    return FE_OK;
}

constexpr const char* kReservedDevices[] = {"PRN", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6",
    "LPT7", "LPT8", "LPT9", "COM1", "COM2", "COM3", "COM4", "AUX"};

bool EqualIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

}  // namespace

int Path_GetDirectory(const char* path, char* output, size_t outputSize)
{
    if (!path || !output)
        return FE_BAD_NAME;
    const PathParts parts = SplitPath(path);
    size_t directoryLength = parts.directoryLength;
    // "C:\keys\" becomes "C:\keys", but a lone root separator stays: "C:\".
    if (directoryLength > 1 && IsSeparator(path[parts.driveLength + directoryLength - 1]))
        --directoryLength;
    const size_t length = parts.driveLength + directoryLength;
    if (length + 1 >= outputSize) {
        if (outputSize > 0)
            output[0] = '\0';
        return FE_NO_MEMORY;
    }
    return CopyFitting(path, length, output, outputSize);
}

const char* Path_FindExtension(const char* path, int afterDot)
{
    if (!path || path[0] == '\0')
        return nullptr;
    // The first character is never examined: a name like ".profile" has no extension.
    for (const char* p = path + std::strlen(path) - 1; p > path; --p) {
        if (*p == '.')
            return afterDot ? p + 1 : p;
        if (IsSeparator(*p))
            return nullptr;
    }
    return nullptr;
}

int Path_GetFileName(const char* path, char* output, size_t outputSize)
{
    if (!path || !output)
        return FE_BAD_NAME;
    const char* name = SplitPath(path).name;
    return CopyFitting(name, std::strlen(name), output, outputSize);
}

int Path_GetBaseName(const char* path, char* output, size_t outputSize)
{
    if (!path || !output)
        return FE_BAD_NAME;
    const char* name = SplitPath(path).name;
    const char* extension = Path_FindExtension(name, 0);
    const size_t length = extension ? static_cast<size_t>(extension - name) : std::strlen(name);
    return CopyFitting(name, length, output, outputSize);
}

int Path_GetRoot(const char* path, char* output, size_t outputSize)
{
    if (int code = Path_GetDirectory(path, output, outputSize))
        return code;
    size_t keep = 2;
    if (IsSeparator(output[0])) {
        // A UNC path: the root is "\\server\share\".
        const char* server = output[0] && output[1] ? std::strpbrk(output + 2, "\\/") : nullptr;
        if (!server)
            return FE_OK;
        const char* share = std::strpbrk(server + 1, "\\/");
        if (share) {
            output[share + 1 - output] = '\0';
            return FE_OK;
        }
        keep = std::strlen(output);
    } else {
        keep = std::min<size_t>(keep, std::strlen(output));
    }
    if (keep + 2 > outputSize)
        return FE_NO_MEMORY;
    output[keep] = '\\';
    output[keep + 1] = '\0';
    return FE_OK;
}

bool Path_IsReservedDevice(const char* name)
{
    if (!name)
        return false;
    for (const char* device : kReservedDevices)
        if (EqualIgnoringCase(name, device))
            return true;
    return false;
}

char* Str_Duplicate(const char* text)
{
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

char* Str_DuplicateTrimmed(const char* text)
{
    if (!text)
        return nullptr;
    while (*text == ' ')
        ++text;
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        --length;
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}
