// EditWindow over a QLineEdit: keys pass the window before the edit, so that Tab, Enter, Esc and
// the navigation keys reach it even inside a dialog that would take them otherwise.
#include "platform/edit_window.h"

#include "platform/window_widget.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

namespace {

// The keys the window sees before the edit: those that end editing or move within it.
unsigned ClaimableKeyOf(int key)
{
    const unsigned virtualKey = VirtualKeyOf(key);
    switch (virtualKey) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_BACK:
    case VK_DELETE:
        return virtualKey;
    default:
        return virtualKey >= VK_PRIOR && virtualKey <= VK_DOWN ? virtualKey : 0;
    }
}

class LineEdit : public QLineEdit {
public:
    LineEdit(EditWindow& window, QWidget* parent) : QLineEdit(parent), window_(&window)
    {
        connect(this, &QLineEdit::textEdited, this, [this] {
            if (window_)
                window_->OnTextEdited();
        });
    }
    void Forget() { window_ = nullptr; }

protected:
    bool event(QEvent* event) override
    {
        // The edit wants every key (DLGC_WANTALLKEYS): no dialog default button, no focus
        // chain on Tab, and no accelerator or mnemonic (Alt+key) fires while it is open.
        if (event->type() == QEvent::ShortcutOverride) {
            auto& key = static_cast<QKeyEvent&>(*event);
            if (ClaimableKeyOf(key.key()) || (key.modifiers() & Qt::AltModifier)) {
                event->accept();
                return true;
            }
        }
        if (event->type() == QEvent::KeyPress && window_) {
            auto& key = static_cast<QKeyEvent&>(*event);
            const unsigned virtualKey = ClaimableKeyOf(key.key());
            if (virtualKey &&
                window_->OnEditKey(virtualKey, key.modifiers() & Qt::ControlModifier)) {
                event->accept();
                return true;
            }
            if (key.modifiers() & Qt::AltModifier) {
                event->accept();
                return true;
            }
        }
        return QLineEdit::event(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        // The edit's own context menu belongs to the editing.
        if (window_ && event->reason() != Qt::PopupFocusReason)
            window_->OnKillFocus();
    }

private:
    EditWindow* window_;
};

LineEdit* EditOf(const EditWindow& window) { return static_cast<LineEdit*>(window.Widget()); }

}  // namespace

EditWindow::~EditWindow() { DestroyWindow(); }

bool EditWindow::Create(Window& parent, const Rect& rect, unsigned alignment, const LogFont& font,
    std::string_view text, int controlId)
{
    QWidget* client = parent.ClientWidget();
    if (!client)
        return false;
    DestroyWindow();
    SetParent(&parent);
    SetControlId(controlId);
    font_ = font;
    auto* edit = new LineEdit(*this, client);
    edit->setFont(MakeQFont(font));
    edit->setAlignment((alignment & ES_RIGHT) ? Qt::AlignRight
            : (alignment & ES_CENTER)         ? Qt::AlignHCenter
                                              : Qt::AlignLeft);
    // WS_BORDER: a plain one-pixel frame, no style's padding, so the text sits where the cell's
    // text was.
    edit->setFrame(false);
    edit->setStyleSheet("QLineEdit { border: 1px solid palette(window-text); padding: 0px; }");
    edit->setText(QString::fromStdString(std::string(text)));
    AttachWidget(edit);
    MoveWindow(rect);
    edit->show();
    return true;
}

void EditWindow::DestroyWindow()
{
    LineEdit* edit = EditOf(*this);
    if (!edit)
        return;
    edit->Forget();
    DetachWidgetLater();
}

std::string EditWindow::Text() const
{
    LineEdit* edit = EditOf(*this);
    return edit ? edit->text().toStdString() : std::string();
}

void EditWindow::SetText(std::string_view text)
{
    if (LineEdit* edit = EditOf(*this))
        edit->setText(QString::fromStdString(std::string(text)));
}

void EditWindow::SetSel(int start, int end)
{
    LineEdit* edit = EditOf(*this);
    if (!edit)
        return;
    const int length = int(edit->text().size());
    const int first = start < 0 ? length : std::clamp(start, 0, length);
    const int last = end < 0 ? length : std::clamp(end, 0, length);
    if (first == last)
        edit->setCursorPosition(first);
    else
        edit->setSelection(first, last - first);
}

void EditWindow::SendChar(unsigned character)
{
    LineEdit* edit = EditOf(*this);
    // Control characters other than Backspace insert nothing into an edit.
    if (!edit || (character < 0x20 && character != VK_BACK) || character == 0x7F)
        return;
    if (character == VK_BACK) {
        edit->backspace();
    } else {
        const char32_t code = char32_t(character);
        edit->insert(QString::fromUcs4(&code, 1));
    }
    OnTextEdited();
}

Rect EditWindow::WindowRect() const
{
    LineEdit* edit = EditOf(*this);
    if (!edit)
        return Rect{};
    const QRect geometry = edit->geometry();
    return Rect{geometry.left(), geometry.top(), geometry.left() + geometry.width(),
        geometry.top() + geometry.height()};
}

void EditWindow::MoveWindow(const Rect& rect)
{
    if (LineEdit* edit = EditOf(*this))
        edit->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
}

Size EditWindow::MeasureText(std::string_view text) const
{
    LineEdit* edit = EditOf(*this);
    const QFontMetrics metrics(edit ? edit->font() : MakeQFont(font_));
    return Size{
        metrics.horizontalAdvance(QString::fromStdString(std::string(text))), metrics.height()};
}

void EditWindow::SetAccessibleName(std::string_view name)
{
    if (LineEdit* edit = EditOf(*this))
        edit->setAccessibleName(QString::fromStdString(std::string(name)));
}

bool EditWindow::OnEditKey(unsigned, bool) { return false; }
void EditWindow::OnTextEdited() { }
