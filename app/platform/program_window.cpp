/*
 * Turns what Qt reports about a top-level window into queued program events, leaving the response
 * to whoever polls the queue. The manual move is the exception and is handled here:
 * BeginManualMove records the grab and takes the mouse, mouseMoveEvent follows the pointer, and
 * the left button's release ends it. File drops stay off until AcceptFileDrops names the control
 * they are posted for.
 */
#include "platform/program_window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QUrl>

namespace tavrel {
namespace {

// The first local file among the dropped items, as the file system spells it; empty when
// the drop holds none (text, a web address...).
QString firstLocalFile(const QMimeData* data) {
    if (data == nullptr) return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
    }
    return {};
}

}  // namespace

ProgramWindow::ProgramWindow(int windowNumber, EventQueue& queue, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), windowNumber_(windowNumber), queue_(queue) {}

void ProgramWindow::closeEvent(QCloseEvent* event) {
    // The program decides when its windows close; the request becomes an event.
    event->ignore();
    queue_.Post(ProgramEvent{.number = kEventCloseRequest, .window = windowNumber_});
}

void ProgramWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        queue_.Post(ProgramEvent{.number = kEventLeftButtonDown});
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ProgramWindow::BeginManualMove() {
    // If the button is already up, no release would come to end the move, and the window would
    // stick to the pointer.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        return;
    }
    moving_ = true;
    // With the pointer at (500, 300) and the frame's corner at (420, 280) the offset is (80, 20);
    // a pointer at (510, 300) then puts the corner at (430, 280). The frame's corner is used
    // because move() places the frame.
    grabOffset_ = QCursor::pos() - frameGeometry().topLeft();
    // The grab brings moves and the release here even when the pointer is over a child or outside
    // the window.
    grabMouse();
}

void ProgramWindow::mouseMoveEvent(QMouseEvent* event) {
    if (moving_) {
        move(event->globalPosition().toPoint() - grabOffset_);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void ProgramWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (moving_ && event->button() == Qt::LeftButton) {
        moving_ = false;
        releaseMouse();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ProgramWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    queue_.Post(ProgramEvent{.number = kEventWindowResized, .window = windowNumber_});
}

void ProgramWindow::AcceptFileDrops(int dropControl) {
    // Stored before drops are enabled, so that a drop finds its control number set.
    dropControl_ = dropControl;
    setAcceptDrops(true);
}

void ProgramWindow::dragEnterEvent(QDragEnterEvent* event) {
    // A drag left unaccepted here gets no drop event from Qt.
    if (!firstLocalFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void ProgramWindow::dropEvent(QDropEvent* event) {
    const QString file = firstLocalFile(event->mimeData());
    if (file.isEmpty()) return;
    event->acceptProposedAction();
    queue_.Post(ProgramEvent{.number = kEventControl,
                             .control = dropControl_,
                             .type = kOpenNamedFile,
                             .fileName = QFile::encodeName(file).toStdString()});
}

}  // namespace tavrel
