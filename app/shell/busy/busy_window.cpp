#include "shell/busy/busy_window.h"

#include <utility>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPainter>
#include <QScreen>

#include "shell/busy/busy_frame.h"
#include "shell/busy/busy_geometry.h"
#include "shell/busy/x11_frame_painter.h"

namespace tavrel {
namespace {

constexpr int kBusyWindowOpacity = 196;

// Screen coordinates count from the primary display's top-left corner.
QPoint centredOnPrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QRect area = screen->geometry();
    return area.topLeft() +
           QPoint((area.width() - kBusyWindowSize) / 2, (area.height() - kBusyWindowSize) / 2);
}

}  // namespace

BusyWindow::BusyWindow(QWidget* owner, const QImage& dot, BusyAnimation::ThreadStarter startThread)
    // A tool window with a parent stays above that parent and out of the task bar.
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint),
      dot_(dot.isNull() ? QImage() : dot.convertToFormat(QImage::Format_ARGB32)),
      animation_([this](int angle) { DrawFrame(angle); }, std::move(startThread)) {
    setWindowTitle(QStringLiteral("Tavrel : App Working..."));
    setFixedSize(kBusyWindowSize, kBusyWindowSize);
    move(centredOnPrimaryScreen());
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Shown for every redraw, it must never take the keyboard from the window or dialog
    // the user is typing in, with or without a window manager to decide.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(kBusyWindowOpacity / 255.0);
    setEnabled(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

BusyWindow::~BusyWindow() {
    animation_.Stop();
    animation_.JoinEnded();
}

void BusyWindow::ClearFrame() {
    const std::scoped_lock lock(frameLock_);
    lastFrame_ = QImage();
}

bool BusyWindow::StartAnimation() {
    // The painter may only change while no thread uses it.
    animation_.JoinEnded();
    // Frames are window pixels; a scaled window is left to the toolkit, which scales them.
    const WId window = winId();
    if (devicePixelRatioF() != 1.0) {
        painter_.reset();
    } else if (painter_ == nullptr || painter_->window() != window) {
        painter_ = X11FramePainter::Open(window);
    }
    return animation_.Start();
}

QImage BusyWindow::lastFrame() const {
    const std::scoped_lock lock(frameLock_);
    return lastFrame_;
}

void BusyWindow::paintEvent(QPaintEvent*) {
    QImage frame = lastFrame();
    if (frame.isNull()) frame = RenderBusyBackground();
    QPainter painter(this);
    painter.drawImage(0, 0, frame);
}

void BusyWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void BusyWindow::DrawFrame(int angle) {
    const QImage frame = RenderBusyFrame(angle, dot_);
    {
        const std::scoped_lock lock(frameLock_);
        lastFrame_ = frame;
    }
    if (painter_ != nullptr) {
        painter_->Paint(frame);
    } else {
        // Thread-safe: posts the repaint to the GUI thread, which draws lastFrame_. The slot
        // by its name, not a lambda: nothing of ours crosses the threads but lastFrame_,
        // under its lock (the toolkit's own queue takes care of the call).
        QMetaObject::invokeMethod(this, "update", Qt::QueuedConnection);
    }
}

}  // namespace tavrel
