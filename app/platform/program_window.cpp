#include "platform/program_window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>

namespace tavrel {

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
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        return;
    }
    moving_ = true;
    grabOffset_ = QCursor::pos() - frameGeometry().topLeft();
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

}  // namespace tavrel
