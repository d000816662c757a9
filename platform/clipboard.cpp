// The clipboard through Qt: a text offered in any of the desktop's text formats reads as UTF-8.
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// QGuiApplication::clipboard needs a QGuiApplication. The cast gives null when there is no
// application or only a QCoreApplication.
QClipboard* TheClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        ? QGuiApplication::clipboard()
        : nullptr;
}

}  // namespace

DataOffer ClipboardData()
{
    QClipboard* clipboard = TheClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    // Without a text format the offer has no text at all. An empty offered text still counts as
    // text.
    if (!data || !data->hasText())
        return DataOffer{};
    // toStdString encodes as UTF-8.
    return DataOffer{data->text().toStdString()};
}

bool ClipboardOffersText()
{
    QClipboard* clipboard = TheClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText();
}

bool SetClipboardText(const std::string& utf8)
{
    QClipboard* clipboard = TheClipboard();
    if (!clipboard)
        return false;
    clipboard->setText(QString::fromStdString(utf8));
    return true;
}
