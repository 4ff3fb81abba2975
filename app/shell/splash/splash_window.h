#pragma once
// Window 1, the splash window, fading in on its own timer.

#include <cstdint>

#include <QBasicTimer>
#include <QImage>
#include <QWidget>

namespace tavrel {

/// A borderless window without owner, titled "Tavrel : Splash Screen...", showing one
/// picture at its own size. Once begun, a 28 ms timer raises its opacity from 0 to 255
/// over the first two seconds. Main thread.
class SplashWindow : public QWidget {
public:
    /// Opens the window hidden over `area`, showing `composite` (the size of `area`).
    SplashWindow(const QImage& composite, const QRect& area);

    /// Starts the fade timer, makes the window invisible, shows it (which activates it)
    /// and takes the tick count the fade and the display time count from.
    void Begin();

    /// Closes the window; the only way it closes.
    void Finish();

    /// Milliseconds since Begin, in 32-bit signed arithmetic.
    [[nodiscard]] std::int32_t elapsed() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    /// Close requests from the window system are dropped like every other event.
    void closeEvent(QCloseEvent* event) override;

private:
    QImage composite_;
    QBasicTimer fadeTimer_;
    std::uint32_t start_ = 0;
    bool finishing_ = false;
};

}  // namespace tavrel
