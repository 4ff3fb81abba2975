/*
 * Answers questions about the primary screen through Qt and sets window opacity. The work area
 * depends on WindowManagerRuns, which looks for a property on the X root window when Qt runs on
 * xcb and otherwise answers true.
 */
#include "platform/window_system.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#if TAVREL_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace tavrel {

QSize PrimaryDisplaySize() {
    return PrimaryDisplayRect().size();
}

QRect PrimaryDisplayRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, callers still get a non-empty rectangle.
    return screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QRect PrimaryWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return PrimaryDisplayRect();
    }
    return WindowManagerRuns() ? screen->availableGeometry() : screen->geometry();
}

#if TAVREL_HAVE_X11
namespace {

// An EWMH window manager names its check window on the root window.
bool x11WindowManagerRuns(Display* display) {
    // True means only look the atom up: None says that it does not exist on this server, so no
    // window can carry the property.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Reads one 32-bit unit, enough for a window id, and does not delete the property.
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &remaining, &data);
    // Success alone is not enough: the call also succeeds when the property is absent, with type
    // None.
    const bool found = status == Success && type == XA_WINDOW && count == 1 && data != nullptr;
    // The buffer is the caller's to free, whether or not the checks passed.
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

}  // namespace
#endif

bool WindowManagerRuns() {
#if TAVREL_HAVE_X11
    // Only the xcb platform talks to an X server; others (offscreen included) manage their
    // window states themselves.
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QStringLiteral("xcb")) {
        return true;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Without a display to ask, the answer falls through to true.
    if (x11 != nullptr && x11->display() != nullptr) {
        return x11WindowManagerRuns(x11->display());
    }
#endif
    return true;
}

}  // namespace tavrel

namespace tavrel {

int SetWindowOpacity(QWidget* window, int opacity) {
    if (window != nullptr) {
        // Dividing by 255.0 keeps the fraction: 128 gives about 0.502, where integer division
        // would give 0.
        window->setWindowOpacity(std::clamp(opacity, 0, 255) / 255.0);
    }
    return 0;
}

}  // namespace tavrel
