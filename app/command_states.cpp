// The main window's command rules.
#include "app/command_states.h"

MainCommandStates CommandStatesFor(const MainWindowFacts& facts)
{
    const bool checkedKey = facts.key == ShownKey::Checked;
    // The card commands exist only with a template; a salvaged key is unverified, so neither a
    // card nor a floppy copy is made of it.
    const bool card = facts.cardTemplatePresent;
    const bool copyable = card && checkedKey && !facts.keyOnFloppy;

    MainCommandStates states;
    states.print = {.shown = card, .enabled = card && checkedKey};
    states.copyToFloppy = {.shown = true, .enabled = copyable};
    states.copyAfterPrint = {.shown = card, .enabled = copyable};
    states.enableEditing = {.shown = card, .enabled = true};
    states.next = {.shown = true, .enabled = facts.folderCanStep};
    states.previous = states.next;
    // Refresh reads the file again, and says why when there is nothing to read it from.
    states.refresh = {.shown = true, .enabled = true};
    states.compareEnabled = checkedKey;
    states.overviewEnabled = true;
    states.damageWarningShown = facts.key == ShownKey::Salvaged;
    return states;
}

bool UntickCopyAfterPrint(const MainWindowFacts& facts)
{
    return facts.cardTemplatePresent && facts.key == ShownKey::Checked && facts.keyOnFloppy;
}
