// Slots 7-13 of the file I/O table on POSIX. The read-only attribute is the owner's write
// permission; names are file system names, so only '/' separates their components here.
#include "datatree/file_io_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "datatree/file_io.h"

namespace {

// Turns errno into a file layer code through its Win32 counterpart, stores it as the last error
// and returns 0, so a failing slot can `return FailWithErrno()`. It must run before anything else
// can change errno.
int FailWithErrno()
{
    FIO_MapError(FIO_Win32ErrorFromErrno(errno));
    return 0;
}

// Win32 length convention: the length without terminator when it fits, else the size needed
// with the terminator.
uint32_t CopyOut(const std::string& text, uint32_t bufferLength, char* buffer)
{
    // A NULL buffer only asks for the size. For example, "/tmp/" (5 characters) with bufferLength
    // 6 copies 6 bytes and returns 5. With bufferLength 5 it copies nothing and returns 6.
    if (!buffer || text.size() >= bufferLength)
        return static_cast<uint32_t>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<uint32_t>(text.size());
}

uint32_t Clamp32(unsigned long long value)
{
    // Saturates instead of wrapping, so a block count beyond 32 bits reads as UINT32_MAX.
    return static_cast<uint32_t>(std::min<unsigned long long>(value, UINT32_MAX));
}

// Resolves "." and ".." by the text alone, as the Windows namesake does; links are not followed.
std::string AbsolutePath(const char* name)
{
    std::string joined;
    // A relative name is joined to the current directory. The buffer doubles while getcwd reports
    // ERANGE; any other getcwd failure returns an empty string, which the caller treats as failure
    // with errno still set.
    if (name[0] != '/') {
        std::vector<char> cwd(4096);
        while (!getcwd(cwd.data(), cwd.size())) {
            if (errno != ERANGE)
                return std::string();
            cwd.resize(cwd.size() * 2);
        }
        joined = cwd.data();
        joined += '/';
    }
    joined += name;
    std::vector<std::string> parts;
    size_t start = 0;
    // The loop also runs once with start equal to the size, to take the last part. Empty parts and
    // "." are dropped, and ".." above the root is ignored. Example: "/a/./b/../c" becomes "/a/c".
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string part = joined.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += '/' + part;
    // A trailing slash in the input is kept, and a path that reduces to nothing becomes "/".
    if (result.empty() || joined.back() == '/')
        result += '/';
    return result;
}

}  // namespace

int FileSystem_GetDiskFreeSpace(const char* rootPath, uint32_t* sectorsPerCluster,
    uint32_t* bytesPerSector, uint32_t* freeClusters, uint32_t* totalClusters)
{
    struct statvfs info;
    // A NULL root asks about the file system of the current directory.
    if (statvfs(rootPath ? rootPath : ".", &info) != 0)
        return FailWithErrno();
    // Clusters are file system blocks, told as 512-byte sectors where the block size allows.
    const unsigned long blockSize = info.f_frsize ? info.f_frsize : info.f_bsize;
    // A 4096-byte block gives 8 sectors per cluster of 512 bytes, while a 1000-byte block gives 1
    // sector of 1000 bytes. Free clusters are the blocks available to unprivileged users.
    const bool inSectors = blockSize % 512 == 0;
    if (sectorsPerCluster)
        *sectorsPerCluster = inSectors ? Clamp32(blockSize / 512) : 1;
    if (bytesPerSector)
        *bytesPerSector = inSectors ? 512 : Clamp32(blockSize);
    if (freeClusters)
        *freeClusters = Clamp32(info.f_bavail);
    if (totalClusters)
        *totalClusters = Clamp32(info.f_blocks);
    return 1;
}

uint32_t FileSystem_GetFullPathName(
    const char* name, uint32_t bufferLength, char* buffer, char** filePart)
{
    // A NULL or empty name fails with the invalid-name code before any path work.
    if (!name || name[0] == '\0') {
        FIO_MapError(123);  // ERROR_INVALID_NAME
        return 0;
    }
    const std::string full = AbsolutePath(name);
    if (full.empty())
        return FailWithErrno();
    const uint32_t result = CopyOut(full, bufferLength, buffer);
    // filePart is set only when the path was copied. It points just past the last '/', or is NULL
    // when the path ends in a slash, as "/" does.
    if (filePart && result < bufferLength && buffer) {
        char* last = std::strrchr(buffer, '/');
        *filePart = last && last[1] ? last + 1 : nullptr;
    }
    return result;
}

