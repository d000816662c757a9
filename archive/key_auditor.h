// Reading one file of an archive into its audit record, as the viewer reads it: the same
// containers, the same presentation of the values (card template included), read only — no
// temporary copy. The file's bytes are hashed as they are read; special files are never opened.
#pragma once

#include "archive/archive_walk.h"
#include "archive/audit_record.h"
#include "present/key_view.h"

class Profile;

class KeyAuditor {
public:
    // Builds the key grid, on the calling thread (the grid asks the platform for its colours and
    // font); Read may then run on any one thread at a time. cardTemplate may be null and must
    // outlive the auditor.
    explicit KeyAuditor(const Profile* cardTemplate);
    KeyAuditor(const KeyAuditor&) = delete;
    KeyAuditor& operator=(const KeyAuditor&) = delete;

    // False when the grid could not be built (out of memory).
    bool IsReady() const { return ready_; }

    // The record of the file, without state, days left and same serial (which depend on the day of
    // the audit and on the other files).
    AuditRecord Read(const FoundFile& file);

private:
    KeyView view_;
    PresentContext context_;
    bool ready_ = false;
};
