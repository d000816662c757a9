// EditWindow: a single-line edit control as a Window of its own (the native control is a
// QLineEdit, so input methods, the caret, selection and the edit's own clipboard keys work as on
// any desktop). It is a child of another window's client area; a derived class sees each key
// before the edit handles it, every change the user makes to the text, and the loss of the
// keyboard focus.
#pragma once

#include "platform/log_font.h"
#include "platform/window.h"

#include <string>
#include <string_view>

// Edit styles: the text's alignment.
constexpr unsigned ES_LEFT = 0x0000;
constexpr unsigned ES_CENTER = 0x0001;
constexpr unsigned ES_RIGHT = 0x0002;

class EditWindow : public Window {
public:
    EditWindow() = default;
    ~EditWindow() override;

    // Makes the native edit inside the parent's client area at `rect` (client coordinates, right
    // and bottom excluded), with a one-pixel border, scrolling horizontally as the text grows,
    // with the alignment style, font and text; it is shown. False when the parent has no window.
    bool Create(Window& parent, const Rect& rect, unsigned alignment, const LogFont& font,
        std::string_view text, int controlId);
    // Closes the window: the native edit goes away (later, if it is handling an event now).
    void DestroyWindow();

    std::string Text() const;
    void SetText(std::string_view text);
    // Selects characters start … end - 1; -1 stands for the end of the text. start == end puts
    // the caret there.
    void SetSel(int start, int end);
    // A typed character as the character message delivers it: Backspace deletes before the
    // caret (or the selection), any other printable character replaces the selection, and other
    // control characters do nothing.
    void SendChar(unsigned character);
    // The rectangle in the parent's client coordinates.
    Rect WindowRect() const;
    void MoveWindow(const Rect& rect);
    // Width and height of a single line of UTF-8 text in the edit's font.
    Size MeasureText(std::string_view text) const;
    const LogFont& Font() const { return font_; }
    // The name assistive technology reads for the edit.
    void SetAccessibleName(std::string_view name);

    // True when the key is taken here and the edit must not handle it; `ctrl` says whether Ctrl
    // was held. Called for every key pressed while the edit has the focus.
    virtual bool OnEditKey(unsigned virtualKey, bool ctrl);
    // After each change of the text by the user (typing, deleting, pasting, an input method).
    virtual void OnTextEdited();

private:
    LogFont font_;
};
