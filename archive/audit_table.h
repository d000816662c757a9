// Audit records for people: an aligned table sized for a terminal, then a summary of the archive.
#pragma once

#include <string>
#include <vector>

#include "archive/audit_records.h"

// Columns in display cells: Chinese characters (East Asian wide and fullwidth) take two.
size_t DisplayWidth(const std::string& utf8);

// The table, then the summary. width is the terminal's width in cells; 0 fits nothing (the
// texts are not cut). When cutting, paths keep their end (the file name) and the other texts
// their beginning, marked with "…".
std::string AuditTable(const AuditRecords& records, int expiringDays, size_t width);

// The summary lines: files, read, refused, expired, expiring within the window, and the serial
// numbers found in more than one file.
std::string AuditSummary(const AuditRecords& records, int expiringDays);
