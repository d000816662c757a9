// The temporary copy of the key being shown, from which Refresh and the floppy copy work. It
// lives in the user's private cache folder rather than beside the executable, which is often
// read-only and may be shared between users. The copy is written under a unique name and then
// renamed over the old one, so a reader never sees half a copy and copying a file onto itself
// through another spelling of its path cannot truncate it.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "keyfile/key_file.h"
#include "keyfile/key_file_access.h"
#include "platform/private_folder.h"

namespace {

std::string CacheFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/')
        return cache;  // relative values are to be ignored
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : "/tmp";
    }
    return std::string(home) + "/.cache";
}

std::string ProgramCacheFolder() { return CacheFolder() + "/clavora"; }

bool CopyContents(int from, int to)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR)
                return false;
            if (put > 0)
                done += put;
        }
    }
}

}  // namespace

std::string KeyTempCopyPath() { return ProgramCacheFolder() + "/" + KEY_TEMP_COPY; }

bool MakeKeyTempCopy(const char* path)
{
    const std::string copy = KeyTempCopyPath();
    if (path == nullptr || copy == path || !NotARegularFile(path).empty())
        return false;
    if (const int error = MakePrivateFolder(ProgramCacheFolder())) {
        errno = error;
        return false;
    }

    const int from = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (from < 0)
        return false;
    struct stat st;
    std::string partial = copy + ".XXXXXX";
    int to = -1;
    // Checked again on the open descriptor: the path may have been replaced since it was examined.
    if (fstat(from, &st) == 0 && S_ISREG(st.st_mode))
        to = mkostemp(partial.data(), O_CLOEXEC);
    bool copied = to >= 0 && CopyContents(from, to);
    // Only the archive attribute: a normal file, writable by its owner.
    copied = copied && fchmod(to, 0600) == 0;
    int cause = copied ? 0 : errno;
    if (to >= 0 && close(to) != 0 && copied) {
        copied = false;
        cause = errno;
    }
    close(from);
    if (copied && rename(partial.c_str(), copy.c_str()) != 0) {
        copied = false;
        cause = errno;
    }
    if (!copied && to >= 0)
        unlink(partial.c_str());
    // The caller may tell the user why; the cleaning-up above must not change the reason.
    errno = cause;
    return copied;
}
