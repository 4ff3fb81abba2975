// The main window's chrome: the background picture's pixels and the window's shape.

#include "shell/window_chrome.h"

#include "main_window_fixture.h"
#include "platform/picture_display.h"

namespace tavrel {
namespace {

constexpr QRgb kPanel = qRgba(126, 132, 194, 255);
constexpr QRgb kBlack = qRgba(0, 0, 0, 255);

bool insideCornerCircle(int x, int y) {
    const double dx = x + 0.5 - 61.0;
    const double dy = y + 0.5 - 61.0;
    return dx * dx + dy * dy <= 61.0 * 61.0;
}

TEST(BuildLabel, NumberIsRightAlignedInFourCharacters) {
    EXPECT_EQ(BuildLabelText("3"), "Tavrel - build : 0003");
    EXPECT_EQ(BuildLabelText("123"), "Tavrel - build : 0123");
    EXPECT_EQ(BuildLabelText("12345"), "Tavrel - build : 1234");
    EXPECT_EQ(BuildLabelText(""), "Tavrel - build : 0000");
}

TEST(WindowShape, OnlyTheTopLeftCornerIsRoundedWithRadius61) {
    for (const auto& [W, H] : {std::pair{1920, 1080}, std::pair{640, 480}, std::pair{100, 70}}) {
        const QRegion shape = MainWindowShape(W, H);
        EXPECT_EQ(shape.boundingRect(), QRect(0, 0, W, H));
        for (int y = 0; y < std::min(H, 80); ++y) {
            for (int x = 0; x < std::min(W, 80); ++x) {
                const bool expected = x >= 61 || y >= 61 || insideCornerCircle(x, y);
                ASSERT_EQ(shape.contains(QPoint(x, y)), expected) << x << "," << y << " in " << W;
            }
        }
        EXPECT_TRUE(shape.contains(QPoint(W - 1, 0)));
        EXPECT_TRUE(shape.contains(QPoint(0, H - 1)));
        EXPECT_TRUE(shape.contains(QPoint(W - 1, H - 1)));
        EXPECT_FALSE(shape.contains(QPoint(W, 0)));
        EXPECT_FALSE(shape.contains(QPoint(0, H)));
    }
    // The corner's first rows, worked by hand: row 0 starts at column 53, row 17 at 18.
    EXPECT_EQ(RoundedCornerInset(0), 53);
    EXPECT_FALSE(MainWindowShape(200, 200).contains(QPoint(17, 17)));
    EXPECT_TRUE(MainWindowShape(200, 200).contains(QPoint(18, 18)));
    EXPECT_EQ(RoundedCornerInset(61), 0);
}

class ChromeTest : public MainWindowFixture {};

TEST_F(ChromeTest, BackgroundPictureIsComposedExactly) {
    for (const auto& [W, H] : {std::pair{1024, 700}, std::pair{1920, 1080}}) {
        Build(W, H);
        const QImage& bg = pictures_.at(SlotBackground);
        ASSERT_EQ(bg.size(), QSize(W, H));
        ASSERT_EQ(bg.format(), QImage::Format_ARGB32);
        // The panel colour everywhere the other drawings leave alone.
        for (const QPoint p : {QPoint(300, 300), QPoint(W / 2, H / 2), QPoint(W - 2, H - 2),
                               QPoint(100, 600), QPoint(1, 100)}) {
            EXPECT_EQ(bg.pixel(p), kPanel) << p.x() << "," << p.y();
        }
        // The separators: black from x 16 to 196 inclusive, nothing around them.
        for (const int y : {264, 474}) {
            for (int x = 16; x <= 196; ++x) {
                ASSERT_EQ(bg.pixel(x, y), kBlack) << x << "," << y;
            }
            EXPECT_EQ(bg.pixel(15, y), kPanel);
            EXPECT_EQ(bg.pixel(197, y), kPanel);
            EXPECT_EQ(bg.pixel(100, y - 1), kPanel);
            EXPECT_EQ(bg.pixel(100, y + 1), kPanel);
        }
        // The outline along every edge, where the logo does not cover it.
        for (int x = 150; x < W; ++x) {
            ASSERT_EQ(bg.pixel(x, 0), kBlack) << x;
        }
        for (int x = 0; x < W; ++x) {
            ASSERT_EQ(bg.pixel(x, H - 1), kBlack) << x;
        }
        for (int y = 40; y < H; ++y) {
            ASSERT_EQ(bg.pixel(0, y), kBlack) << y;
        }
        for (int y = 0; y < H; ++y) {
            ASSERT_EQ(bg.pixel(W - 1, y), kBlack) << y;
        }
        // The logo copied last, colour for colour, its alpha ignored: over the outline and
        // over the start of the build label.
        const QImage logo = TestLogo();
        for (int y = 0; y < logo.height(); ++y) {
            for (int x = 0; x < logo.width(); ++x) {
                const QRgb l = logo.pixel(x, y);
                ASSERT_EQ(bg.pixel(x, y), qRgba(qRed(l), qGreen(l), qBlue(l), 255))
                    << x << "," << y;
            }
        }
        // The build label: dark glyph pixels right of the logo, the panel between them, and
        // nothing of it far to the right.
        int dark = 0;
        int panel = 0;
        for (int y = 8; y < 24; ++y) {
            for (int x = 150; x < 300; ++x) {
                dark += qGray(bg.pixel(x, y)) < 60 ? 1 : 0;
                panel += bg.pixel(x, y) == kPanel ? 1 : 0;
            }
            EXPECT_EQ(bg.pixel(W - 300, y), kPanel);
        }
        EXPECT_GT(dark, 20);
        EXPECT_GT(panel, 500);
        for (int x = 128; x < 300; ++x) {
            ASSERT_EQ(bg.pixel(x, 7), x < 150 ? bg.pixel(x, 7) : kPanel) << x;
        }
        // ImageBackground shows it; the window has its shape.
        EXPECT_EQ(window_->imageBackground()->picture(), bg);
        EXPECT_EQ(window_->window().mask(), MainWindowShape(W, H));
    }
}

TEST_F(ChromeTest, WithoutALogoTheOutlineAndLabelShow) {
    Build(800, 600);
    pictures_.Set(SlotLogo, QImage());
    window_->RelayoutMainWindow();
    const QImage& bg = pictures_.at(SlotBackground);
    EXPECT_EQ(bg.pixel(0, 0), kBlack);
    EXPECT_EQ(bg.pixel(10, 0), kBlack);
    EXPECT_EQ(bg.pixel(10, 10), kPanel);
    int dark = 0;
    for (int y = 8; y < 24; ++y) {
        for (int x = 128; x < 150; ++x) {
            dark += qGray(bg.pixel(x, y)) < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 5);  // "Ta" of the label, now uncovered
}

}  // namespace
}  // namespace tavrel
