// A key file opened for reading through the file I/O table, closed when it goes out of scope.
// Only regular files are opened: a directory, FIFO, device or socket is refused before any open
// is attempted, so that looking at one can neither block nor read an endless stream.
#pragma once

#include <cstdint>
#include <string>

// Fills the file I/O table once, unless something installed one before (a test's). Safe to call
// from several threads at once: every key read on every thread starts with it.
void InstallFileLayer();

// Empty when path names a regular file; otherwise what it is ("a directory", "no file", ...).
std::string NotARegularFile(const char* path);

class KeyFileAccess {
public:
    explicit KeyFileAccess(const char* path);
    ~KeyFileAccess();
    KeyFileAccess(const KeyFileAccess&) = delete;
    KeyFileAccess& operator=(const KeyFileAccess&) = delete;

    bool IsOpen() const { return handle_ != -1; }
    // Why the open failed: not a regular file, or the file layer's error text.
    const std::string& OpenFailure() const { return openFailure_; }
    // The same as a sentence: "the path is a directory, ...", "the file cannot be opened: ...".
    std::string WhyUnreadable() const;
    intptr_t Handle() const { return handle_; }

    // Bytes delivered, fewer than count at the end of the file or on a read failure.
    uint32_t Read(void* buffer, uint32_t count);
    bool ReadExactly(void* buffer, uint32_t count) { return Read(buffer, count) == count; }
    // Moves the position forward; fails (position unchanged) when that passes the end of the file.
    bool Skip(uint32_t count);
    // Back to the start, for the next container to read the file from there.
    bool Rewind();

    uint32_t Size() const { return size_; }
    uint32_t Position() const { return position_; }
    uint32_t Remaining() const { return position_ < size_ ? size_ - position_ : 0; }

private:
    intptr_t handle_ = -1;
    uint32_t size_ = 0;
    uint32_t position_ = 0;
    std::string openFailure_;
    bool regular_ = false;  // the path names a regular file (which may still fail to open)
};
