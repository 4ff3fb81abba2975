#include "shell/splash/splash_layout.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

TEST(SplashLayout, WindowCentredAndSnapshotFromTheDisplayCentre) {
    const struct {
        QSize display;
        QSize picture;
        QPoint window;
        QPoint snapshot;
    } cases[] = {
        {{1024, 768}, {400, 300}, {312, 234}, {312, 234}},
        // Odd picture on an even display: the snapshot starts one pixel further.
        {{1024, 768}, {401, 301}, {311, 233}, {312, 234}},
        // Odd display, even picture: both halvings agree.
        {{1025, 769}, {400, 300}, {312, 234}, {312, 234}},
        // Odd on odd: (1025 − 401) ÷ 2 = 312 and 512 − 200 = 312.
        {{1025, 769}, {401, 301}, {312, 234}, {312, 234}},
        // A picture larger than the display lies partly off it.
        {{800, 600}, {1001, 700}, {-100, -50}, {-100, -50}},
    };
    for (const auto& c : cases) {
        const QRect window = SplashWindowRect(QRect(QPoint(0, 0), c.display), c.picture);
        EXPECT_EQ(window, QRect(c.window, c.picture))
            << c.display.width() << "×" << c.display.height();
        const QRect snapshot = SplashSnapshotRect(c.display, c.picture);
        EXPECT_EQ(snapshot, QRect(c.snapshot, c.picture))
            << c.display.width() << "×" << c.display.height();
    }
}

TEST(SplashLayout, WindowFollowsThePrimaryDisplaysOrigin) {
    EXPECT_EQ(SplashWindowRect(QRect(1920, 0, 1024, 768), QSize(400, 300)),
              QRect(1920 + 312, 234, 400, 300));
}

}  // namespace
}  // namespace tavrel
