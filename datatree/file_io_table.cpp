// The process-wide file I/O table and its file slots (0-6), which hand out MappedFile objects as
// handles and turn their error codes into Win32-style results.
#include <new>

#include "datatree/file_io.h"
#include "datatree/file_io_system.h"

// Calling a slot before DT_InstallFileIo calls through a null pointer.
FileIoTable g_FileIo = {};

namespace {

MappedFile* FileOf(intptr_t handle)
{
    // A handle is a MappedFile pointer stored in an intptr_t. FIO_INVALID_HANDLE and 0 both give
    // null, which every slot rejects with the invalid-handle code.
    return handle == FIO_INVALID_HANDLE ? nullptr : reinterpret_cast<MappedFile*>(handle);
}

// A missing handle is a missing argument.
int NoHandle() { return FIO_MapError(6); }  // ERROR_INVALID_HANDLE

intptr_t OpenSlot(const char* name, uint32_t access, uint32_t /*shareMode*/, void* /*security*/,
    uint32_t disposition, uint32_t flags, intptr_t /*templateFile*/)
{
    MappedFile* file = new (std::nothrow) MappedFile;
    if (!file) {
        FIO_MapError(8);  // ERROR_NOT_ENOUGH_MEMORY
        return FIO_INVALID_HANDLE;
    }
    // The share mode, security and template arguments are ignored. The open's error is saved
    // before MappedFile_Close, which may change the last error, and is then restored, so the
    // caller sees why the open failed.
    if (MappedFile_Open(file, name, access, disposition, flags) != FE_OK) {
        const int code = FIO_GetLastError();
        MappedFile_Close(file);
        delete file;
        FIO_SetLastError(code);
        return FIO_INVALID_HANDLE;
    }
    return reinterpret_cast<intptr_t>(file);
}

int CloseSlot(intptr_t handle)
{
    MappedFile* file = FileOf(handle);
    if (!file)
        return NoHandle(), 0;
    MappedFile_Close(file);
    delete file;
    return 1;
}

int ReadSlot(
    intptr_t handle, void* buffer, uint32_t count, uint32_t* countRead, void* /*overlapped*/)
{
    MappedFile* file = FileOf(handle);
    if (!file)
        return NoHandle(), 0;
    // FE_OK becomes the Win32 non-zero success; any other code becomes 0.
    return MappedFile_Read(file, buffer, count, countRead) == FE_OK;
}

int WriteSlot(intptr_t handle, const void* buffer, uint32_t count, uint32_t* countWritten,
    void* /*overlapped*/)
{
    MappedFile* file = FileOf(handle);
    if (!file)
        return NoHandle(), 0;
    return MappedFile_Write(file, buffer, count, countWritten) == FE_OK;
}

uint32_t GetSizeSlot(intptr_t handle, uint32_t* /*sizeHigh*/)
{
    MappedFile* file = FileOf(handle);
    if (!file)
        return NoHandle(), FIO_FAILURE;
    // sizeHigh is never written. The last error is cleared so that a size equal to FIO_FAILURE can
    // be told from a failure.
    FIO_SetLastError(FE_OK);
    return file->size;
}

uint32_t SeekSlot(intptr_t handle, int32_t distance, int32_t* /*distanceHigh*/, uint32_t origin)
{
    MappedFile* file = FileOf(handle);
    if (!file)
        return NoHandle(), FIO_FAILURE;
    uint32_t position = 0;
    if (MappedFile_Seek(file, distance, origin, &position) != FE_OK)
        return FIO_FAILURE;
    return position;
}

int SetEndSlot(intptr_t handle)
{
    MappedFile* file = FileOf(handle);
    if (!file)
        return NoHandle(), 0;
    uint32_t position = 0;
    // A move of 0 from origin 1 (the Win32 current-position origin) reads the position without
    // moving it. The file is then cut at that position.
    if (MappedFile_Seek(file, 0, 1, &position) != FE_OK)
        return 0;
    return MappedFile_Truncate(file, position) == FE_OK;
}

}  // namespace

int DT_InstallFileIo()
{
    // The initializer is positional, so the order here must follow the fields of FileIoTable.
    // Calling DT_InstallFileIo again only refills the same slots.
    g_FileIo = FileIoTable{
        OpenSlot,
        CloseSlot,
        ReadSlot,
        WriteSlot,
        GetSizeSlot,
        SeekSlot,
        SetEndSlot,
        FileSystem_GetDiskFreeSpace,
        FileSystem_GetFullPathName,
        FileSystem_DeleteFile,
        FileSystem_GetFileAttributes,
        FileSystem_SetFileAttributes,
        FileSystem_GetTempPath,
        FileSystem_GetTempFileName,
    };
    return 1;
}
