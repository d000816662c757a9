// Dialog on QDialog: the window, its controls, data exchange and command routing.
#include "platform/dialog.h"

#include "platform/controls.h"
#include "platform/drag_drop.h"
#include "platform/image_resources.h"
#include "platform/list_view.h"
#include "platform/message_box.h"
#include "platform/ui_work.h"
#include "platform/window_class.h"
#include "platform/window_widget.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QTreeWidget>
#include <QUrl>

#include <optional>
#include <utility>

namespace {

// Every control widget created from the template carries its template id under this dynamic
// property name, including controls whose id is -1 and so never enter the id map.
const char* const kControlIdProperty = "controlId";

// The length is passed explicitly, so the view need not end in a null character.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// WS_CAPTION is two bits, so a style with only WS_BORDER still gets a frameless window; for the
// default template style (popup, caption, system menu, modal frame) this gives a Qt::Dialog with a
// title, system menu and close button but no minimise or maximise button, since
// CustomizeWindowHint drops the buttons Qt would add by default.
Qt::WindowFlags FlagsFor(const DialogTemplate& dialog)
{
    Qt::WindowFlags flags = (dialog.exStyle & WS_EX_APPWINDOW) ? Qt::Window : Qt::Dialog;
    if ((dialog.style & WS_CAPTION) != WS_CAPTION)
        return flags | Qt::FramelessWindowHint;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (dialog.style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (dialog.style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (dialog.style & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// Only URLs that name local files survive; null data or data without URLs yields an empty list,
// which makes the drag enter and drop handlers refuse the drag.
std::vector<std::string> LocalFiles(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

// Windows sizes a child window at once, shown or not, and its client area follows; Qt holds the
// resize of a hidden widget back until it is shown. Delivering it now makes a control's client
// rectangle right during the initialisation, before the dialog is shown.
void ResizeNow(QWidget* item)
{
    // Only a resize Qt is still holding is delivered, so a widget that already got one is not sent
    // a second; clearing the attribute stops Qt from sending it again at show.
    if (!item->testAttribute(Qt::WA_PendingResizeEvent))
        return;
    QResizeEvent resize(item->size(), QSize());
    QCoreApplication::sendEvent(item, &resize);
    item->setAttribute(Qt::WA_PendingResizeEvent, false);
}

}  // namespace

// The dialog's window: Qt's events become the dialog's handlers.
class DialogWidget : public QDialog {
public:
    DialogWidget(Dialog& dialog, QWidget* parent, Qt::WindowFlags flags)
        : QDialog(parent, flags), dialog_(dialog)
    {
    }
    // The command Enter sends when no enabled push button of this dialog has the focus; the last
    // BS_DEFPUSHBUTTON control in template order sets it, otherwise it stays IDOK.
    int defaultButton = IDOK;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QDialog::resizeEvent(event);
        // Runs after Qt's own handling, so the handler sees the new width and height.
        dialog_.OnSize(width(), height());
    }
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();  // the handler decides, and ends the dialog itself
        // The default OnClose calls OnCancel, which ends the dialog with IDCANCEL.
        dialog_.OnClose();
    }
    // Whatever else asks Qt's dialog to give up is Esc.
    void reject() override { dialog_.SendCommand(IDCANCEL); }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Any modifier except the keypad one goes to Qt's default handling, so Ctrl+Enter or
        // Shift+Esc are not turned into commands, while the keypad's Enter still is.
        if (event->modifiers() & ~Qt::KeypadModifier) {
            QDialog::keyPressEvent(event);
            return;
        }
        switch (event->key()) {
        case Qt::Key_Escape:
            dialog_.SendCommand(IDCANCEL);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A push button with the focus is the default button while it has it.
            if (auto* button = qobject_cast<QPushButton*>(focusWidget());
                button && button->isEnabled() && isAncestorOf(button)) {
                button->click();
                return;
            }
            dialog_.SendCommand(defaultButton);
            return;
        default:
            QDialog::keyPressEvent(event);
        }
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Accepting here is what lets Qt deliver the drop; a drag of no local file is refused.
        if (!LocalFiles(event->mimeData()).empty())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        std::vector<std::string> paths = LocalFiles(event->mimeData());
        if (paths.empty())
            return;
        event->acceptProposedAction();
        // The drop handler runs inside a UiWorkScope, as the other handlers this file reaches from
        // input do.
        UiWorkScope work;
        dialog_.OnDropFiles(paths, DropKeyFlags(*event));
    }

private:
    Dialog& dialog_;
};

// The widget pointer reads null once Qt deletes the widget. items, lists and customs belong to the
// current window and are emptied by DestroyWindow, which also destroys the owned ListView and
// Window objects; accelerators, acceptDrops and iconId outlive it and are reapplied when the
// window is created again.
struct Dialog::Native {
    QPointer<DialogWidget> widget;
    std::map<int, QPointer<QWidget>> items;
    std::map<int, std::unique_ptr<ListView>> lists;
    std::map<int, std::unique_ptr<Window>> customs;
    std::vector<std::pair<std::string, int>> accelerators;
    std::map<unsigned, QPointer<QAction>> menuItems;
    bool acceptDrops = false;
    int iconId = 0;
};

void DDX_Text(DataExchange& exchange, int controlId, std::string& value)
{
    // Saving from a missing control assigns an empty string, because ItemText returns one; loading
    // into a missing control does nothing.
    if (exchange.Saving())
        value = exchange.TheDialog().ItemText(controlId);
    else
        exchange.TheDialog().SetItemText(controlId, value);
}

void DDX_Control(DataExchange& exchange, int controlId, Window& control)
{
    // The early return makes repeated UpdateData calls attach the object only once; without a
    // custom control of that id, or when subclassing fails, the object stays unattached.
    if (control.Exists())
        return;
    Dialog& dialog = exchange.TheDialog();
    Window* created = dialog.CustomItem(controlId);
    if (created && control.SubclassWindow(*created)) {
        control.SetParent(&dialog);
        control.SetControlId(controlId);
    }
}

Dialog::Dialog(DialogTemplate dialogTemplate, Window* parent)
    : template_(std::move(dialogTemplate)), parentWindow_(parent),
      native_(std::make_unique<Native>())
{
    SetParent(parent);
}

Dialog::~Dialog() { DestroyWindow(); }

bool Dialog::CreateWindowAndControls()
{
    // Creating again first tears the previous window down, so DoModal and Create can be called
    // repeatedly on one object.
    DestroyWindow();
    QWidget* parentWidget = parentWindow_ ? parentWindow_->Widget() : nullptr;
    auto* widget = new DialogWidget(*this, parentWidget, FlagsFor(template_));
    native_->widget = widget;
    widget->setWindowTitle(Text(template_.caption));
    widget->setAccessibleName(Text(template_.caption));
    widget->setFont(DialogFont(template_.fontFace, template_.fontPointSize));
    // Base units come from the dialog's own font and must be measured before any template
    // rectangle is mapped to pixels below.
    baseUnits_ = MeasureBaseUnits(widget->font());

    const Rect frame =
        MapDialogRect(template_.x, template_.y, template_.cx, template_.cy, baseUnits_);
    widget->resize(frame.Width(), frame.Height());
    // Without a thick frame the user cannot resize the dialog.
    if (!(template_.style & WS_THICKFRAME))
        widget->setFixedSize(frame.Width(), frame.Height());
    // Centring uses the primary screen's available area; without DS_CENTER only a dialog with no
    // parent is moved to the template's position, and one with a parent is left where Qt places
    // it.
    if (template_.style & DS_CENTER) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            widget->move(screen->availableGeometry().center() - widget->rect().center());
    } else if (!parentWidget) {
        widget->move(frame.left, frame.top);
    }

    for (const ControlTemplate& control : template_.controls) {
        const Rect pixels = MapDialogRect(control.x, control.y, control.cx, control.cy, baseUnits_);
        QWidget* item = nullptr;
        if (control.kind == ControlKind::Custom) {
            std::unique_ptr<Window> window = CreateWindowOfClass(control.className);
            if (!window) {
                // A custom control of an unknown window class fails the whole creation, and the
                // partly built window is removed.
                DestroyWindow();
                return false;
            }
            window->SetParent(this);
            window->SetControlId(control.id);
            auto* backing = new WindowWidget(*window, widget);
            backing->setGeometry(pixels.left, pixels.top, pixels.Width(), pixels.Height());
            backing->setFrameShape(
                (control.style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
            backing->setAccessibleName(
                Text(control.accessibleName.empty() ? control.caption : control.accessibleName));
            backing->setEnabled(!(control.style & WS_DISABLED));
            if (!(control.style & WS_VISIBLE))
                backing->hide();
            item = backing;
            native_->customs[control.id] = std::move(window);
        } else {
            const int id = control.id;
            // The callback turns the control's click or change into its command id.
            item = CreateControlWidget(control, pixels, widget, [this, id] { SendCommand(id); });
            if (control.kind == ControlKind::ListView)
                native_->lists[id] = std::make_unique<ListView>(static_cast<QTreeWidget*>(item));
        }
        // A control the factory could not build is skipped and gets no id entry.
        if (!item)
            continue;
        ResizeNow(item);
        item->setProperty(kControlIdProperty, control.id);
        // Ids of -1 (static texts without an id) are not addressable.
        if (control.id != -1)
            native_->items[control.id] = item;
        if (control.kind == ControlKind::PushButton && (control.style & BS_DEFPUSHBUTTON))
            widget->defaultButton = control.id;
    }

    // The accelerator table outlives a window: each window of the dialog gets it.
    for (const auto& [keys, id] : std::exchange(native_->accelerators, {}))
        AddAccelerator(keys, id);
    widget->setAcceptDrops(native_->acceptDrops);
    if (native_->iconId)
        widget->setWindowIcon(IconResource(native_->iconId));
    AttachWidget(widget);
    return true;
}

int Dialog::DoModal()
{
    if (!CreateWindowAndControls())
        return -1;
    // The result is reset so a second run does not report the first run's result.
    result_ = 0;
    // A box of another window is that window's work until it closes; the program's main window
    // runs modally too, for the whole run, and is no work.
    std::optional<UiWorkScope> work;
    if (parentWindow_)
        work.emplace();
    // Controls are filled before exec, so the dialog shows its initial data from the first paint.
    OnInitDialog();
    native_->widget->exec();
    // The result is read from the member EndDialog set, not from exec's return value.
    const int result = result_;
    DestroyWindow();
    return result;
}

bool Dialog::Create()
{
    if (!CreateWindowAndControls())
        return false;
    result_ = 0;
    OnInitDialog();
    // The default template style has no WS_VISIBLE, so such a modeless dialog is created hidden
    // and must be shown by the caller.
    if (template_.style & WS_VISIBLE)
        native_->widget->show();
    return true;
}

void Dialog::EndDialog(int result)
{
    // The result is kept even when there is no window; done hides the window and ends a running
    // exec loop.
    result_ = result;
    if (DialogWidget* widget = native_->widget)
        widget->done(result);
}

void Dialog::DestroyWindow()
{
    if (DialogWidget* widget = native_->widget) {
        // The actions and shortcuts are the widget's children and are deleted with it, so their
        // QPointers in menuItems read null afterwards.
        DetachWidget();
        delete widget;
    }
    native_->items.clear();
    native_->lists.clear();
    native_->customs.clear();
}

void Dialog::SetMinimumClientSize(Size size)
{
    // Not remembered: without a window this does nothing, and a new window starts without the
    // minimum.
    if (DialogWidget* widget = native_->widget)
        widget->setMinimumSize(size.cx, size.cy);
}

void Dialog::UpdateWindow()
{
    // Paint events only: the work that follows must not be interrupted by whatever else is
    // waiting — input, and requests from other processes on sockets (a second start's key).
    if (native_->widget)
        QCoreApplication::processEvents(
            QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

bool Dialog::UpdateData(bool saveAndValidate)
{
    // With a window this always returns true; DoDataExchange has no way to report a failed
    // validation here.
    if (!native_->widget)
        return false;
    DataExchange exchange(*this, saveAndValidate);
    DoDataExchange(exchange);
    return true;
}

void Dialog::SendCommand(int id)
{
    UiWorkScope work;
    // A table entry overrides the defaults, so mapping IDOK replaces OnOK; an id with neither a
    // table entry nor a default does nothing.
    if (auto handler = commands_.find(id); handler != commands_.end()) {
        handler->second();
        return;
    }
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

void Dialog::AddAccelerator(std::string_view keys, int commandId)
{
    // Recorded even without a window, so CreateWindowAndControls can install it on every later
    // window.
    native_->accelerators.emplace_back(std::string(keys), commandId);
    DialogWidget* widget = native_->widget;
    if (!widget)
        return;
    auto* shortcut = new QShortcut(QKeySequence(Text(keys)), widget);
    // The shortcut fires wherever the focus is inside this dialog's window.
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, widget, [this, commandId] {
        // When no control has the command's id, the accelerator always fires.
        if (QWidget* item = Item(commandId); item && (!item->isEnabled() || item->isHidden()))
            return;
        SendCommand(commandId);
    });
}

void Dialog::AppendSystemMenuItem(unsigned id, std::string_view text)
{
    DialogWidget* widget = native_->widget;
    // Unlike accelerators, menu items are not remembered: one added before the window exists is
    // lost.
    if (!widget)
        return;
    // The window's context menu then lists the widget's actions, which is where these items
    // appear.
    widget->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* action = new QAction(Text(text), widget);
    QObject::connect(action, &QAction::triggered, widget, [this, id] {
        UiWorkScope work;
        OnSysCommand(id);
    });
    widget->addAction(action);
    native_->menuItems[id] = action;
}

void Dialog::EnableSystemMenuItem(unsigned id, bool enable)
{
    // Unknown ids and items whose window is gone are ignored.
    if (auto item = native_->menuItems.find(id); item != native_->menuItems.end() && item->second)
        item->second->setEnabled(enable);
}

bool Dialog::IsSystemMenuItemEnabled(unsigned id) const
{
    auto item = native_->menuItems.find(id);
    return item != native_->menuItems.end() && item->second && item->second->isEnabled();
}

void Dialog::DragAcceptFiles(bool accept)
{
    // Remembered so a window created later gets the same setting.
    native_->acceptDrops = accept;
    if (DialogWidget* widget = native_->widget)
        widget->setAcceptDrops(accept);
}

void Dialog::SetIcon(int iconResourceId)
{
    // Like the drop setting, the icon is kept for windows created later.
    native_->iconId = iconResourceId;
    if (DialogWidget* widget = native_->widget)
        widget->setWindowIcon(IconResource(iconResourceId));
}

void Dialog::SetCaption(std::string_view text)
{
    // Stored in the template, so a window created again keeps the new caption.
    template_.caption = std::string(text);
    if (DialogWidget* widget = native_->widget) {
        widget->setWindowTitle(Text(text));
        widget->setAccessibleName(Text(text));
    }
}

QWidget* Dialog::Item(int id) const
{
    auto item = native_->items.find(id);
    // Null for an unknown id, and for a widget Qt has already deleted.
    return item == native_->items.end() ? nullptr : item->second.data();
}

QWidget* Dialog::ItemWidget(int id) const { return Item(id); }

bool Dialog::HasItem(int id) const { return Item(id) != nullptr; }

std::string Dialog::ItemText(int id) const
{
    QWidget* item = Item(id);
    return item ? ControlText(item) : std::string();
}

void Dialog::SetItemText(int id, std::string_view text)
{
    if (QWidget* item = Item(id))
        SetControlText(item, text);
}

bool Dialog::IsItemEnabled(int id) const
{
    QWidget* item = Item(id);
    return item && item->isEnabled();
}

void Dialog::EnableItem(int id, bool enable)
{
    if (QWidget* item = Item(id))
        item->setEnabled(enable);
}

bool Dialog::IsItemVisible(int id) const
{
    QWidget* item = Item(id);
    return item && !item->isHidden();
}

void Dialog::ShowItem(int id, bool show)
{
    if (QWidget* item = Item(id))
        item->setVisible(show);
}

void Dialog::SetItemProgress(int id, int position, int range)
{
    if (QWidget* item = Item(id))
        SetControlProgress(item, position, range);
}

int Dialog::IsButtonChecked(int id) const
{
    QWidget* item = Item(id);
    return item ? ControlCheck(item) : 0;
}

void Dialog::CheckButton(int id, int state)
{
    if (QWidget* item = Item(id))
        SetControlCheck(item, state);
}

Rect Dialog::ItemRect(int id) const
{
    QWidget* item = Item(id);
    if (!item)
        return Rect{};
    const QRect geometry = item->geometry();
    // Qt's x, y, width and height become left, top and exclusive right and bottom: geometry (10,
    // 20, 100×30) gives {10, 20, 110, 50}.
    return Rect{geometry.left(), geometry.top(), geometry.left() + geometry.width(),
        geometry.top() + geometry.height()};
}

void Dialog::MoveItem(int id, const Rect& rect, bool repaint)
{
    QWidget* item = Item(id);
    if (!item)
        return;
    item->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    // Delivers the resize now even while the control is hidden, so its client rectangle follows at
    // once.
    ResizeNow(item);
    if (repaint)
        item->update();
}

ListView* Dialog::ListViewItem(int id) const
{
    auto list = native_->lists.find(id);
    return list == native_->lists.end() ? nullptr : list->second.get();
}

Window* Dialog::CustomItem(int id) const
{
    auto custom = native_->customs.find(id);
    return custom == native_->customs.end() ? nullptr : custom->second.get();
}

void Dialog::DoDataExchange(DataExchange&) { }

bool Dialog::OnInitDialog()
{
    // Loads the members into the controls; true asks the framework to set the focus.
    UpdateData(false);
    return true;
}

void Dialog::OnOK()
{
    // The members are saved from the controls before the dialog ends with IDOK.
    UpdateData(true);
    EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

void Dialog::OnClose() { OnCancel(); }

void Dialog::OnSysCommand(unsigned) { }

void Dialog::OnDropFiles(const std::vector<std::string>&, unsigned) { }

void Dialog::MapCommand(int id, std::function<void()> handler)
{
    // A later mapping of the same id replaces the earlier handler.
    commands_[id] = std::move(handler);
}
