// MappedFile on POSIX: a descriptor plus one mmap view of twice the allocation granularity that
// slides over the file as the position moves. A write view may reach past the end of the file;
// the file is grown with ftruncate before bytes are stored there, so that no page of the view
// beyond the end is ever touched, and Close cuts the file back to its logical size.
#include "datatree/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "datatree/file_io.h"
#include "datatree/mapped_file_guard.h"

namespace {

constexpr uint32_t kModeWrite = 4;
constexpr uint32_t kErrorBadFileType = 222;        // ERROR_BAD_FILE_TYPE
constexpr uint32_t kErrorMappingEmptyFile = 1006;  // ERROR_FILE_INVALID
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorInvalidParameter = 87;

int StoreErrno() { return FIO_MapError(FIO_Win32ErrorFromErrno(errno)); }

bool HasWriteAccess(const MappedFile* file) { return (file->mode & kModeWrite) != 0; }

// A file opened for reading that is this small is read with pread rather than through a view:
// for a key file of a few hundred bytes a mapping costs more than the copy, and when several
// threads read files at once (an archive audit) every unmapping stops the others to flush their
// address translations (reading 100,000 keys on two threads took three times the processor time
// of one thread). A file cut short while it is read fails as a mapped page past its end does.
constexpr uint32_t kReadDirectlyUpTo = 64 * 1024;

bool ReadsDirectly(const MappedFile* file)
{
    return !HasWriteAccess(file) && file->size <= kReadDirectlyUpTo;
}

int ReadDirectly(MappedFile* file, uint8_t* buffer, uint32_t count, uint32_t* done)
{
    *done = 0;
    while (*done < count) {
        const ssize_t got = pread(static_cast<int>(file->handle), buffer + *done, count - *done,
            static_cast<off_t>(file->position));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            const int code = got < 0 ? StoreErrno() : FE_DEVICE;
            FIO_SetLastError(code);
            return code;
        }
        *done += static_cast<uint32_t>(got);
        file->position += static_cast<uint32_t>(got);
    }
    return FE_OK;
}

// Writes to a network file system go straight through, as the Windows form did for remote drives.
bool IsRemoteFileSystem(int descriptor)
{
    struct statfs info;
    if (fstatfs(descriptor, &info) != 0)
        return false;
    switch (static_cast<uint32_t>(info.f_type)) {
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFF534D42u:  // CIFS
    case 0xFE534D42u:  // SMB2
        return true;
    default:
        return false;
    }
}

int OpenFlags(uint32_t disposition, bool write, bool writeThrough, int* flags)
{
    *flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | (writeThrough ? O_DSYNC : 0);
    switch (disposition) {
    case FIO_CREATE_NEW:
        *flags |= O_CREAT | O_EXCL;
        return FE_OK;
    case FIO_CREATE_ALWAYS:
        *flags |= O_CREAT | O_TRUNC;
        return FE_OK;
    case FIO_OPEN_EXISTING:
        return FE_OK;
    case FIO_OPEN_ALWAYS:
        *flags |= O_CREAT;
        return FE_OK;
    case FIO_TRUNCATE_EXISTING:
        *flags |= O_TRUNC;
        return FE_OK;
    default:
        return FIO_MapError(kErrorInvalidParameter);
    }
}

int UnmapView(MappedFile* file)
{
    if (!file->view)
        return FE_OK;
    int code = FE_OK;
    if (file->writeThrough && HasWriteAccess(file) &&
        msync(file->view, file->viewLength, MS_SYNC) != 0)
        code = StoreErrno();
    if (munmap(file->view, file->viewLength) != 0)
        code = StoreErrno();
    file->view = nullptr;
    file->viewLength = 0;
    return code;
}

