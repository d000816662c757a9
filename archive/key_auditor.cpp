// One file read for the audit. The hash comes from a read of its own before the key readers run:
// the readers go through the process-wide file layer, which cannot be handed bytes already read.
#include "archive/key_auditor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "archive/key_dates.h"
#include "archive/sha256.h"
#include "platform/profile.h"
#include "present/card_template.h"
#include "present/key_grid.h"
#include "present/key_rows.h"

namespace {

// The hash and the identity of the regular file at path, or why it could not be read.
struct HashedFile {
    std::string sha256;
    FileIdentity identity;
    std::string failure;
};

HashedFile HashFile(const std::string& path)
{
    HashedFile hashed;
    // O_NONBLOCK: should a FIFO have taken the file's place since the walk, the open must not wait
    // for a writer; the fstat below then turns it away unread.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        hashed.failure = std::string("the file cannot be opened: ") + std::strerror(errno);
        return hashed;
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        hashed.failure = "the path is no longer a regular file";
        ::close(fd);
        return hashed;
    }
    hashed.identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
        static_cast<uint64_t>(info.st_size),
        static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    Sha256 sha;
    char buffer[16384];
    // Up to the size fstat gave, so that a key file takes one read, not a second one to find the
    // end: an archive is mostly files of a few hundred bytes, and system calls are its cost.
    for (uint64_t left = hashed.identity.size; left > 0;) {
        const ssize_t got = ::read(fd, buffer, std::min<uint64_t>(sizeof buffer, left));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            hashed.failure = std::string("the file cannot be read: ") + std::strerror(errno);
            ::close(fd);
            return hashed;
        }
        if (got == 0)
            break;  // shorter than it was: what is there is what the readers will see
        sha.Update(buffer, static_cast<size_t>(got));
        left -= static_cast<uint64_t>(got);
    }
    ::close(fd);
    hashed.sha256 = sha.HexDigest();
    return hashed;
}

std::optional<long long> WholeNumber(const std::string& text)
{
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Why the key readers refused the file, as the inspector's --explain puts it: the container that
// found the damage, or what every container said.
std::string RefusalReason(const KeyLoadError& error)
{
    if (error.recognisedBy)
        return std::string(KeyContainerName(*error.recognisedBy)) + " damaged: " + error.reason;
    return error.reason;
}

}  // namespace

KeyAuditor::KeyAuditor(const Profile* cardTemplate)
{
    view_.cardTemplatePresent = cardTemplate != nullptr;
    ready_ = SetUpKeyGrid(
        view_.grid, view_.cardTemplatePresent, cardTemplate ? RememberSeller(*cardTemplate) : 0);
    context_.cardTemplate = cardTemplate;
}

AuditRecord KeyAuditor::Read(const FoundFile& file)
{
    AuditRecord record;
    record.path = file.path;
    record.identity = file.identity;
    if (file.regular) {
        HashedFile hashed = HashFile(file.path);
        if (!hashed.failure.empty()) {
            record.reason = std::move(hashed.failure);
            return record;
        }
        record.sha256 = std::move(hashed.sha256);
        record.identity = hashed.identity;
        record.size = hashed.identity.size;
    }
    // A path that is not a regular file goes to the key reader too, which refuses it before any
    // open and says what it is ("a FIFO", "cannot be examined: no such file").
    KeyLoadError error;
    std::optional<LoadedKey> key = LoadKeyFile(file.path.c_str(), &error);
    if (!key) {
        record.reason = RefusalReason(error);
        return record;
    }

    ClearKeyView(view_);
    view_.currentPath = file.path;
    FillKeyView(view_, *key, context_);
    const CGridCtrl& grid = view_.grid;
    record.ok = true;
    record.kind = KeyContainerName(key->kind);
    record.serial = GetRowValue(grid, ROW_SERIAL);
    record.keyType = GetRowValue(grid, ROW_TYPE);
    record.licenceType = GetRowValue(grid, ROW_LICENCE_TYPE);
    const KeyDates dates = ReadKeyDates(*key);
    record.created = dates.created;
    record.expires = dates.expires;
    record.licences = WholeNumber(GetRowValue(grid, ROW_LICENCE_COUNT));
    record.application = GetRowValue(grid, ROW_APPLICATION_NAME);
    record.products.reserve(view_.products.size());
    for (const ListItem& product : view_.products)
        record.products.push_back(product[1]);
    record.company = GetRowValue(grid, ROW_COMPANY);
    record.reseller = GetRowValue(grid, ROW_RESELLER);
    return record;
}
