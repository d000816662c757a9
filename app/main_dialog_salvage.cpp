// The main window's way to a damaged key's readable part: the refusal box offers it, and the key
// is then shown as far as it could be read, with the damage named above the grid, its values in
// grey, and neither a card nor a floppy copy made of it.
#include "app/main_dialog.h"

#include "app/resource_ids.h"
#include "platform/message_box.h"
#include "present/key_grid.h"
#include "present/string_table.h"

bool CMainDialog::ShowRefusal(const PresentResult& result)
{
    // Everyone reads the short message; the precise cause waits behind the details button for
    // whoever has to find out what is wrong with the file.
    constexpr unsigned kType = MB_OK | MB_ICONWARNING;
    if (!result.damaged) {  // no container recognised the file: nothing of it can be read
        ShowMessageBox(this, result.message, LoadText(IDS_APP_TITLE), kType, result.reason);
        return false;
    }
    const MessageBoxChoice salvage{LoadText(IDS_SHOW_READABLE_PART), IDC_SHOW_READABLE_PART};
    return ShowMessageBox(this, result.message, LoadText(IDS_APP_TITLE), kType, result.reason,
               salvage) == IDC_SHOW_READABLE_PART;
}

void CMainDialog::ShowSalvagedKey(const std::string& path)
{
    const PresentResult result = Present(path, KeyReading::Salvage);
    if (result.status == PresentStatus::NoFile)
        return;
    FillLists();
    UpdateData(false);
    if (result.status != PresentStatus::Salvaged) {
        // The file changed since it was refused: it is whole now, or not a key at all any more.
        SetShownKey(result.status == PresentStatus::Shown ? ShownKey::Checked : ShownKey::None);
        return;
    }
    GreyRowValues(view_.grid);
    SetItemText(IDC_DAMAGE_WARNING, std::string(LoadText(IDS_DAMAGED_KEY_WARNING)) + result.reason);
    SetShownKey(ShownKey::Salvaged);
}
