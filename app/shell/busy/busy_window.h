#pragma once
// Window 2, the busy window, and the animation that draws on it.

#include <memory>
#include <mutex>

#include <QImage>
#include <QWidget>

#include "shell/busy/busy_animation.h"

namespace tavrel {

class X11FramePainter;

/// The busy window: 256 × 256, borderless, centred on the primary screen, owned by the
/// main window and above it, topmost, at opacity 196 of 255, disabled. Its animation
/// thread draws each frame straight onto the window on X11 (through a connection of its
/// own, so the dots turn while the GUI thread is blocked); elsewhere the frame is handed to
/// the GUI thread, which shows it when it next handles events.
///
/// Owns the animation: the thread is stopped and joined before the window goes, also when
/// the window dies with its owner. Main thread, except where noted.
class BusyWindow : public QWidget {
public:
    /// Opens the window hidden, in this order: centred and owned by `owner` (may be null),
    /// titled "Tavrel : App Working..."; topmost; opacity 196; disabled. `dot` is the dot
    /// picture (null: frames show only the square and its border). `startThread` is for
    /// tests that need a thread start to fail.
    BusyWindow(QWidget* owner, const QImage& dot, BusyAnimation::ThreadStarter startThread = {});
    ~BusyWindow() override;
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

    /// Forgets the last frame, so the window shows the empty square until the next one.
    void ClearFrame();

    /// Prepares the drawing path for the current native window and starts a new animation
    /// thread. False when no thread could be started.
    [[nodiscard]] bool StartAnimation();
    /// Tells the animation thread to end; does not wait.
    void StopAnimation() { animation_.Stop(); }

    [[nodiscard]] const BusyAnimation& animation() const { return animation_; }
    /// Whether frames go straight onto the window through a connection of their own.
    [[nodiscard]] bool drawsFromItsOwnThread() const { return painter_ != nullptr; }
    /// The last frame the animation drew (null before the first). Any thread.
    [[nodiscard]] QImage lastFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    /// Close requests from the window system are refused: only the program takes the
    /// window down.
    void closeEvent(QCloseEvent* event) override;

private:
    void DrawFrame(int angle);  // animation thread

    const QImage dot_;
    mutable std::mutex frameLock_;
    QImage lastFrame_;  // guarded by frameLock_
    std::unique_ptr<X11FramePainter> painter_;
    BusyAnimation animation_;  // last, so its thread is joined before everything above goes
};

}  // namespace tavrel
