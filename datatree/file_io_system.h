// Slots 7-13 of the file I/O table: what the Win32 namesakes do, done with POSIX calls. A
// failure stores its cause as the file layer's last error.
#pragma once

#include <cstdint>

int FileSystem_GetDiskFreeSpace(const char* rootPath, uint32_t* sectorsPerCluster,
    uint32_t* bytesPerSector, uint32_t* freeClusters, uint32_t* totalClusters);
uint32_t FileSystem_GetFullPathName(
    const char* name, uint32_t bufferLength, char* buffer, char** filePart);
int FileSystem_DeleteFile(const char* name);
uint32_t FileSystem_GetFileAttributes(const char* name);
int FileSystem_SetFileAttributes(const char* name, uint32_t attributes);
uint32_t FileSystem_GetTempPath(uint32_t bufferLength, char* buffer);
uint32_t FileSystem_GetTempFileName(
    const char* path, const char* prefix, uint32_t unique, char* tempFileName);
