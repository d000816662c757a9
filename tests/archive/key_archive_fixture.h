// A small key archive on disk, made fresh for each test that needs it: nested folders, upper- and
// lower-case extensions, every container, a damaged key, two files with one serial, a FIFO, a
// link loop, a link to a key and a dangling link, and keys expired, expiring, valid and without
// expiry relative to TODAY. EXPECTED says what the audit must make of each file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive/calendar_date.h"
#include "support/key_archive.h"

// The audit's fixed day.
inline constexpr CalendarDate ARCHIVE_TODAY{2025, 6, 1};

struct ExpectedRecord {
    const char* path;  // under the archive's root
    const char* kind;  // nullptr: refused
    const char* state;
    std::optional<int> daysLeft;
    std::optional<uint32_t> serial;
    std::vector<const char*> sameSerial;  // under the root
};

// Every record of an audit of the whole archive, in path order.
const std::vector<ExpectedRecord>& ExpectedArchive();

class KeyArchive {
public:
    KeyArchive();  // writes the archive into a new temporary folder
    ~KeyArchive();
    KeyArchive(const KeyArchive&) = delete;
    KeyArchive& operator=(const KeyArchive&) = delete;

    // The archive's root folder, without a trailing slash.
    const std::string& Root() const { return root_; }
    std::string PathOf(const std::string& relative) const { return root_ + "/" + relative; }
    // A folder beside the root for databases and outputs, outside the walk.
    std::string Scratch(const std::string& name) const { return base_ + "/" + name; }
    // Writes a key file at relative under the root.
    void Write(const std::string& relative, const ArchiveKey& key) const;

private:
    std::string base_;
    std::string root_;
};
