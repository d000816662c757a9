// The main window's command rules without a window: each state the window can be in, and the
// buttons and menu items it leaves available.
#include "app/command_states.h"

#include <gtest/gtest.h>

#include <ostream>

// googletest prints a ControlState with this when an EXPECT_EQ on two states fails, so the message
// reads like "shown, disabled" rather than raw bytes.
void PrintTo(const ControlState& state, std::ostream* out)
{
    *out << (state.shown ? "shown" : "hidden") << (state.enabled ? ", enabled" : ", disabled");
}

namespace {

// The three states most controls take in the table below; kOff stays visible but greyed, while
// kHidden is both hidden and disabled.
constexpr ControlState kOn{.shown = true, .enabled = true};
constexpr ControlState kOff{.shown = true, .enabled = false};
constexpr ControlState kHidden{.shown = false, .enabled = false};
// The enable box without a template: hidden, yet nothing disables it.
constexpr ControlState kHiddenEnabled{.shown = false, .enabled = true};

// One row of the table: the facts handed to CommandStatesFor, the states it must return, and, kept
// apart from those states, the expected answer of UntickCopyAfterPrint for the same facts.
struct StatesCase {
    const char* name;
    MainWindowFacts facts;
    MainCommandStates expected;
    bool untick;  // "copy after print" is unticked when the key comes on screen
};

TEST(CommandStates, FollowTheKeyTheTemplateTheFloppyAndTheFolder)
{
    using enum ShownKey;
    // Neighbouring rows differ in a single fact. For example, a checked key with keyOnFloppy turns
    // copyToFloppy and copyAfterPrint off and expects untick true. A salvaged key on the same
    // floppy expects print off, the damage warning shown and untick false. With key None and
    // folderCanStep true, Next and Previous stay on, so the user can step past a refused file.
    const StatesCase cases[] = {
        {"nothing shown", {.key = None, .cardTemplatePresent = true},
            {.print = kOff, .copyToFloppy = kOff, .copyAfterPrint = kOff, .enableEditing = kOn,
                .next = kOff, .previous = kOff, .refresh = kOn, .compareEnabled = false,
                .overviewEnabled = true, .damageWarningShown = false},
            false},
        {"a key in a folder of several",
            {.key = Checked, .cardTemplatePresent = true, .folderCanStep = true},
            {.print = kOn, .copyToFloppy = kOn, .copyAfterPrint = kOn, .enableEditing = kOn,
                .next = kOn, .previous = kOn, .refresh = kOn, .compareEnabled = true,
                .overviewEnabled = true, .damageWarningShown = false},
            false},
        {"a key from the floppy",
            {.key = Checked, .cardTemplatePresent = true, .keyOnFloppy = true},
            {.print = kOn, .copyToFloppy = kOff, .copyAfterPrint = kOff, .enableEditing = kOn,
                .next = kOff, .previous = kOff, .refresh = kOn, .compareEnabled = true,
                .overviewEnabled = true, .damageWarningShown = false},
            true},
        {"a salvaged key, even on the floppy",
            {.key = Salvaged, .cardTemplatePresent = true, .keyOnFloppy = true,
                .folderCanStep = true},
            {.print = kOff, .copyToFloppy = kOff, .copyAfterPrint = kOff, .enableEditing = kOn,
                .next = kOn, .previous = kOn, .refresh = kOn, .compareEnabled = false,
                .overviewEnabled = true, .damageWarningShown = true},
            false},
        {"a floppy key without a card template",
            {.key = Checked, .cardTemplatePresent = false, .keyOnFloppy = true},
            {.print = kHidden, .copyToFloppy = kOff, .copyAfterPrint = kHidden,
                .enableEditing = kHiddenEnabled, .next = kOff, .previous = kOff, .refresh = kOn,
                .compareEnabled = true, .overviewEnabled = true, .damageWarningShown = false},
            false},
        {"a key without a card template",
            {.key = Checked, .cardTemplatePresent = false},
            {.print = kHidden, .copyToFloppy = kOff, .copyAfterPrint = kHidden,
                .enableEditing = kHiddenEnabled, .next = kOff, .previous = kOff, .refresh = kOn,
                .compareEnabled = true, .overviewEnabled = true, .damageWarningShown = false},
            false},
        {"a refused file after a key in a folder of several",
            {.key = None, .cardTemplatePresent = true, .keyOnFloppy = true, .folderCanStep = true},
            {.print = kOff, .copyToFloppy = kOff, .copyAfterPrint = kOff, .enableEditing = kOn,
                .next = kOn, .previous = kOn, .refresh = kOn, .compareEnabled = false,
                .overviewEnabled = true, .damageWarningShown = false},
            false},
    };
    // SCOPED_TRACE adds the case's name to every failure inside this pass, so a failing field can
    // be traced to its row.
    for (const StatesCase& state : cases) {
        SCOPED_TRACE(state.name);
        const MainCommandStates states = CommandStatesFor(state.facts);
        const MainCommandStates& want = state.expected;
        // Comparing field by field makes a failure point at the one control that differs.
        EXPECT_EQ(states.print, want.print);
        EXPECT_EQ(states.copyToFloppy, want.copyToFloppy);
        EXPECT_EQ(states.copyAfterPrint, want.copyAfterPrint);
        EXPECT_EQ(states.enableEditing, want.enableEditing);
        EXPECT_EQ(states.next, want.next);
        EXPECT_EQ(states.previous, want.previous);
        EXPECT_EQ(states.refresh, want.refresh);
        EXPECT_EQ(states.compareEnabled, want.compareEnabled);
        EXPECT_EQ(states.overviewEnabled, want.overviewEnabled);
        EXPECT_EQ(states.damageWarningShown, want.damageWarningShown);
        // Only "a key from the floppy" expects true here. Every other row, including the salvaged
        // key on the floppy, expects false.
        EXPECT_EQ(UntickCopyAfterPrint(state.facts), state.untick);
    }
}

}  // namespace
