// An audit record as one line of JSON Lines: the object `clavora-info --audit --json` writes.
#pragma once

#include <string>

#include "archive/audit_record.h"

// {"path": ..., "ok": ..., ..., "same_serial": [...]} and a line feed, the keys in their fixed
// order. A refused file has null for every value its key would have given.
std::string AuditJsonLine(const AuditRecord& record);
void AppendAuditJsonLine(std::string& out, const AuditRecord& record);
