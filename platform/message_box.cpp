// The message box on QMessageBox.
#include "platform/message_box.h"

#include "platform/ui_work.h"
#include "platform/window.h"

#include <QApplication>
#include <QPushButton>
#include <QMessageBox>
#include <QString>

namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QMessageBox::Icon IconOf(unsigned type)
{
    // The icon occupies the bits under 0xF0.
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int RunBox(Window* owner, std::string_view text, std::string_view caption, unsigned type,
    std::string_view details, const MessageBoxChoice* choice)
{
    UiWorkScope work;
    // The box falls back to the application's active window; if there is none either, the box has
    // no parent.
    QWidget* parent = owner ? owner->Widget() : nullptr;
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(IconOf(type), Text(caption), Text(text), QMessageBox::Ok, parent);
    // QMessageBox shows its details folded away behind a button, which is what we want.
    if (!details.empty())
        box.setDetailedText(Text(details));
    // The extra button is added after OK with the accept role, and its pointer is kept to
    // recognise the click.
    QAbstractButton* chosen =
        choice ? box.addButton(Text(choice->caption), QMessageBox::AcceptRole) : nullptr;
    box.exec();
    // Only a click on the added button returns the choice's answer; OK and any other way of
    // closing the box return IDOK.
    return chosen && box.clickedButton() == chosen ? choice->answer : IDOK;
}

}  // namespace

int ShowMessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned type,
    std::string_view details)
{
    return RunBox(owner, text, caption, type, details, nullptr);
}

int ShowMessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned type,
    std::string_view details, const MessageBoxChoice& choice)
{
    return RunBox(owner, text, caption, type, details, &choice);
}
