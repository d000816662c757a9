// Writing the lines of many records (JSON Lines, CSV rows) made on several threads: for an
// archive of 100,000 keys served by an up-to-date database, making the text took a fifth of
// the run on one thread.
#pragma once

#include <cstdio>
#include <string>

#include "archive/audit_records.h"

struct AuditLineWriting {
    // Appends one record's line, its line end included.
    void (*appendLine)(std::string& out, const AuditRecord& record);
    int threads = 1;
    // What one thread makes at a time: its text, about half a megabyte, stays in the processor's
    // cache until it is written (four times as many records took twice as long).
    size_t recordsPerStretch = 1024;
};

// The lines of records, in their order, to out. The threads make consecutive stretches of
// records; the calling thread makes some of them and writes all of them in turn.
void WriteAuditLines(const AuditRecords& records, const AuditLineWriting& writing, std::FILE* out);
