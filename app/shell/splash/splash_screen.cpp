/*
 * Runs the splash in one blocking call: load the picture, copy the screen behind it, compose both,
 * then show the window and poll until the time is up. The copy has to precede Begin, or it would
 * show the splash window itself.
 */
#include "shell/splash/splash_screen.h"

#include <chrono>
#include <thread>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "shell/splash/splash_composite.h"
#include "shell/splash/splash_layout.h"
#include "shell/splash/splash_window.h"

namespace tavrel {
namespace {

// The screen pixels the window is about to cover; null when there is no screen to copy.
QImage snapshotBehind(QScreen* screen, const QSize& picture) {
    if (screen == nullptr) return {};
    const QRect area = SplashSnapshotRect(screen->geometry().size(), picture);
    // Window 0 means the screen itself, with coordinates relative to that screen, so the display's
    // own offset must not be added.
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

}  // namespace

bool ShowSplashScreen(const QString& picturePath, const std::function<void()>& pollOnceAndDrop,
                      std::int32_t displayMs) {
    const QImage picture(picturePath);
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return false;
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the rectangle is empty, and a 600 pixel wide picture lands at x = −300.
    const QRect display = screen != nullptr ? screen->geometry() : QRect();
    const QImage composite = ComposeSplash(snapshotBehind(screen, picture.size()), picture);

    SplashWindow window(composite, SplashWindowRect(display, picture.size()));
    window.Begin();
    // The polls let the fade timer fire. Time is checked between them, so a slow poll prolongs the
    // splash.
    while (window.elapsed() < displayMs) {
        if (pollOnceAndDrop) pollOnceAndDrop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    window.Finish();
    return true;
}

}  // namespace tavrel
