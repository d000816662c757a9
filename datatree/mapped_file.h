// MappedFile: a file read and written through a sliding memory-mapped view, so that the whole
// file is never held in memory. The file I/O table hands these out as its handles.
#pragma once

#include <cstdint>

struct MappedFile {
    intptr_t handle;  // descriptor; -1 when not open
    uint32_t mode;    // desired access >> 28: 8 read, 4 write
    uint32_t position;
    uint32_t size;        // logical size
    uint8_t* view;        // NULL when nothing is mapped
    uint32_t viewOffset;  // file offset of the view, a multiple of viewSize
    uint32_t viewSize;    // twice the allocation granularity
    uint32_t
        viewLength;     // bytes mapped at view (less than viewSize at the end of a read-only file)
    bool writeThrough;  // write views are flushed to the medium before they are unmapped
    char* name;         // the caller's name without surrounding spaces, owned
};

// Allocation granularity of the views; the view is twice this size. Mapping and unmapping a view
// costs far more than copying out of it (under virtualisation about half a millisecond each
// time, so that 128 KiB views made a 64 MiB file cost 300 ms to read), while a read view only
// maps pages of the page cache: views of 2 MiB keep that cost near 1 ms per 64 MiB file.
constexpr uint32_t MAPPED_FILE_GRANULARITY = 1024 * 1024;

// Each operation sets the last error to FE_OK first and returns the last error code.
void MappedFile_Init(MappedFile* file);
int MappedFile_Open(
    MappedFile* file, const char* name, uint32_t access, uint32_t disposition, uint32_t flags);
int MappedFile_Close(MappedFile* file);
int MappedFile_Read(MappedFile* file, void* buffer, uint32_t count, uint32_t* countRead);
int MappedFile_Write(MappedFile* file, const void* buffer, uint32_t count, uint32_t* countWritten);
int MappedFile_Seek(MappedFile* file, int64_t distance, uint32_t origin, uint32_t* newPosition);
int MappedFile_Truncate(MappedFile* file, uint32_t length);