// Maps the view that holds the position. A write view is always a whole view size; a read view
// ends with the file.
int MoveView(MappedFile* file)
{
    const uint32_t offset = file->position - file->position % file->viewSize;
    if (file->view && offset == file->viewOffset)
        return FE_OK;
    if (int code = UnmapView(file))
        return code;
    file->viewOffset = offset;
    const bool write = HasWriteAccess(file);
    const uint32_t length =
        write ? file->viewSize : std::min<uint32_t>(file->viewSize, file->size - offset);
    if (length == 0)
        return FE_OK;
    // A read view is filled in one call rather than page by page as the copies touch it.
    const int populate = write ? 0 : MAP_POPULATE;
    void* view = mmap(nullptr, length, write ? PROT_READ | PROT_WRITE : PROT_READ,
        MAP_SHARED | populate, static_cast<int>(file->handle), offset);
    if (view == MAP_FAILED)
        return StoreErrno();
    file->view = static_cast<uint8_t*>(view);
    file->viewLength = length;
    return FE_OK;
}

bool PositionInView(const MappedFile* file)
{
    return file->view && file->position >= file->viewOffset &&
        file->position - file->viewOffset < file->viewLength;
}

// Moves count bytes between the file at the position and the caller's buffer, view by view.
// A failure leaves the position after the last piece that was completed.
template <bool kWrite>
int Transfer(MappedFile* file, uint8_t* buffer, uint32_t count, uint32_t* done)
{
    if (!kWrite && ReadsDirectly(file))
        return ReadDirectly(file, buffer, count, done);
    *done = 0;
    while (*done < count) {
        if (!PositionInView(file)) {
            if (int code = MoveView(file))
                return code;
        }
        const uint32_t inView = file->viewOffset + file->viewLength - file->position;
        const uint32_t piece = std::min(count - *done, inView);
        uint8_t* at = file->view + (file->position - file->viewOffset);
        const int code = kWrite ? MappedFile_GuardedCopy(at, buffer + *done, piece)
                                : MappedFile_GuardedCopy(buffer + *done, at, piece);
        if (code) {
            FIO_SetLastError(code);
            return code;
        }
        *done += piece;
        file->position += piece;
        if (kWrite)
            file->size = std::max(file->size, file->position);
    }
    return FE_OK;
}

// Opens the descriptor and maps the first view; on failure the caller closes the descriptor.
int OpenAndMap(MappedFile* file, uint32_t disposition, uint32_t flags)
{
    char baseName[FIO_MAX_PATH];
    if (Path_GetBaseName(file->name, baseName, sizeof baseName) == FE_OK &&
        Path_IsReservedDevice(baseName)) {
        FIO_SetLastError(FE_BAD_NAME);
        return FE_BAD_NAME;
    }
    const bool write = HasWriteAccess(file);
    file->writeThrough = (flags & FIO_FLAG_WRITE_THROUGH) != 0;
    int openFlags = 0;
    if (int code = OpenFlags(disposition, write, file->writeThrough, &openFlags))
        return code;
    // O_NONBLOCK keeps a FIFO or a device from blocking the open; only regular files are kept.
    const int descriptor = open(file->name, openFlags, 0666);
    if (descriptor < 0)
        return StoreErrno();
    file->handle = descriptor;
    struct stat info;
    if (fstat(descriptor, &info) != 0)
        return StoreErrno();
    if (S_ISDIR(info.st_mode))
        return FIO_MapError(kErrorAccessDenied);
    if (!S_ISREG(info.st_mode))
        return FIO_MapError(kErrorBadFileType);
    if (info.st_size > static_cast<off_t>(UINT32_MAX)) {
        errno = EFBIG;
        return StoreErrno();
    }
    if (write && !file->writeThrough && IsRemoteFileSystem(descriptor)) {
        file->writeThrough = true;
        if (fcntl(descriptor, F_SETFL, openFlags | O_DSYNC) != 0)
            return StoreErrno();
    }
    file->size = static_cast<uint32_t>(info.st_size);
    // A mapping of nothing cannot be made: an empty file cannot be read through a view.
    if (!write && file->size == 0)
        return FIO_MapError(kErrorMappingEmptyFile);
    return ReadsDirectly(file) ? FE_OK : MoveView(file);
}

}  // namespace

void MappedFile_Init(MappedFile* file)
{
    file->handle = -1;
    file->mode = 0;
    file->position = 0;
    file->size = 0;
    file->view = nullptr;
    file->viewOffset = 0;
    file->viewSize = 2 * MAPPED_FILE_GRANULARITY;
    file->viewLength = 0;
    file->writeThrough = false;
    file->name = nullptr;
}

