// Reading key files through the file I/O table with the read-only, share-read open that every
// container reader uses.
#include "keyfile/key_file_access.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "datatree/file_io.h"

void InstallFileLayer()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        if (g_FileIo.FIO_Open == nullptr)
            DT_InstallFileIo();
    });
}

std::string NotARegularFile(const char* path)
{
    struct stat st;
    if (path == nullptr || stat(path, &st) != 0)
        return std::string("cannot be examined: ") + std::strerror(path ? errno : EINVAL);
    if (S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return "a directory, not a regular file";
    if (S_ISFIFO(st.st_mode))
        return "a FIFO, not a regular file";
    if (S_ISSOCK(st.st_mode))
        return "a socket, not a regular file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "a device, not a regular file";
    return "not a regular file";
}

KeyFileAccess::KeyFileAccess(const char* path)
{
    openFailure_ = NotARegularFile(path);
    if (!openFailure_.empty())
        return;
    regular_ = true;
    // The readers may be called on their own, before any load has filled the table.
    InstallFileLayer();
    handle_ = g_FileIo.FIO_Open(path, FIO_GENERIC_READ, FIO_FILE_SHARE_READ, nullptr,
        FIO_OPEN_EXISTING, FIO_FLAG_RANDOM_ACCESS, 0);
    if (handle_ == -1) {
        // The file layer cannot map an empty file and says so as a device failure, which would
        // send the user looking for a broken disk.
        struct stat st;
        openFailure_ = stat(path, &st) == 0 && st.st_size == 0
            ? std::string("is empty")
            : std::string("cannot be opened: ") + FIO_ErrorText(FIO_GetLastError());
        return;
    }
    size_ = g_FileIo.FIO_GetSize(handle_, nullptr);
}

KeyFileAccess::~KeyFileAccess()
{
    if (handle_ != -1)
        g_FileIo.FIO_Close(handle_);
}

uint32_t KeyFileAccess::Read(void* buffer, uint32_t count)
{
    uint32_t delivered = 0;
    if (handle_ == -1 || !g_FileIo.FIO_Read(handle_, buffer, count, &delivered, nullptr))
        return 0;
    position_ += delivered;
    return delivered;
}

std::string KeyFileAccess::WhyUnreadable() const
{
    if (IsOpen())
        return {};
    if (regular_)
        return "the file " + openFailure_;
    return openFailure_.rfind("cannot", 0) == 0 ? "the path " + openFailure_
                                                : "the path is " + openFailure_;
}

bool KeyFileAccess::Rewind()
{
    if (handle_ == -1 || g_FileIo.FIO_Seek(handle_, 0, nullptr, 0) == FIO_FAILURE)
        return false;
    position_ = 0;
    return true;
}

bool KeyFileAccess::Skip(uint32_t count)
{
    if (handle_ == -1 || count > Remaining())
        return false;
    const uint32_t target = g_FileIo.FIO_Seek(handle_, static_cast<int32_t>(count), nullptr, 1);
    if (target == FIO_FAILURE)
        return false;
    position_ = target;
    return true;
}
