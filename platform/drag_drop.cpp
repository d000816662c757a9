// Drag and drop through Qt: a QDrag carries the text, and an event filter on the window's client
// widget turns Qt's drag events into the drop target's calls.
#include "platform/drag_drop.h"

#include "platform/window.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

namespace {

Qt::DropActions QtActions(int effects)
{
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    return actions;
}

int EffectOf(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
    case Qt::TargetMoveAction:
        return DROPEFFECT_MOVE;
    default:
        return DROPEFFECT_NONE;
    }
}

DataOffer OfferOf(const QMimeData* data)
{
    if (!data || !data->hasText())
        return DataOffer{};
    return DataOffer{data->text().toStdString()};
}

Point PointOf(const QDropEvent& event)
{
    QPoint point = event.position().toPoint();
    return Point{point.x(), point.y()};
}

// Answers a drag event with the target's effect: an effect the source does not offer is none.
void Answer(QDropEvent& event, int effect)
{
    const Qt::DropAction action = effect == DROPEFFECT_COPY ? Qt::CopyAction
        : effect == DROPEFFECT_MOVE                         ? Qt::MoveAction
                                                            : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction || !(event.possibleActions() & action)) {
        event.ignore();
        return;
    }
    event.setDropAction(action);
    event.accept();
}

class DropFilter : public QObject, public DropRegistration {
public:
    DropFilter(QWidget* client, DropTarget& target) : client_(client), target_(target)
    {
        wasAccepting_ = client->acceptDrops();
        client->setAcceptDrops(true);
        client->installEventFilter(this);
    }
    ~DropFilter() override
    {
        if (client_) {
            client_->removeEventFilter(this);
            client_->setAcceptDrops(wasAccepting_);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != client_)
            return false;
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto& drag = static_cast<QDragMoveEvent&>(*event);
            // Files are not a text drop, even though file managers offer their names as text
            // too: an enter left unaccepted goes on to the enclosing window that takes file
            // drops (the main window opens a dropped key), which then gets the drop.
            if (event->type() == QEvent::DragEnter && drag.mimeData() &&
                drag.mimeData()->hasUrls()) {
                drag.ignore();
                return true;
            }
            const DataOffer offer = OfferOf(drag.mimeData());
            const int effect = event->type() == QEvent::DragEnter
                ? target_.OnDragEnter(offer, DropKeyFlags(drag), PointOf(drag))
                : target_.OnDragOver(offer, DropKeyFlags(drag), PointOf(drag));
            // Qt sends no more moves to a widget that refused the enter; keep it asking, so
            // that a cell further on can still take the drop.
            if (event->type() == QEvent::DragEnter && effect == DROPEFFECT_NONE) {
                drag.acceptProposedAction();
                drag.setDropAction(Qt::IgnoreAction);
                return true;
            }
            Answer(drag, effect);
            return true;
        }
        case QEvent::DragLeave:
            target_.OnDragLeave();
            return true;
        case QEvent::Drop: {
            auto& drop = static_cast<QDropEvent&>(*event);
            const int effect = EffectOf(drop.dropAction());
            if (effect == DROPEFFECT_NONE ||
                !target_.OnDrop(OfferOf(drop.mimeData()), effect, PointOf(drop))) {
                drop.ignore();
                return true;
            }
            drop.setDropAction(drop.dropAction());
            drop.accept();
            return true;
        }
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> client_;
    DropTarget& target_;
    bool wasAccepting_ = false;
};

}  // namespace

unsigned DropKeyFlags(const QDropEvent& event)
{
    unsigned flags = 0;
    if (event.buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (event.buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

int DragText(Window& source, const std::string& utf8, int allowedEffects)
{
    QWidget* client = source.ClientWidget();
    if (!client)
        return DROPEFFECT_NONE;
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(utf8));
    QDrag drag(client);
    drag.setMimeData(data);  // the drag owns it
    const Qt::DropActions actions = QtActions(allowedEffects);
    return EffectOf(drag.exec(actions, actions & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction));
}

std::unique_ptr<DropRegistration> RegisterDropTarget(Window& window, DropTarget& target)
{
    QWidget* client = window.ClientWidget();
    if (!client)
        return nullptr;
    return std::make_unique<DropFilter>(client, target);
}