int MappedFile_Open(
    MappedFile* file, const char* name, uint32_t access, uint32_t disposition, uint32_t flags)
{
    FIO_SetLastError(FE_OK);
    MappedFile_Init(file);
    file->mode = access >> 28;
    if (!name)
        return FIO_MapError(123);  // ERROR_INVALID_NAME
    file->name = Str_DuplicateTrimmed(name);
    if (!file->name)
        return FIO_MapError(8);  // ERROR_NOT_ENOUGH_MEMORY
    const int code = OpenAndMap(file, disposition, flags);
    if (code != FE_OK && file->handle >= 0) {
        // Nothing of a failed attempt stays open.
        UnmapView(file);
        close(static_cast<int>(file->handle));
        file->handle = -1;
        FIO_SetLastError(code);
    }
    return code;
}

int MappedFile_Close(MappedFile* file)
{
    FIO_SetLastError(FE_OK);
    UnmapView(file);
    if (file->handle >= 0) {
        const int descriptor = static_cast<int>(file->handle);
        if (HasWriteAccess(file) && ftruncate(descriptor, file->size) != 0)
            StoreErrno();
        if (close(descriptor) != 0)
            StoreErrno();
        file->handle = -1;
    }
    std::free(file->name);
    file->name = nullptr;
    return FIO_GetLastError();
}

int MappedFile_Read(MappedFile* file, void* buffer, uint32_t count, uint32_t* countRead)
{
    FIO_SetLastError(FE_OK);
    uint32_t done = 0;
    const uint32_t available = file->position < file->size ? file->size - file->position : 0;
    const int code =
        Transfer<false>(file, static_cast<uint8_t*>(buffer), std::min(count, available), &done);
    if (countRead)
        *countRead = done;
    return code;
}

int MappedFile_Write(MappedFile* file, const void* buffer, uint32_t count, uint32_t* countWritten)
{
    FIO_SetLastError(FE_OK);
    uint32_t done = 0;
    int code = FE_OK;
    if (!HasWriteAccess(file)) {
        code = FIO_MapError(kErrorAccessDenied);
    } else if (count > UINT32_MAX - file->position) {
        code = FIO_MapError(112);  // ERROR_DISK_FULL: no room in a 32-bit file
    } else if (file->position + count > file->size &&
        ftruncate(static_cast<int>(file->handle), file->position + count) != 0) {
        code = StoreErrno();
    } else {
        code = Transfer<true>(file, static_cast<uint8_t*>(const_cast<void*>(buffer)), count, &done);
    }
    if (countWritten)
        *countWritten = done;
    return code;
}

int MappedFile_Seek(MappedFile* file, int64_t distance, uint32_t origin, uint32_t* newPosition)
{
    FIO_SetLastError(FE_OK);
    int64_t target = 0;
    switch (origin) {
    case 0:
        target = distance;
        break;
    case 1:
        target = int64_t{file->position} + distance;
        break;
    case 2:
        target = int64_t{file->size} + distance;
        break;
    default:
        FIO_SetLastError(FE_BAD_SEEK);
        return FE_BAD_SEEK;
    }
    target = std::max<int64_t>(target, 0);
    if (target > UINT32_MAX || (!HasWriteAccess(file) && target > int64_t{file->size})) {
        FIO_SetLastError(FE_BAD_SEEK);
        return FE_BAD_SEEK;
    }
    file->position = static_cast<uint32_t>(target);
    if (newPosition)
        *newPosition = file->position;
    return FE_OK;
}

int MappedFile_Truncate(MappedFile* file, uint32_t length)
{
    FIO_SetLastError(FE_OK);
    if (!HasWriteAccess(file))
        return FIO_MapError(kErrorAccessDenied);
    if (int code = UnmapView(file))
        return code;
    if (ftruncate(static_cast<int>(file->handle), length) != 0)
        return StoreErrno();
    file->size = length;
    file->position = std::min(file->position, length);
    return MoveView(file);
}
