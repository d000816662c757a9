// The main window's commands' states: the facts gathered from the window, and every control and
// menu item set from them in one pass.
#include "app/main_dialog.h"

#include "app/floppy.h"
#include "app/resource_ids.h"
#include "present/string_table.h"

MainWindowFacts CMainDialog::Facts() const
{
    return MainWindowFacts{.key = shownKey_,
        .cardTemplatePresent = cardTemplatePresent_,
        .keyOnFloppy = shownKey_ != ShownKey::None && IsOnFloppy(view_.currentPath),
        .folderCanStep = folders_.CanStep()};
}

void CMainDialog::SetShownKey(ShownKey shown)
{
    shownKey_ = shown;
    if (UntickCopyAfterPrint(Facts()))
        CheckButton(IDC_COPY_AFTER_PRINT, 0);
    UpdateCommandStates();
}

void CMainDialog::UpdateCommandStates()
{
    const MainCommandStates states = CommandStatesFor(Facts());
    const auto apply = [this](int id, ControlState state) {
        ShowItem(id, state.shown);
        EnableItem(id, state.enabled);
    };
    apply(IDC_PRINT, states.print);
    apply(IDC_COPY_TO_FLOPPY, states.copyToFloppy);
    apply(IDC_COPY_AFTER_PRINT, states.copyAfterPrint);
    apply(IDC_ENABLE, states.enableEditing);
    apply(IDC_NEXT, states.next);
    apply(IDC_PREVIOUS, states.previous);
    apply(IDC_REFRESH, states.refresh);
    EnableSystemMenuItem(IDM_COMPARE, states.compareEnabled);
    EnableSystemMenuItem(IDM_OVERVIEW, states.overviewEnabled);

    // The warning line names the damage while a salvaged key is shown (ShowSalvagedKey writes
    // it); the grid makes room for it, a third of its height again as a gap below it.
    const bool warning = states.damageWarningShown;
    if (!warning)
        SetItemText(IDC_DAMAGE_WARNING, std::string(LoadText(IDS_DAMAGED_KEY_WARNING)));
    ShowItem(IDC_DAMAGE_WARNING, warning);
    const Rect line = ItemRect(IDC_DAMAGE_WARNING);
    layout_.SetTopInset(IDC_KEY_GRID, warning ? line.Height() + line.Height() / 3 : 0);
    layout_.Apply(*this);
}
