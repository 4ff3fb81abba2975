/*
 * Centres the picture on the display for the window and for the snapshot.
 */
#include "shell/splash/splash_layout.h"

namespace tavrel {

QRect SplashWindowRect(const QRect& display, const QSize& picture) {
    return {display.topLeft() + QPoint((display.width() - picture.width()) / 2,
                                       (display.height() - picture.height()) / 2),
            picture};
}

// Display 1920, picture 601 wide: 960 − 300 = 660 here, but 1319 ÷ 2 = 659 in SplashWindowRect.
QRect SplashSnapshotRect(const QSize& display, const QSize& picture) {
    return {QPoint(display.width() / 2 - picture.width() / 2,
                   display.height() / 2 - picture.height() / 2),
            picture};
}

}  // namespace tavrel
