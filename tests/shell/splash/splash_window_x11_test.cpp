// The splash screen on a real (virtual) X server: where it lies, what it shows, that it
// copies the screen from the display's centre, and that it is gone after five seconds.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <sys/wait.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include "child_process.h"
#include "shell/splash/splash_screen.h"
#include "xvfb_display.h"
#include "xvfb_screen.h"

namespace tavrel {
namespace {

using test::ShellQuoted;

// A full-screen window with a fine pattern, so a snapshot taken one pixel off shows.
class Backdrop : public QWidget {
public:
    // Frameless and as large as the virtual screen, so the pattern's pixel (x, y) is also the
    // screen's.
    Backdrop() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setGeometry(0, 0, test::kXvfbWidth, test::kXvfbHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QImage pattern(size(), QImage::Format_RGB32);
        // One step right adds 7 to red, one step down adds 5 to green (both modulo 256), and
        // either flips blue between 0 and 255: (0, 0) is black and (1, 0) is (7, 0, 255).
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                pattern.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x ^ y) & 1) * 255));
        QPainter(this).drawImage(0, 0, pattern);
    }
};

// Alpha grows by 1 per column and 2 per row and wraps at 256, so the picture holds clear,
// half-clear and opaque places.
QImage testPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgba(255 - x % 256, y % 256, 128, (x + 2 * y) % 256));
    return picture;
}

QRgb expectedColour(QRgb below, QRgb over) {
    // The picture's alpha is scaled by 220 ÷ 255 before the blend, both rounded down: alpha 100
    // gives 86, leaving 169 parts of 255 to the desktop.
    const int a = qAlpha(over) * 220 / 255;
    const auto blend = [a](int d, int v) { return (d * (255 - a) + v * a) / 255; };
    return qRgb(blend(qRed(below), qRed(over)), blend(qGreen(below), qGreen(over)),
                blend(qBlue(below), qBlue(over)));
}

// Works in rounds of 10 ms, so 300 makes 30 rounds and anything below 10 does nothing; the time
// spent on events comes on top.
void handleEventsFor(int milliseconds) {
    for (int i = 0; i < milliseconds / 10; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

// Photographs the root window with whatever lies on it, so the same command serves for the bare
// desktop and for the splash over it.
std::string importCommand(const std::string& import, const std::string& file) {
    return ShellQuoted(import) + " -display " + ShellQuoted(test::XvfbDisplayName()) +
           " -window root " + ShellQuoted(file);
}

// The order matters: the backdrop is photographed before the splash comes up, and that photograph
// is later the desktop from which the expected colours are reckoned.
TEST(SplashWindowOnX11, CentredOverTheDesktopItCopiedAndGoneAfterFiveSeconds) {
    if (!test::XvfbMissing().empty()) GTEST_SKIP() << test::XvfbMissing();
    const std::string import = test::FindOnPath("import");
    const std::string xdotool = test::FindOnPath("xdotool");
    if (import.empty() || xdotool.empty())
        GTEST_SKIP() << "ImageMagick's import or xdotool is not installed";

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto file = [&](const char* name) { return folder.filePath(name).toStdString(); };
    constexpr int kWidth = 301;  // odd, so the snapshot starts one pixel right of the window
    constexpr int kHeight = 201;
    const QImage picture = testPicture(kWidth, kHeight);
    ASSERT_TRUE(picture.save(folder.filePath("splash.png")));

    Backdrop backdrop;
    backdrop.show();
    // Gives the backdrop time to be mapped and painted; otherwise the photograph could miss the
    // pattern.
    handleEventsFor(300);
    ASSERT_EQ(
        test::WaitForProcess(test::StartShellScript(importCommand(import, file("desktop.png")))),
        0);
    const QImage desktop(QString::fromStdString(file("desktop.png")));
    ASSERT_EQ(desktop.size(), QSize(test::kXvfbWidth, test::kXvfbHeight));

    // Three seconds in, after the fade, another process looks for the window and
    // photographs the screen; ten seconds in, after the splash, it looks again.
    const std::string search = ShellQuoted(xdotool) + " search --name '^Tavrel : Splash Screen' ";
    // The pause has to end after the two-second fade and leave time for both commands before the
    // five seconds are over. The script's exit status is that of its last command, the photograph;
    // the window search is judged by the text it leaves in during.txt.
    const std::string script = "export DISPLAY=" + ShellQuoted(test::XvfbDisplayName()) +
                               "; sleep 3; " + search + "getwindowgeometry > " +
                               ShellQuoted(file("during.txt")) + "; " +
                               importCommand(import, file("during.png"));
    pid_t observer = -1;
    int polls = 0;
    const bool shown = ShowSplashScreen(folder.filePath("splash.png"), [&] {
        // Started from the first poll, so the script's three seconds run alongside the splash and
        // not before it. It must not be waited for here, since the splash needs its events handled
        // meanwhile.
        if (polls++ == 0) observer = test::StartShellScript(script);
        QCoreApplication::processEvents();
    });
    ASSERT_TRUE(shown);
    // Still −1 if the callback never ran, in which case there is no process to wait for.
    ASSERT_GT(observer, 0);
    EXPECT_EQ(test::WaitForProcess(observer), 0);
    // Lets the closing of the window reach the X server before the next search asks it.
    handleEventsFor(100);
    // xdotool's search fails when no window matches, so a non-zero status is the wanted outcome.
    EXPECT_NE(test::WaitForProcess(
                  test::StartShellScript("export DISPLAY=" + ShellQuoted(test::XvfbDisplayName()) +
                                         "; " + search + "> /dev/null")),
              0)
        << "the splash window is still there after five seconds";

    const int left = (test::kXvfbWidth - kWidth) / 2;
    const int top = (test::kXvfbHeight - kHeight) / 2;
    QFile geometry(QString::fromStdString(file("during.txt")));
    ASSERT_TRUE(geometry.open(QIODevice::ReadOnly));
    const std::string reported = geometry.readAll().toStdString();
    EXPECT_NE(reported.find("Position: " + std::to_string(left) + "," + std::to_string(top)),
              std::string::npos)
        << reported;
    EXPECT_NE(reported.find("Geometry: " + std::to_string(kWidth) + "x" + std::to_string(kHeight)),
              std::string::npos)
        << reported;

    // The window shows the picture over the desktop copied from the display's centre.
    const QImage during(QString::fromStdString(file("during.png")));
    ASSERT_EQ(during.size(), desktop.size());
    // Halves each size on its own, unlike the window's position above: on a display 1280 wide the
    // window starts at (1280 − 301) ÷ 2 = 489, but the snapshot at 640 − 150 = 490.
    const int snapshotLeft = test::kXvfbWidth / 2 - kWidth / 2;
    const int snapshotTop = test::kXvfbHeight / 2 - kHeight / 2;
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QRgb expected = expectedColour(desktop.pixel(snapshotLeft + x, snapshotTop + y),
                                                 picture.pixel(x, y));
            // Only the colours are compared; the top byte is alpha, which says nothing about what
            // the screen shows. Counting gives one failure instead of up to 60501.
            if ((during.pixel(left + x, top + y) & 0xffffff) != (expected & 0xffffff)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace tavrel
