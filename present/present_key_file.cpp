// The one operation that presents a key file, and the dispatch by container kind.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "present/key_grid.h"
#include "present/key_view.h"
#include "present/string_table.h"

namespace {

// Why nothing can be read as a file at path; the empty text when a file is there.
std::string MissingFileReason(const std::string& path)
{
    // The struct is zero-initialised so its fields are defined even when stat fails.
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return std::strerror(errno);
    // A directory passes stat, so it is reported with EISDIR's text instead.
    if (S_ISDIR(info.st_mode))
        return std::strerror(EISDIR);
    return {};
}

std::string NotAKeyMessage(const std::string& path)
{
    std::string message(LoadText(IDS_NOT_A_KEY_FILE));
    // Only the first "%s" is replaced; a text without one is returned unchanged.
    size_t slot = message.find("%s");
    if (slot != std::string::npos)
        message.replace(slot, 2, path);
    return message;
}

}  // namespace

void ClearKeyView(KeyView& view)
{
    ClearRowValues(view.grid);
    view.products.clear();
    view.limits.clear();
    view.licenceInfo.clear();
    view.supportInfo.clear();
}

void FillKeyView(KeyView& view, const LoadedKey& key, const PresentContext& context)
{
    // Palm is tried first, then Znkf, then the tree. A key that yields none of them leaves the
    // view as ClearKeyView left it.
    if (const PalmKeyRecord* palm = key.Palm())
        FillFromPalm(view, key.kind, *palm);
    else if (const ZnkfKeyRecord* znkf = key.Znkf())
        FillFromZnkf(view, *znkf);
    else if (TreeNode* tree = key.Tree())
        FillFromTree(view, tree, context);
}

PresentResult PresentKeyFile(KeyView& view, const std::string& path, const PresentContext& context)
{
    PresentResult result;
    result.reason = MissingFileReason(path);
    // Returning here leaves the view untouched and the status at its default, NoFile.
    if (!result.reason.empty())
        return result;

    ClearKeyView(view);
    // Refresh presents the temporary copy, and that copy must not replace the path the user
    // opened.
    if (path != context.temporaryCopy)
        view.currentPath = path;

    KeyLoadError error;
    // Only the salvage reading can fill result.damage. Whether it did decides between Salvaged and
    // Shown below.
    std::optional<LoadedKey> key = context.reading == KeyReading::Salvage
        ? SalvageKeyFile(path.c_str(), &result.damage, &error)
        : LoadKeyFile(path.c_str(), &error);
    if (!key) {
        result.status = PresentStatus::Refused;
        result.message = NotAKeyMessage(path);
        result.reason = error.reason;
        // A recognising container means the format was accepted but found damaged; only such a
        // file has a part worth salvaging.
        result.damaged = error.recognisedBy.has_value();
        return result;
    }
    FillKeyView(view, *key, context);
    result.status = result.damage ? PresentStatus::Salvaged : PresentStatus::Shown;
    result.kind = key->kind;
    if (result.damage)
        result.reason = result.damage->reason;
    return result;
}
