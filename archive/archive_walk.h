// Finding the files of a key archive: folders walked (recursively or not), files taken by their
// name (".key" and ".pdb", whatever the case) or all of them. Links to files are followed; links
// to folders are not, and a folder met twice (a bind mount) is walked once, so a walk always ends.
// Nothing is opened but folders: a file's kind and identity come from its directory entry and
// stat.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/audit_record.h"

class AuditObserver;
class ListingsAhead;

struct FoundFile {
    std::string path;       // as found under the PATH given
    bool regular = false;   // a regular file (through a link, perhaps); nothing else is opened
    FileIdentity identity;  // when regular and WalkSettings::identities
};

struct WalkSettings {
    bool recursive = true;
    bool allFiles = false;  // every regular file, not only key file names
    // Each file's identity, from stat. Without it a directory entry that says "regular file"
    // is taken as it is, with no system call of its own.
    bool identities = true;
    // A thread of its own lists folders ahead of the walk (listings_ahead.h).
    bool listAhead = false;
};

// "a.key", "B.PDB", "c.Key": the names taken without allFiles.
bool HasKeyFileName(const std::string& name);

class ArchiveWalk {
public:
    // With listAhead, the helper starts listing the roots at once.
    ArchiveWalk(std::vector<std::string> roots, const WalkSettings& settings);
    ~ArchiveWalk();
    ArchiveWalk(const ArchiveWalk&) = delete;
    ArchiveWalk& operator=(const ArchiveWalk&) = delete;

    // Hands each file under the roots to take as soon as its folder's listing shows it, so that
    // reading can begin before the walk ends. Under each root, files come in byte-wise order of
    // path; a file under two roots comes twice. A root that is not a folder is taken whatever its
    // name (a root that does not exist, or is a FIFO, comes as a file that is not regular, so that
    // its refusal is reported). The observer (may be null) hears of the files found and the
    // folders skipped; when it asks to stop, the walk ends. Everything happens on the calling
    // thread.
    void Run(const std::function<void(FoundFile)>& take, AuditObserver* observer);

private:
    const std::vector<std::string> roots_;
    const WalkSettings settings_;
    std::unique_ptr<ListingsAhead> ahead_;
};
