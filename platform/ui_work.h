// Work of the user interface that runs to its end undisturbed by requests from outside the
// program: a command of a window, a message box, a modal dialog. Such work may run a nested event
// loop — a box waiting for the user, a status box painting itself — and a request served from
// that loop (a second start's key) would change what the interrupted work goes on with: the card
// of one key printed under another's name. Requests from outside therefore wait until no work
// runs, and are then served one after another in the order in which they came.
//
// User-interface thread only.
#pragma once

#include <functional>

// Marks work for as long as the object lives; scopes nest.
class UiWorkScope {
public:
    UiWorkScope();
    ~UiWorkScope();
    UiWorkScope(const UiWorkScope&) = delete;
    UiWorkScope& operator=(const UiWorkScope&) = delete;
};

// Whether any work runs now.
bool UiWorkRunning();

// Runs action from the event loop once no work runs: at the next turn of the loop when none runs
// now, else after the outermost scope has ended. Actions run in the order in which they were
// given; one that starts work of its own holds the later ones back until that work has ended.
void AfterUiWork(std::function<void()> action);
