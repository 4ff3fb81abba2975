/*
 * Runs the splash screen inside the test process and watches it from the poll callback that
 * ShowSplashScreen calls while it waits. The call returns only when the splash is over, so
 * whatever concerns the open window is recorded or done in that callback and judged afterwards.
 * The window is found by its title among the application's top-level widgets, and the pictures
 * live in a temporary folder belonging to each test.
 */
#include "shell/splash/splash_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

namespace tavrel {
namespace {

const QString kTitle = QStringLiteral("Tavrel : Splash Screen...");

// Gives null when no such window exists, which the tests also use as proof that the splash has
// been destroyed and not merely hidden.
QWidget* findSplashWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle() == kTitle) return widget;
    }
    return nullptr;
}

class SplashScreenTest : public ::testing::Test {
protected:
    QString WritePicture(const QString& name, int width, int height) {
        QImage picture(width, height, QImage::Format_ARGB32);
        picture.fill(qRgba(200, 40, 90, 180));
        const QString path = folder.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    QTemporaryDir folder;
};

TEST_F(SplashScreenTest, WithoutAReadablePictureThereIsNoSplash) {
    const QString garbage = folder.filePath(QStringLiteral("splash.png"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The PNG signature is right but no image data follows, so the file is found and recognised
    // and fails only when it is decoded.
    file.write("\x89PNG\r\n\x1a\n not really a picture");
    file.close();
    for (const QString& path : {folder.filePath(QStringLiteral("missing.png")), garbage}) {
        int polls = 0;
        const auto before = std::chrono::steady_clock::now();
        // No time is passed here, so the limit below shows that a failed load does not wait out
        // the usual display time.
        EXPECT_FALSE(ShowSplashScreen(path, [&] { ++polls; }));
        EXPECT_EQ(polls, 0);
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
        EXPECT_EQ(findSplashWindow(), nullptr);
    }
}

TEST_F(SplashScreenTest, ShowsCentredFadesInAndClosesAfterItsTime) {
    const QString path = WritePicture(QStringLiteral("splash.png"), 301, 201);
    struct Sample {
        bool visible;
        QRect geometry;
        double opacity;
    };
    std::vector<Sample> samples;
    const auto before = std::chrono::steady_clock::now();
    const bool shown = ShowSplashScreen(
        path,
        [&] {
            // The callback has to handle events itself: the fade runs on a timer, which fires only
            // when events are processed.
            QCoreApplication::processEvents();
            if (const QWidget* window = findSplashWindow()) {
                samples.push_back(
                    {window->isVisible(), window->geometry(), window->windowOpacity()});
            }
        },
        2300);
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_TRUE(shown);
    EXPECT_GE(took, std::chrono::milliseconds(2300));
    EXPECT_EQ(findSplashWindow(), nullptr);  // closed and gone

    ASSERT_GT(samples.size(), 10u);
    const QRect display = QGuiApplication::primaryScreen()->geometry();
    // Whole-number halving, as in the layout: on a display 1024 wide the left edge is (1024 − 301)
    // ÷ 2 = 361.
    const QRect centred(
        display.topLeft() + QPoint((display.width() - 301) / 2, (display.height() - 201) / 2),
        QSize(301, 201));
    // Polls may come faster than the fade's timer, so equal neighbouring samples are allowed and
    // only real rises count as steps.
    double previous = 0.0;
    int steps = 0;
    for (const Sample& sample : samples) {
        EXPECT_TRUE(sample.visible);
        EXPECT_EQ(sample.geometry, centred);
        EXPECT_GE(sample.opacity, previous);  // the fade only goes up
        if (sample.opacity > previous) ++steps;
        previous = sample.opacity;
    }
    EXPECT_LT(samples.front().opacity, 0.5);
    EXPECT_GT(steps, 5);  // about 71 steps of one 28 ms timer over two seconds
    // The 2300 ms asked for outlast the two-second fade, so the last samples are taken at or near
    // full opacity.
    EXPECT_GT(samples.back().opacity, 0.9);
}

TEST_F(SplashScreenTest, CloseRequestsDuringTheSplashAreDropped) {
    const QString path = WritePicture(QStringLiteral("splash.png"), 64, 48);
    int polls = 0;
    bool visibleAfterRequest = false;
    ShowSplashScreen(
        path,
        [&] {
            QCoreApplication::processEvents();
            QWidget* window = findSplashWindow();
            ASSERT_NE(window, nullptr);
            // The third poll asks for the close; each later poll overwrites the flag, so the
            // window must still be visible at the last one.
            if (++polls == 3) window->close();
            if (polls > 3) visibleAfterRequest = window->isVisible();
        },
        300);
    // Without a fourth poll the flag would never have been set, and the next check would say
    // nothing about the close request.
    EXPECT_GT(polls, 3);
    EXPECT_TRUE(visibleAfterRequest);
    EXPECT_EQ(findSplashWindow(), nullptr);
}

}  // namespace
}  // namespace tavrel
