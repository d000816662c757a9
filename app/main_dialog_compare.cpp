// The main window's side of comparing keys: handing the key on screen and another to the compare
// window.
#include "app/compare_dialog.h"
#include "app/main_dialog.h"
#include "app/resource_ids.h"
#include "platform/message_box.h"
#include "present/card_template.h"
#include "present/string_table.h"

void CMainDialog::OnCompare()
{
    if (!KeyOnScreen())
        return;
    if (std::optional<std::string> chosen = AskForKeyFile(false))
        CompareWith(*chosen);
}

void CMainDialog::CompareWith(const std::string& path)
{
    if (!KeyOnScreen())
        return;
    // Both sides under the card template this window reads keys with, so that the rows pair up
    // with what the main grid shows.
    const std::optional<Profile> cardTemplate =
        cardTemplatePresent_ ? LoadCardTemplate(cardTemplatePath_) : std::nullopt;
    const Profile* readWith = cardTemplate ? &*cardTemplate : nullptr;
    const KeySide onScreen = ReadKeySide(view_.currentPath, readWith);
    const KeySide other = ReadKeySide(path, readWith);
    for (const KeySide* side : {&onScreen, &other}) {
        if (side->Shown())
            continue;
        // A file gone since it was named reads as a file no container accepts, with the
        // system's reason behind the details button.
        std::string message(LoadText(IDS_NOT_A_KEY_FILE));
        if (size_t slot = message.find("%s"); slot != std::string::npos)
            message.replace(slot, 2, side->path);
        ShowMessageBox(this, side->result.message.empty() ? message : side->result.message,
            LoadText(IDS_APP_TITLE), MB_OK | MB_ICONWARNING, side->result.reason);
        return;
    }
    if (!compare_)
        compare_ = std::make_unique<CCompareDialog>(this);
    compare_->ShowComparison(onScreen, other);
}
