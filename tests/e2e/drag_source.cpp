// A drag source for the end-to-end tests: a small window that, pressed and dragged with the
// pointer, drags the files named on its command line as a list of file URLs, as a file manager
// does. The drag goes over the X server's drag-and-drop protocol to whatever window the pointer
// is released on; the outcome is printed ("accepted" or "refused") when the drag ends.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cstdio>

namespace {

class DragSource : public QLabel {
public:
    explicit DragSource(QList<QUrl> files) : QLabel("drag me"), files_(std::move(files)) { }

protected:
    void mousePressEvent(QMouseEvent* event) override { pressedAt_ = event->position().toPoint(); }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - pressedAt_).manhattanLength() <
                QApplication::startDragDistance())
            return;
        auto* data = new QMimeData;
        data->setUrls(files_);
        // On the heap, as Qt wants it: the target fetches the data after the drop, when exec()
        // has already returned, and Qt deletes the drag once the target has finished.
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::LinkAction);
        std::printf("%s\n", action == Qt::IgnoreAction ? "refused" : "accepted");
        std::fflush(stdout);
    }

private:
    QList<QUrl> files_;
    QPoint pressedAt_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QList<QUrl> files;
    for (const QString& path : application.arguments().mid(1))
        files.append(QUrl::fromLocalFile(path));
    DragSource source(files);
    source.setWindowTitle("Clavora drag source");
    source.setAlignment(Qt::AlignCenter);
    source.setGeometry(1040, 780, 200, 150);
    source.show();
    return application.exec();
}
