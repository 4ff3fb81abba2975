// The busy window on a real (virtual) X server: its dots must keep turning while the main
// thread is blocked and handles no events, which only drawing from the animation thread
// gives. Another process photographs the screen meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include "child_process.h"
#include "shell/busy/busy_frame.h"
#include "shell/busy/busy_indicator.h"
#include "xvfb_display.h"
#include "xvfb_screen.h"

namespace tavrel {
namespace {

using test::ShellQuoted;

QImage testDot() {
    QImage dot(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            dot.setPixel(x, y, qRgba(255, 8 * y, 8 * x, (x + y) * 4 % 256));
    return dot;
}

int differingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

// The angle whose frame the shot shows exactly, or -1 (and the nearest one in `report`).
int angleShown(const QImage& shot, const QImage& dot, std::string& report) {
    const QImage pixels = shot.convertToFormat(QImage::Format_RGB32);
    int nearest = -1;
    int fewest = 256 * 256 + 1;
    for (int angle = 0; angle < 360; angle += 8) {
        const int differing = differingPixels(pixels, RenderBusyFrame(angle, dot));
        if (differing == 0) return angle;
        if (differing < fewest) {
            fewest = differing;
            nearest = angle;
        }
    }
    report = "nearest frame " + std::to_string(nearest) + " differs in " + std::to_string(fewest) +
             " pixels";
    return -1;
}

TEST(BusyWindowOnX11, DotsTurnWhileTheMainThreadIsBlocked) {
    if (!test::XvfbMissing().empty()) GTEST_SKIP() << test::XvfbMissing();
    const std::string import = test::FindOnPath("import");
    if (import.empty()) GTEST_SKIP() << "ImageMagick's import is not installed";

    QWidget owner;
    owner.resize(640, 480);
    owner.show();
    QCoreApplication::processEvents();
    const QImage dot = testDot();
    BusyIndicator indicator;
    indicator.CreateBusyWindow(&owner, dot, [] { QCoreApplication::processEvents(); });
    indicator.SetBusyIndicator(1);
    ASSERT_TRUE(indicator.IsOn());
    ASSERT_TRUE(indicator.window()->drawsFromItsOwnThread());
    const QPoint at = indicator.window()->pos();
    EXPECT_EQ(at, QPoint((test::kXvfbWidth - 256) / 2, (test::kXvfbHeight - 256) / 2));

    // From here on the main thread handles no event until the photographs are taken.
    // Until the thread's first frame (16 ms after it starts, later on a loaded machine)
    // the window shows its bare background, so the photographs wait for that frame.
    for (int wait = 0; wait < 1000 && indicator.window()->animation().drawnFrames() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(indicator.window()->animation().drawnFrames(), 0) << "no frame in 10 s";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    constexpr int kShots = 6;
    const std::string crop = "256x256+" + std::to_string(at.x()) + "+" + std::to_string(at.y());
    const std::string script =
        "for i in $(seq 1 " + std::to_string(kShots) + "); do " + ShellQuoted(import) +
        " -display " + ShellQuoted(test::XvfbDisplayName()) + " -window root -crop " + crop +
        " +repage " + ShellQuoted(folder.path().toStdString()) + "/shot$i.png; done";
    const long framesBeforeShots = indicator.window()->animation().drawnFrames();
    const pid_t photographer = test::StartShellScript(script);
    ASSERT_GT(photographer, 0);
    EXPECT_EQ(test::WaitForProcess(photographer), 0);
    const long framesWhileBlocked = indicator.window()->animation().drawnFrames();
    indicator.SetBusyIndicator(0);

    std::set<int> angles;
    int unmatched = 0;
    for (int i = 1; i <= kShots; ++i) {
        const QImage shot(folder.filePath(QStringLiteral("shot%1.png").arg(i)));
        ASSERT_FALSE(shot.isNull()) << "shot " << i;
        ASSERT_EQ(shot.size(), QSize(256, 256)) << "shot " << i;
        std::string report;
        const int angle = angleShown(shot, dot, report);
        if (angle < 0) {
            ++unmatched;
            ADD_FAILURE() << "shot " << i << ": " << report;
            shot.save(QDir::temp().filePath(QStringLiteral("tavrel-busy-unmatched-%1.png").arg(i)));
        } else {
            angles.insert(angle);
        }
    }
    // The thread went on drawing while the photographs were taken; how many frames it
    // managed depends on the machine (a thread checker slows it down), not on the program.
    EXPECT_GT(framesWhileBlocked, framesBeforeShots);
    // Each photograph shows a whole frame; photographs taken at different moments show
    // the dots at different angles.
    EXPECT_EQ(unmatched, 0);
    EXPECT_GE(angles.size(), 3u);
}

// What the window system is told: the title, the owner, topmost, opacity 196 of 255.
TEST(BusyWindowOnX11, ShownOwnedTopmostAndTranslucent) {
    if (!test::XvfbMissing().empty()) GTEST_SKIP() << test::XvfbMissing();
    const std::string xprop = test::FindOnPath("xprop");
    if (xprop.empty()) GTEST_SKIP() << "xprop is not installed";

    QWidget owner;
    owner.resize(640, 480);
    owner.show();
    QCoreApplication::processEvents();
    BusyIndicator indicator;
    indicator.CreateBusyWindow(&owner, testDot(), [] { QCoreApplication::processEvents(); });
    indicator.SetBusyIndicator(1);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string report = folder.filePath(QStringLiteral("xprop.txt")).toStdString();
    const std::string script =
        ShellQuoted(xprop) + " -display " + ShellQuoted(test::XvfbDisplayName()) + " -id " +
        std::to_string(indicator.window()->winId()) +
        " WM_NAME WM_TRANSIENT_FOR _NET_WM_STATE _NET_WM_WINDOW_OPACITY > " + ShellQuoted(report);
    EXPECT_EQ(test::WaitForProcess(test::StartShellScript(script)), 0);
    indicator.SetBusyIndicator(0);

    QFile file(QString::fromStdString(report));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString properties = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(properties.contains(QStringLiteral("\"Tavrel : App Working...\"")))
        << properties.toStdString();
    EXPECT_TRUE(properties.contains(QStringLiteral("_NET_WM_STATE_ABOVE")))
        << properties.toStdString();
    const QRegularExpression owned(
        QStringLiteral("WM_TRANSIENT_FOR\\(WINDOW\\): window id # (0x[0-9a-f]+)"));
    const QRegularExpressionMatch ownedMatch = owned.match(properties);
    ASSERT_TRUE(ownedMatch.hasMatch()) << properties.toStdString();
    EXPECT_EQ(ownedMatch.captured(1).toULongLong(nullptr, 16), owner.winId());
    const QRegularExpression opacity(
        QStringLiteral("_NET_WM_WINDOW_OPACITY\\(CARDINAL\\) = (\\d+)"));
    const QRegularExpressionMatch opacityMatch = opacity.match(properties);
    ASSERT_TRUE(opacityMatch.hasMatch()) << properties.toStdString();
    const double level = opacityMatch.captured(1).toDouble() / 4294967295.0;
    EXPECT_EQ(qRound(level * 255), 196);
}

}  // namespace
}  // namespace tavrel
