// The fixture archive and what an audit on 2025-06-01 with a 30-day window makes of it.
#include "key_archive_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// Company text shared by Customer1.KEY and legacy/deep/er/tree.key, so two keys carry the same
// non-ASCII name.
constexpr const char* kCompany = "青石科技有限公司";

}  // namespace

// Built once on first call and returned by reference. Days are counted from ARCHIVE_TODAY,
// 2025-06-01, with a 30-day window. Customer1 expires 2025-06-11 and is expiring with 10 days
// left. legacy.key expires 2025-07-01, 30 days left, and is still expiring, while tree.key at
// 2025-07-02, 31 days left, is valid. old.Pdb at 2025-05-31 gives -1 and is expired.
const std::vector<ExpectedRecord>& ExpectedArchive()
{
    // Kept in path order. notes.txt, pipe.key and loop have no entry. link.key resolves to
    // legacy/legacy.key, so the two share serial 4 and list each other, as serial 1 pairs
    // Customer1.KEY with sent-twice.key.
    static const std::vector<ExpectedRecord> expected = {
        {"2024/Customer1.KEY", "TreeFile", "expiring", 10, 1, {"2024/sent-twice.key"}},
        {"2024/old.Pdb", "PalmRecord", "expired", -1, 2, {}},
        {"2024/sent-twice.key", "ZnkfFile", "valid", 214, 1, {"2024/Customer1.KEY"}},
        {"damaged.key", nullptr, "refused", std::nullopt, std::nullopt, {}},
        {"dangling.key", nullptr, "refused", std::nullopt, std::nullopt, {}},
        {"legacy/deep/er/tree.key", "TreeFile", "valid", 31, 5, {}},
        {"legacy/legacy.key", "LegacyFile", "expiring", 30, 4, {"link.key"}},
        {"link.key", "LegacyFile", "expiring", 30, 4, {"legacy/legacy.key"}},
        {"palm/tagged.PDB", "PalmTaggedRecord", "no_expiry", std::nullopt, 3, {}},
        {"today.key", "TreeFile", "expiring", 0, 7, {}},
    };
    return expected;
}

KeyArchive::KeyArchive()
{
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/clavora-archive-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    base_ = pattern;
    // The keys live one level below base_, so Scratch files beside the root stay outside the walk.
    root_ = base_ + "/archive";
    using C = ArchiveContainer;
    Write("2024/Customer1.KEY", {C::Tree, 1, ArchiveDate{2025, 6, 11}, kCompany});
    Write("2024/sent-twice.key", {C::Znkf, 1, ArchiveDate{2026, 1, 1}, "=SUM(A1), \"Ltd\""});
    Write("2024/old.Pdb", {C::Palm328, 2, ArchiveDate{2025, 5, 31}, ""});
    Write("palm/tagged.PDB", {C::Palm334, 3, std::nullopt, ""});
    Write("legacy/legacy.key", {C::Legacy, 4, ArchiveDate{2025, 7, 1}, ""});
    Write("legacy/deep/er/tree.key", {C::Tree, 5, ArchiveDate{2025, 7, 2}, kCompany});
    Write("today.key", {C::Tree, 7, ArchiveDate{2025, 6, 1}, ""});
    WriteArchiveFile(PathOf("damaged.key"), DamagedArchiveKey(6));
    WriteArchiveFile(PathOf("notes.txt"), Bytes{'n', 'o', 't', 'e', '\n'});
    // The && chain stops at the first call that fails, and any failure throws. The "loop" link
    // points back at the root itself.
    const bool made = ::mkfifo(PathOf("pipe.key").c_str(), 0600) == 0 &&
        ::symlink(".", PathOf("loop").c_str()) == 0 &&
        ::symlink("legacy/legacy.key", PathOf("link.key").c_str()) == 0 &&
        ::symlink("nowhere.key", PathOf("dangling.key").c_str()) == 0;
    if (!made)
        throw std::runtime_error("cannot make the FIFO and links of the archive");
}

KeyArchive::~KeyArchive()
{
    // The error_code overload of remove_all keeps the destructor from throwing; it also deletes
    // the scratch databases under base_.
    std::error_code ignored;
    std::filesystem::remove_all(base_, ignored);
}

void KeyArchive::Write(const std::string& relative, const ArchiveKey& key) const
{
    // Writing to a path that already holds a key replaces that file's bytes.
    WriteArchiveFile(PathOf(relative), ArchiveKeyBytes(key));
}
