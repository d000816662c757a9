// TipWindow: a small borderless pop-up that shows a text over another window — the title tip of
// a cell whose text is cut off. It never becomes the active window, never takes the keyboard
// focus, and lets every click and move through to the window beneath it, so the window it covers
// keeps working as if the tip were not there. It paints through OnPaint inside a one-pixel
// border, and hides itself when the pointer leaves the window it was shown over and at any key or
// button press in the program.
#pragma once

#include "platform/window.h"

class TipWindow : public Window {
public:
    TipWindow() = default;
    ~TipWindow() override;

    // Makes the native pop-up (hidden) for tips shown over `over`. False when `over` has no window.
    bool Create(Window& over);
    void DestroyWindow();
    // Shows the tip at `screenRect` (its outer edge, border included) without activating it.
    void ShowAt(const Rect& screenRect);
    void Hide();
    bool IsVisible() const;
    // Whether any window or control of the program has the keyboard focus: a tip shows only
    // then, whatever control it is.
    static bool ProgramHasFocus();
    // The window the tip belongs to.
    Window* Over() const { return over_; }

private:
    Window* over_ = nullptr;
};
