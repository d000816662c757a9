// The archive audit: every key file under some folders read as the viewer reads it, into one
// record per file in byte-wise order of path, with the files that share a serial number found.
// Files are read on worker threads; an archive database, when given, serves the records of
// unchanged files without opening them and keeps the records of the others for the next audit.
#pragma once

#include <string>
#include <vector>

#include "archive/audit_observer.h"
#include "archive/audit_records.h"
#include "archive/calendar_date.h"

class Profile;

struct AuditSettings {
    std::vector<std::string> roots;  // folders and files
    bool recursive = true;
    bool allFiles = false;  // every regular file, not only ".key" and ".pdb" names
    CalendarDate today = LocalToday();
    int expiringDays = 30;  // expiring: 0 <= days left <= expiringDays
    int jobs = 0;           // reading threads; 0: one per core
    // The card template the keys are presented with, as the viewer has it (null: none). It must
    // outlive the run.
    const Profile* cardTemplate = nullptr;
    std::string databasePath;  // empty: no database
};

struct AuditResult {
    AuditRecords records;  // byte-wise path order, sameSerial filled
    bool stopped = false;              // the observer asked to stop; records holds what was read
    std::string error;    // the database could not be used (the records are complete regardless)
    std::string warning;  // the database was damaged or out of date and has been made anew
    size_t foldersSkipped = 0;
    size_t filesOpened = 0;  // regular files read now, not served by the database
};

// The threads an audit uses for jobs asked (AuditSettings::jobs): one per core for 0.
int AuditJobCount(int asked);

// The run, on the calling thread (reading threads inside). observer may be null.
AuditResult RunAudit(const AuditSettings& settings, AuditObserver* observer = nullptr);

// Fills each record's sameSerial: the other records' paths with the same non-empty serial, in
// path order. records must be in path order.
void LinkSameSerials(AuditRecords& records);
