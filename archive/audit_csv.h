// Audit records as CSV (RFC 4180, UTF-8): the form of `clavora-info --audit --csv` and of the
// viewer's export of the rows it shows.
#pragma once

#include <string>
#include <vector>

#include "archive/audit_records.h"

// The byte order mark the CSV starts with: spreadsheet programs take a CSV without one for the
// legacy code page of the desktop and garble every Chinese text (README: "CSV and the byte order
// mark").
inline constexpr const char* CSV_BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// The byte order mark and the header row: the JSON keys, in their order.
std::string AuditCsvHeader();

// One record's row, CRLF-terminated. Arrays are joined with "; "; absent values are empty fields.
std::string AuditCsvRow(const AuditRecord& record);
void AppendAuditCsvRow(std::string& out, const AuditRecord& record);

// The whole file: header and a row per record.
std::string AuditCsv(const AuditRecords& records);
