// Whole-file replacement through a temporary file and rename(2), on POSIX.
#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// A dot name beside the target: hidden from folder listings, and in the same file system, so
// that the rename is atomic.
std::string TemporaryTemplate(const std::string& target)
{
    const size_t slash = target.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, nameStart) + "." + target.substr(nameStart) + ".XXXXXX";
}

int WriteAll(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t put = write(fd, bytes, count);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes += put;
        count -= static_cast<size_t>(put);
    }
    return 0;
}

}  // namespace

int ReplaceFile(const std::string& target, mode_t mode, const std::function<int(int fd)>& fill)
{
    std::string temporary = TemporaryTemplate(target);
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = fill(fd);
    if (error == 0 && fchmod(fd, mode) != 0)
        error = errno;
    // The data must be on the medium before the rename makes it the target: a floppy may be
    // pulled out right after the copy reports success.
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
        unlink(temporary.c_str());
    return error;
}

int CopyFileReplacing(const std::string& source, const std::string& target, mode_t mode)
{
    const int from = open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (from < 0)
        return errno;
    struct stat info { };
    if (fstat(from, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(from);
        return error;
    }
    const int error = ReplaceFile(target, mode, [from](int to) {
        char buffer[65536];
        for (;;) {
            const ssize_t got = read(from, buffer, sizeof buffer);
            if (got == 0)
                return 0;
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (const int error = WriteAll(to, buffer, static_cast<size_t>(got)))
                return error;
        }
    });
    close(from);
    return error;
}

int WriteFileReplacing(const std::string& target, std::string_view contents, mode_t mode)
{
    return ReplaceFile(target, mode,
        [contents](int fd) { return WriteAll(fd, contents.data(), contents.size()); });
}

std::string SystemMessage(int error) { return std::strerror(error); }
