// The key view: everything one presented key shows — the key grid, the product and limit lists,
// the licence and support information panes, the current key path — and the one operation that
// presents a key file into it. The viewer's main window and clavora-info both use this operation;
// the window adds only the temporary copy, the exchange with its controls and its button rules.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grid/grid_ctrl.h"
#include "keyfile/key_file.h"

class Profile;

// One item of the product or limit list: its three column texts.
using ListItem = std::array<std::string, 3>;

// The columns of the two lists: title and width in pixels, all left-aligned.
struct ListColumn {
    const char* title;
    int width;
};
inline constexpr ListColumn PRODUCT_LIST_COLUMNS[3] = {{"ID", 30}, {"名称", 250}, {"功能", 160}};
inline constexpr ListColumn LIMIT_LIST_COLUMNS[3] = {{"ID", 30}, {"目标", 250}, {"许可", 160}};

struct KeyView {
    CGridCtrl grid;
    bool cardTemplatePresent = false;  // decided once, before SetUpKeyGrid
    std::vector<ListItem> products;
    std::vector<ListItem> limits;
    std::string licenceInfo;
    std::string supportInfo;
    std::string currentPath;
};

// Checked: a damaged key is refused. Salvage: a damaged key shows what could still be read of it,
// unverified (SalvageKeyFile); a file no container recognises is refused all the same.
enum class KeyReading { Checked, Salvage };

// What presenting a key file needs besides the path.
struct PresentContext {
    // The card template as read now (its "LicenseOwner" fills row 15040 for keys that name no
    // customer); null when there is none.
    const Profile* cardTemplate = nullptr;
    // The temporary copy's path: presenting the copy (Refresh) keeps the current path.
    std::string_view temporaryCopy;
    KeyReading reading = KeyReading::Checked;
};

enum class PresentStatus {
    Shown,     // the key's values fill the view
    NoFile,    // nothing at the path; the view is unchanged
    Refused,   // no container accepts the file; the view is empty, the path is the current path
    Salvaged,  // a salvage reading of a damaged file: the view holds what was read, unverified
};

struct PresentResult {
    PresentStatus status = PresentStatus::NoFile;
    std::optional<KeyContainerKind> kind;  // when shown
    std::string message;                   // when refused: string 107 with the path
    std::string reason;                    // when not shown: the precise cause
    // When refused, whether a container recognised the file (and found it damaged): only such a
    // file has a readable part to salvage.
    bool damaged = false;
    std::optional<KeyDamage> damage;  // when salvaged: where and why the file is damaged
};

// Presents the key file at path: clears the view, sets the current path, loads the key and fills
// the grid rows, lists and panes by container kind.
PresentResult PresentKeyFile(
    KeyView& view, const std::string& path, const PresentContext& context = {});

// Empties the grid's values, the lists and the panes; the current path stays.
void ClearKeyView(KeyView& view);

// Fills an already cleared view from a loaded key.
void FillKeyView(KeyView& view, const LoadedKey& key, const PresentContext& context);
void FillFromPalm(KeyView& view, KeyContainerKind kind, const PalmKeyRecord& record);
void FillFromZnkf(KeyView& view, const ZnkfKeyRecord& record);
void FillFromTree(KeyView& view, TreeNode* top, const PresentContext& context);
