// The file layer of the key readers: the process-wide table of fourteen file callbacks with
// Win32-shaped arguments, its error codes and last-error variable, and the path and string
// helpers. The readers never call the operating system directly; they go through this table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "datatree/mapped_file.h"

// File layer error codes. 1, 2 and 11 are not used.
enum : int {
    FE_OK = 0,
    FE_NO_MEMORY = 3,
    FE_DISK_FULL = 4,
    FE_BAD_SEEK = 5,
    FE_EOF = 6,
    FE_NOT_FOUND = 7,
    FE_BAD_NAME = 8,
    FE_SHARING = 9,
    FE_ACCESS = 10,
    FE_OTHER = 12,
    FE_DEVICE = 13,
    FE_NETWORK = 14,
    FE_TOO_MANY_FILES = 15,
};

// Win32 values the callers pass through the table.
constexpr uint32_t FIO_GENERIC_READ = 0x80000000u;
constexpr uint32_t FIO_GENERIC_WRITE = 0x40000000u;
constexpr uint32_t FIO_FILE_SHARE_READ = 1;
constexpr uint32_t FIO_FILE_SHARE_WRITE = 2;
constexpr uint32_t FIO_CREATE_NEW = 1;
constexpr uint32_t FIO_CREATE_ALWAYS = 2;
constexpr uint32_t FIO_OPEN_EXISTING = 3;
constexpr uint32_t FIO_OPEN_ALWAYS = 4;
constexpr uint32_t FIO_TRUNCATE_EXISTING = 5;
constexpr uint32_t FIO_FLAG_WRITE_THROUGH = 0x80000000u;
constexpr uint32_t FIO_FLAG_RANDOM_ACCESS = 0x10000000u;
constexpr uint32_t FIO_ATTRIBUTE_READONLY = 0x01;
constexpr uint32_t FIO_ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint32_t FIO_ATTRIBUTE_NORMAL = 0x80;
constexpr uint32_t FIO_INVALID_ATTRIBUTES = 0xFFFFFFFFu;

// Results of the slots that fail.
constexpr intptr_t FIO_INVALID_HANDLE = -1;
constexpr uint32_t FIO_FAILURE = 0x0FFFFFFFu;  // size and seek
constexpr uint32_t FIO_MAX_PATH = 260;

struct FileIoTable {
    intptr_t (*FIO_Open)(const char* name, uint32_t access, uint32_t shareMode, void* security,
        uint32_t disposition, uint32_t flagsAndAttributes, intptr_t templateFile);
    int (*FIO_Close)(intptr_t handle);
    int (*FIO_Read)(
        intptr_t handle, void* buffer, uint32_t count, uint32_t* countRead, void* overlapped);
    int (*FIO_Write)(intptr_t handle, const void* buffer, uint32_t count, uint32_t* countWritten,
        void* overlapped);
    uint32_t (*FIO_GetSize)(intptr_t handle, uint32_t* sizeHigh);
    uint32_t (*FIO_Seek)(intptr_t handle, int32_t distance, int32_t* distanceHigh, uint32_t origin);
    int (*FIO_SetEnd)(intptr_t handle);
    int (*FIO_GetDiskFreeSpace)(const char* rootPath, uint32_t* sectorsPerCluster,
        uint32_t* bytesPerSector, uint32_t* freeClusters, uint32_t* totalClusters);
    uint32_t (*FIO_GetFullPathName)(
        const char* name, uint32_t bufferLength, char* buffer, char** filePart);
    int (*FIO_DeleteFile)(const char* name);
    uint32_t (*FIO_GetFileAttributes)(const char* name);
    int (*FIO_SetFileAttributes)(const char* name, uint32_t attributes);
    uint32_t (*FIO_GetTempPath)(uint32_t bufferLength, char* buffer);
    uint32_t (*FIO_GetTempFileName)(
        const char* path, const char* prefix, uint32_t unique, char* tempFileName);
};

// The process-wide table; all slots are NULL until DT_InstallFileIo.
extern FileIoTable g_FileIo;

// Fills g_FileIo with this platform's implementation; returns 1.
int DT_InstallFileIo();

int FIO_GetLastError();
void FIO_SetLastError(int code);
// Turns a Win32 error number into a file layer code, stores it as the last error and returns it.
int FIO_MapError(uint32_t win32Error);
// The Win32 error number that stands for an errno value on this platform.
uint32_t FIO_Win32ErrorFromErrno(int err);
// A short English phrase for a file layer code, for failure reasons ("file not found").
const char* FIO_ErrorText(int code);

// Path helpers; backslash and slash are both separators, "X:" is a drive.
int Path_GetDirectory(const char* path, char* output, size_t outputSize);
const char* Path_FindExtension(const char* path, int afterDot);
int Path_GetFileName(const char* path, char* output, size_t outputSize);
int Path_GetBaseName(const char* path, char* output, size_t outputSize);
int Path_GetRoot(const char* path, char* output, size_t outputSize);
bool Path_IsReservedDevice(const char* name);

// New heap strings (free with free()); NULL for NULL or when memory runs out.
char* Str_Duplicate(const char* text);
char* Str_DuplicateTrimmed(const char* text);
