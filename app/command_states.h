// Which of the main window's commands are available, decided in one place: the facts the window
// is in (what kind of key it shows, whether a card template was found, whether the key lies in
// the floppy folder, whether the folder list can step) map to the shown and enabled state of
// every button, check box and menu item. The mapping is a pure function, so each rule can be
// read and tested without a window; CMainDialog::UpdateCommandStates applies it.
#pragma once

// What the main window shows: nothing (at start, or after a refused file), a key that was read
// and verified, or the readable part of a damaged key, unverified.
enum class ShownKey { None, Checked, Salvaged };

struct MainWindowFacts {
    ShownKey key = ShownKey::None;
    bool cardTemplatePresent = false;
    bool keyOnFloppy = false;    // the shown path lies inside the floppy folder
    bool folderCanStep = false;  // the folder list holds more than the shown file
};

struct ControlState {
    bool shown = true;
    bool enabled = true;

    bool operator==(const ControlState&) const = default;
};

struct MainCommandStates {
    ControlState print;
    ControlState copyToFloppy;
    ControlState copyAfterPrint;
    ControlState enableEditing;  // the check box that opens the customer rows
    ControlState next;
    ControlState previous;
    ControlState refresh;
    bool compareEnabled = false;   // the window menu's compare item; Ctrl+D asks the same
    bool overviewEnabled = false;  // the window menu's folder overview item
    bool damageWarningShown = false;

    bool operator==(const MainCommandStates&) const = default;
};

MainCommandStates CommandStatesFor(const MainWindowFacts& facts);

// Whether showing a key in these facts unticks "copy after print": a key that is on the floppy
// already is not copied onto it again. This changes the user's choice, so the window does it as
// a step of its own when a key comes on screen, not on every state update.
bool UntickCopyAfterPrint(const MainWindowFacts& facts);
