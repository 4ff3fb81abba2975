#pragma once
// Putting frames on an X11 window through a connection of our own.

#include <memory>

#include <QImage>

namespace tavrel {

/// Draws frames straight onto one X11 window through its own Xlib connection to the
/// display the program uses, so that a thread other than the GUI thread can update the
/// window while the GUI thread is blocked and handles no events. Only built where Xlib is
/// available; Open gives null everywhere else.
class X11FramePainter {
public:
    /// Opens the connection for `window` (an X11 window id, as QWidget::winId gives on the
    /// xcb platform). Null when the program does not run on X11, the display cannot be
    /// reached, or the window's visual is not a 24- or 32-bit true-colour one. Main thread.
    [[nodiscard]] static std::unique_ptr<X11FramePainter> Open(unsigned long window);

    /// Closes the connection.
    ~X11FramePainter();
    X11FramePainter(const X11FramePainter&) = delete;
    X11FramePainter& operator=(const X11FramePainter&) = delete;

    /// Puts `frame` (Format_RGB32) at the window's top-left corner and waits until the
    /// server has processed it. Any one thread at a time.
    void Paint(const QImage& frame);

    /// The window this painter draws on.
    [[nodiscard]] unsigned long window() const;

private:
    struct Connection;
    explicit X11FramePainter(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

}  // namespace tavrel
