// Control widgets by kind.
#include "platform/controls.h"

#include "platform/image_resources.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Uses the view's size, so no terminating zero is needed and embedded zeros are kept.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Windows draws icons at the desktop's icon size, 32 × 32 pixels at scale 1.
constexpr int kIconSide = 32;

// A bitmap or icon resource drawn at the screen's resolution; with SS_NOTIFY a click on it is
// the control's command.
class ImageControl : public QWidget {
public:
    ImageControl(int resourceId, bool icon, std::function<void()> click, QWidget* parent)
        : QWidget(parent), resourceId_(resourceId), icon_(icon), click_(std::move(click))
    {
        if (click_)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // An icon is always drawn 32 × 32 at the top left, while a bitmap is stretched over the
        // whole widget.
        if (icon_)
            DrawIconResource(resourceId_, painter, QRectF(0, 0, kIconSide, kIconSide));
        else
            DrawBitmapResource(resourceId_, painter, QRectF(rect()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The click counts only when the left button is released inside the control, so dragging
        // off before release cancels it.
        if (click_ && event->button() == Qt::LeftButton && rect().contains(event->pos()))
            click_();
    }

private:
    int resourceId_;
    bool icon_;
    std::function<void()> click_;
};

// Only an editable single-line edit reports changes through changed, and textChanged also fires
// when the program sets the text. A multi-line edit never calls changed.
QWidget* MakeEdit(const ControlTemplate& control, QWidget* parent, std::function<void()> changed)
{
    const bool readOnly = control.style & ES_READONLY;
    if (!(control.style & ES_MULTILINE)) {
        auto* edit = new QLineEdit(Text(control.caption), parent);
        edit->setReadOnly(readOnly);
        // A single-line edit draws its frame only with WS_BORDER.
        edit->setFrame(control.style & WS_BORDER);
        if (!readOnly)
            QObject::connect(edit, &QLineEdit::textChanged, edit, [changed] { changed(); });
        return edit;
    }
    auto* edit = new QPlainTextEdit(Text(control.caption), parent);
    edit->setReadOnly(readOnly);
    if (readOnly)  // read-only text can still be selected and copied, with the keyboard too
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A multi-line edit wraps its lines unless it scrolls horizontally.
    edit->setLineWrapMode((control.style & (ES_AUTOHSCROLL | WS_HSCROLL))
            ? QPlainTextEdit::NoWrap
            : QPlainTextEdit::WidgetWidth);
    if (!(control.style & WS_BORDER))
        edit->setFrameShape(QFrame::NoFrame);
    return edit;
}

// SS_CENTER wins over SS_RIGHT. The text is plain so a caption containing markup is shown as
// written, and it always wraps.
QWidget* MakeStatic(const ControlTemplate& control, QWidget* parent)
{
    auto* label = new QLabel(Text(control.caption), parent);
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (control.style & SS_CENTER)
        horizontal = Qt::AlignHCenter;
    else if (control.style & SS_RIGHT)
        horizontal = Qt::AlignRight;
    label->setAlignment(
        horizontal | ((control.style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The list starts with no columns, and the caller adds them. Selection is one item at a time.
QWidget* MakeListView(QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(0);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectItems);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    return list;
}

// How command is used depends on the kind: buttons and check boxes call it on click, edits on text
// change, and image statics only with SS_NOTIFY. Custom and any other kind give null, and
// CreateControlWidget then returns null too.
QWidget* MakeWidget(const ControlTemplate& control, QWidget* parent, std::function<void()> command)
{
    switch (control.kind) {
    case ControlKind::Edit:
        return MakeEdit(control, parent, std::move(command));
    case ControlKind::PushButton: {
        auto* button = new QPushButton(Text(control.caption), parent);
        button->setAutoDefault(false);  // the dialog decides what Enter does
        QObject::connect(button, &QPushButton::clicked, button, [command] { command(); });
        return button;
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(Text(control.caption), parent);
        QObject::connect(box, &QCheckBox::clicked, box, [command] { command(); });
        return box;
    }
    case ControlKind::Static:
        return MakeStatic(control, parent);
    case ControlKind::EtchedLine: {
        auto* line = new QFrame(parent);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    case ControlKind::Bitmap:
    case ControlKind::Icon:
        return new ImageControl(control.resourceId, control.kind == ControlKind::Icon,
            (control.style & SS_NOTIFY) ? command : nullptr, parent);
    case ControlKind::ListView:
        return MakeListView(parent);
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        // A 0 to 0 range shows a busy bar until SetControlProgress sets the real range.
        bar->setRange(0, 0);  // busy until the first position says how far
        return bar;
    }
    case ControlKind::Custom:
        break;
    }
    return nullptr;
}

// An image static takes the size of its image, as Windows sizes it.
QRect ControlGeometry(const ControlTemplate& control, const Rect& pixels)
{
    // Rect's right and bottom lie just outside, so Width and Height are plain differences. An
    // image control keeps its position and only its size changes.
    QRect geometry(pixels.left, pixels.top, pixels.Width(), pixels.Height());
    if (control.kind == ControlKind::Bitmap && !(control.style & SS_REALSIZECONTROL)) {
        const Size size = BitmapResourceSize(control.resourceId);
        geometry.setSize(QSize(size.cx, size.cy));
    } else if (control.kind == ControlKind::Icon) {
        geometry.setSize(QSize(kIconSide, kIconSide));
    }
    return geometry;
}

}  // namespace

QWidget* CreateControlWidget(const ControlTemplate& control, const Rect& pixels, QWidget* parent,
    std::function<void()> command)
{
    QWidget* widget = MakeWidget(control, parent, std::move(command));
    if (!widget)
        return nullptr;
    widget->setGeometry(ControlGeometry(control, pixels));
    // Without an accessible name of its own, a control is named by its caption.
    widget->setAccessibleName(
        Text(control.accessibleName.empty() ? control.caption : control.accessibleName));
    // Edits, buttons, check boxes and list views always take the focus by click and Tab; other
    // kinds only with WS_TABSTOP.
    widget->setFocusPolicy((control.style & WS_TABSTOP) || control.kind == ControlKind::Edit ||
                control.kind == ControlKind::PushButton || control.kind == ControlKind::CheckBox ||
                control.kind == ControlKind::ListView
            ? Qt::StrongFocus
            : Qt::NoFocus);
    widget->setEnabled(!(control.style & WS_DISABLED));
    // Controls without WS_VISIBLE are created hidden.
    if (!(control.style & WS_VISIBLE))
        widget->hide();
    return widget;
}

// List views, progress bars, lines and images have no text and give an empty string.
std::string ControlText(const QWidget* control)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text().toStdString();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(control))
        return edit->toPlainText().toStdString();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text().toStdString();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text().toStdString();
    return {};
}

void SetControlText(QWidget* control, std::string_view text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(Text(text));
        edit->setCursorPosition(0);  // a long path shows its beginning, as a fresh edit does
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
        edit->setPlainText(Text(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(Text(text));
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        // A label named by its caption goes on being named by its text, which is what a screen
        // reader reads of it.
        if (label->accessibleName() == label->text())
            label->setAccessibleName(Text(text));
        label->setText(Text(text));
    }
}

// A range of 0 turns the bar back into a busy indicator.
void SetControlProgress(QWidget* control, int position, int range)
{
    if (auto* bar = qobject_cast<QProgressBar*>(control)) {
        bar->setRange(0, range);
        bar->setValue(position);
    }
}

// Gives 1 only for a checked check box. Any other widget, and a partly checked box, gives 0.
int ControlCheck(const QWidget* control)
{
    auto* box = qobject_cast<const QCheckBox*>(control);
    return box && box->isChecked() ? 1 : 0;
}

void SetControlCheck(QWidget* control, int state)
{
    // Any nonzero state checks the box.
    if (auto* box = qobject_cast<QCheckBox*>(control))
        box->setChecked(state != 0);
}
