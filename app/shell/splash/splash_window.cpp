/*
 * Shows a finished image and fades it in from a timer. Begin takes the start time that elapsed()
 * counts from, and each fade tick turns that time into an opacity through SplashOpacityAt.
 */
#include "shell/splash/splash_window.h"

#include <QCloseEvent>
#include <QPainter>
#include <QTimerEvent>

#include "common/threads/tick_count.h"
#include "shell/splash/splash_timing.h"

namespace tavrel {

SplashWindow::SplashWindow(const QImage& composite, const QRect& area)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), composite_(composite) {
    setWindowTitle(QStringLiteral("Tavrel : Splash Screen..."));
    setGeometry(area);
    setFixedSize(area.size());
    // The image covers the whole window, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SplashWindow::Begin() {
    fadeTimer_.start(kSplashTimerMs, Qt::PreciseTimer, this);
    // Set before show(), so the window does not flash up opaque ahead of the first tick.
    setWindowOpacity(0.0);
    show();
    start_ = TickCount();
}

void SplashWindow::Finish() {
    // Must come before close(), whose closeEvent is refused while this flag is false.
    finishing_ = true;
    fadeTimer_.stop();
    close();
}

void SplashWindow::closeEvent(QCloseEvent* event) {
    if (finishing_) {
        event->accept();
    } else {
        event->ignore();
    }
}

std::int32_t SplashWindow::elapsed() const {
    return ElapsedTicks(TickCount(), start_);
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, composite_);
}

void SplashWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() != fadeTimer_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // From two seconds on the ticks change nothing; the timer runs until the window goes.
    if (const std::optional<int> opacity = SplashOpacityAt(elapsed())) {
        // Qt takes 0 to 1: at 1000 ms, 127.5 rounds to 128, giving about 0.502.
        setWindowOpacity(*opacity / 255.0);
    }
}

}  // namespace tavrel
