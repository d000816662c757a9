// The file layer's last error code and the translation of Win32 error numbers (and of this
// platform's errno values, through their Win32 counterparts) into it.
#include <cerrno>

#include "datatree/file_io.h"

namespace {

// Per thread, as the Win32 last error is: key files are read on several threads at once, and a
// reader must see its own call's error, not another thread's.
thread_local int g_lastError = FE_OK;

struct Win32ErrorGroup {
    int code;
    uint32_t errors[14];  // 0 ends a list (error 0 is FE_OK itself)
};

constexpr Win32ErrorGroup kGroups[] = {
    {FE_NO_MEMORY, {8, 14, 84, 1130}},
    {FE_DISK_FULL, {39, 112}},
    {FE_EOF, {38}},
    {FE_NOT_FOUND, {2}},
    {FE_BAD_NAME, {3, 15, 20, 55, 67, 123, 161, 206, 1203, 1214}},
    {FE_SHARING, {32, 108}},
    {FE_ACCESS, {5, 19, 65}},
    {FE_DEVICE, {21, 23, 25, 27, 30, 132, 267, 1006, 1117, 1126, 1127, 1128, 1392, 1393}},
    {FE_NETWORK, {50, 53, 54, 58, 64, 70, 88, 1201, 1204, 1206, 1222, 6118}},
    {FE_TOO_MANY_FILES, {4}},
};

int CodeOfWin32Error(uint32_t win32Error)
{
    if (win32Error == 0)
        return FE_OK;
    for (const Win32ErrorGroup& group : kGroups)
        for (uint32_t e : group.errors) {
            if (e == 0)
                break;
            if (e == win32Error)
                return group.code;
        }
    return FE_OTHER;
}

}  // namespace

int FIO_GetLastError() { return g_lastError; }

void FIO_SetLastError(int code) { g_lastError = code; }

int FIO_MapError(uint32_t win32Error)
{
    g_lastError = CodeOfWin32Error(win32Error);
    return g_lastError;
}

uint32_t FIO_Win32ErrorFromErrno(int err)
{
    switch (err) {
    case 0:
        return 0;
    case ENOENT:
        return 2;  // ERROR_FILE_NOT_FOUND
    case ENOTDIR:
        return 3;  // ERROR_PATH_NOT_FOUND
    case EMFILE:
    case ENFILE:
        return 4;  // ERROR_TOO_MANY_OPEN_FILES
    case EACCES:
    case EPERM:
    case EISDIR:
        return 5;  // ERROR_ACCESS_DENIED (as for a directory)
    case EBADF:
        return 6;  // ERROR_INVALID_HANDLE
    case ENOMEM:
        return 8;  // ERROR_NOT_ENOUGH_MEMORY
    case EXDEV:
        return 17;  // ERROR_NOT_SAME_DEVICE
    case EROFS:
        return 19;  // ERROR_WRITE_PROTECT
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return 21;  // ERROR_NOT_READY
    case EBUSY:
    case ETXTBSY:
        return 32;  // ERROR_SHARING_VIOLATION
    case EAGAIN:
        return 33;  // ERROR_LOCK_VIOLATION
    case EOPNOTSUPP:
        return 50;  // ERROR_NOT_SUPPORTED
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
        return 53;  // ERROR_BAD_NETPATH
    case ECONNRESET:
    case ESTALE:
        return 64;  // ERROR_NETNAME_DELETED
    case EEXIST:
        return 80;  // ERROR_FILE_EXISTS
    case EINVAL:
        return 87;  // ERROR_INVALID_PARAMETER
    case ENOSPC:
    case EDQUOT:
        return 112;  // ERROR_DISK_FULL
    case ESPIPE:
        return 132;  // ERROR_SEEK_ON_DEVICE
    case ENOTEMPTY:
        return 145;  // ERROR_DIR_NOT_EMPTY
    case ENAMETOOLONG:
        return 206;  // ERROR_FILENAME_EXCED_RANGE
    case EFBIG:
    case EOVERFLOW:
        return 223;  // ERROR_FILE_TOO_LARGE
    case ETIMEDOUT:
        return 1460;  // ERROR_TIMEOUT
    case EIO:
        return 1117;  // ERROR_IO_DEVICE
    case ELOOP:
        return 1921;  // ERROR_CANT_RESOLVE_FILENAME
    default:
        return 31;  // ERROR_GEN_FAILURE
    }
}

const char* FIO_ErrorText(int code)
{
    switch (code) {
    case FE_OK:
        return "no error";
    case FE_NO_MEMORY:
        return "out of memory";
    case FE_DISK_FULL:
        return "disk full";
    case FE_BAD_SEEK:
        return "position out of range";
    case FE_EOF:
        return "end of file";
    case FE_NOT_FOUND:
        return "file not found";
    case FE_BAD_NAME:
        return "bad path or name";
    case FE_SHARING:
        return "sharing violation";
    case FE_ACCESS:
        return "access denied";
    case FE_DEVICE:
        return "device or media failure";
    case FE_NETWORK:
        return "network failure or unsupported request";
    case FE_TOO_MANY_FILES:
        return "too many open files";
    default:
        return "file system failure";
    }
}