int FileSystem_DeleteFile(const char* name)
{
    if (!name)
        return FIO_MapError(123), 0;
    struct stat info;
    // lstat, so a symbolic link is checked and removed itself, not its target.
    if (lstat(name, &info) != 0)
        return FailWithErrno();
    // A read-only file is not deleted, as on the system the keys come from.
    if (S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR))
        return FIO_MapError(5), 0;
    if (unlink(name) != 0)
        return FailWithErrno();
    return 1;
}

uint32_t FileSystem_GetFileAttributes(const char* name)
{
    struct stat info;
    // A NULL name is reported as file not found by setting errno before the shared translation.
    if (!name || stat(name, &info) != 0) {
        if (!name)
            errno = ENOENT;
        FailWithErrno();
        return FIO_INVALID_ATTRIBUTES;
    }
    uint32_t attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FIO_ATTRIBUTE_DIRECTORY;
    if (!(info.st_mode & S_IWUSR))
        attributes |= FIO_ATTRIBUTE_READONLY;
    // Only the directory and read-only attributes are reported. A file with neither gets
    // FIO_ATTRIBUTE_NORMAL, so the result is never 0.
    return attributes ? attributes : FIO_ATTRIBUTE_NORMAL;
}

int FileSystem_SetFileAttributes(const char* name, uint32_t attributes)
{
    struct stat info;
    if (!name || stat(name, &info) != 0) {
        if (!name)
            errno = ENOENT;
        return FailWithErrno();
    }
    // Only the owner's write bit changes; all other permission bits, the setuid, setgid and sticky
    // bits included, are kept. Clearing the read-only attribute grants the owner write permission.
    mode_t mode = info.st_mode & 07777;
    mode = (attributes & FIO_ATTRIBUTE_READONLY) ? mode & ~S_IWUSR : mode | S_IWUSR;
    if (chmod(name, mode) != 0)
        return FailWithErrno();
    return 1;
}

uint32_t FileSystem_GetTempPath(uint32_t bufferLength, char* buffer)
{
    const char* folder = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp, and the result always ends in '/'.
    std::string path = folder && folder[0] ? folder : "/tmp";
    if (path.back() != '/')
        path += '/';
    return CopyOut(path, bufferLength, buffer);
}

uint32_t FileSystem_GetTempFileName(
    const char* path, const char* prefix, uint32_t unique, char* tempFileName)
{
    if (!path || !tempFileName)
        return FIO_MapError(87), 0;  // ERROR_INVALID_PARAMETER
    std::string folder = path;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    // Only the first three characters of the prefix are used.
    const std::string start = folder + std::string(prefix ? prefix : "").substr(0, 3);
    auto nameFor = [&](uint32_t number) {
        char hex[8];
        // Only the low 16 bits are used, in uppercase hex without padding: 0x1A2B gives
        // "<folder><prefix>1A2B.TMP".
        std::snprintf(hex, sizeof hex, "%X", number & 0xFFFF);
        return start + hex + ".TMP";
    };
    auto store = [&](const std::string& name) -> bool {
        if (name.size() >= FIO_MAX_PATH)
            return FIO_MapError(206), false;  // name too long
        std::memcpy(tempFileName, name.c_str(), name.size() + 1);
        return true;
    };
    // With a caller's number, the name is only built and no file is made. The low 16 bits of the
    // number are returned.
    if (unique != 0)
        return store(nameFor(unique)) ? (unique & 0xFFFF) : 0;
    // Without a number one is chosen and the file is made, so that the name stays ours.
    const uint32_t first = static_cast<uint32_t>(std::time(nullptr) ^ getpid()) & 0xFFFF;
    // Tries each number once, starting from a value derived from the time and the process id and
    // wrapping at 0xFFFF. 0 is skipped because a 0 result means failure.
    for (uint32_t step = 0; step < 0x10000; ++step) {
        const uint32_t number = (first + step) & 0xFFFF;
        if (number == 0)
            continue;
        const std::string name = nameFor(number);
        if (!store(name))
            return 0;
        // O_EXCL makes the open fail with EEXIST when the name already exists, and the next number
        // is then tried. Any other error ends the search. The empty file that was made is left for
        // the caller.
        const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            close(descriptor);
            return number;
        }
        if (errno != EEXIST)
            return FailWithErrno();
    }
    return FIO_MapError(80), 0;  // ERROR_FILE_EXISTS: every number taken
}
