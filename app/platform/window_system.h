#pragma once
// Facts about the window system the program runs on.

#include <QRect>
#include <QSize>

namespace tavrel {

/// The primary display's size in pixels (its current mode). Needs a QGuiApplication.
[[nodiscard]] QSize PrimaryDisplaySize();

/// The primary display's rectangle in screen coordinates.
[[nodiscard]] QRect PrimaryDisplayRect();

/// The rectangle a maximised window covers on the primary display: the work area when a
/// window manager reserves panels, the whole display otherwise.
[[nodiscard]] QRect PrimaryWorkArea();

/// Whether a window manager takes care of window states and moves. False on a bare X
/// server, where maximising must be done by setting the geometry and moving by following
/// the pointer. True on the other platforms, which handle states themselves.
[[nodiscard]] bool WindowManagerRuns();

}  // namespace tavrel

class QWidget;

namespace tavrel {

/// Sets a window's constant opacity for the whole window, 0 (invisible) to 255 (opaque);
/// values outside are clamped. Returns 0, always. Where the window system cannot make a
/// window translucent (no compositor) the call changes nothing visible.
int SetWindowOpacity(QWidget* window, int opacity);

}  // namespace tavrel
