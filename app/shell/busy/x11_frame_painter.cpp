/*
 * Copies finished RGB32 frames to an X11 window over a separate Xlib connection. Open fills a
 * Connection step by step and hands it to a painter only once the display, the visual and the
 * graphics context are all in place; Paint reuses those values for each frame, and destroying the
 * painter gives them back. Where Xlib or Qt's xcb support is not built in, stubs with the same
 * signatures take their place and Open returns null, which makes BusyWindow fall back to repaints
 * on the GUI thread.
 */
#include "shell/busy/x11_frame_painter.h"

#include <QGuiApplication>
#include <QtGlobal>

#if defined(TAVREL_HAVE_X11) && TAVREL_HAVE_X11 && QT_CONFIG(xcb)
#define TAVREL_X11_PAINTER 1
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <QByteArray>
#else
#define TAVREL_X11_PAINTER 0
#endif

namespace tavrel {

#if TAVREL_X11_PAINTER

struct X11FramePainter::Connection {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;

    // The context is freed first because XFreeGC needs a display that is still open. The null
    // checks let Open return early and drop a half-filled Connection.
    ~Connection() {
        if (gc != nullptr) XFreeGC(display, gc);
        if (display != nullptr) XCloseDisplay(display);
    }
};

namespace {

// The display Qt itself talks to, so both connections reach the same server.
QByteArray qtDisplayName() {
    using QNativeInterface::QX11Application;
    const auto* application =
        qGuiApp != nullptr ? qGuiApp->nativeInterface<QX11Application>() : nullptr;
    if (application == nullptr || application->display() == nullptr) return {};
    return QByteArray(DisplayString(application->display()));
}

// Format_RGB32 pixels are 32-bit words 0xffRRGGBB, which is what these visuals hold.
bool isPlainTrueColour(const XWindowAttributes& attributes) {
    const Visual* visual = attributes.visual;
    // Paint sends pixels unconverted, so a visual with other masks, such as a 16-bit 5-6-5 one,
    // has to be refused here.
    return (attributes.depth == 24 || attributes.depth == 32) && visual != nullptr &&
           visual->red_mask == 0xff0000 && visual->green_mask == 0x00ff00 &&
           visual->blue_mask == 0x0000ff;
}

}  // namespace

std::unique_ptr<X11FramePainter> X11FramePainter::Open(unsigned long window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || window == 0) return nullptr;
    // Without Qt's own display at hand, Xlib finds the same server through DISPLAY.
    const QByteArray name = qtDisplayName();
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (connection->display == nullptr) return nullptr;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(connection->display, window, &attributes) == 0 ||
        !isPlainTrueColour(attributes))
        return nullptr;
    connection->window = window;
    // The visual belongs to this connection's Display, so it stays usable until XCloseDisplay.
    connection->visual = attributes.visual;
    connection->depth = attributes.depth;
    connection->gc = XCreateGC(connection->display, window, 0, nullptr);
    if (connection->gc == nullptr) return nullptr;
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    return std::unique_ptr<X11FramePainter>(new X11FramePainter(std::move(connection)));
}

void X11FramePainter::Paint(const QImage& frame) {
    // The image below is described as 32 bits per pixel and borrows the buffer as it is, so a
    // frame in another format is dropped.
    if (frame.format() != QImage::Format_RGB32) return;
    Connection& c = *connection_;
    // The image borrows the frame's pixels; Xlib only reads them.
    XImage* image =
        XCreateImage(c.display, c.visual, static_cast<unsigned>(c.depth), ZPixmap, 0,
                     const_cast<char*>(reinterpret_cast<const char*>(frame.constBits())),
                     static_cast<unsigned>(frame.width()), static_cast<unsigned>(frame.height()),
                     32, static_cast<int>(frame.bytesPerLine()));
    if (image == nullptr) return;
    // The words are in this machine's byte order; Xlib swaps them if the server differs.
    image->byte_order = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? LSBFirst : MSBFirst;
    XPutImage(c.display, c.window, c.gc, image, 0, 0, 0, 0, static_cast<unsigned>(frame.width()),
              static_cast<unsigned>(frame.height()));
    // XDestroyImage would otherwise free the data pointer too, which is the QImage's memory.
    image->data = nullptr;  // not ours to free
    XDestroyImage(image);
    // Without this the request could stay in Xlib's output buffer, as no event loop runs on this
    // connection to flush it.
    XSync(c.display, False);
}

unsigned long X11FramePainter::window() const {
    return connection_->window;
}

#else

// Empty but complete, so that the unique_ptr member can be destroyed in this branch too.
struct X11FramePainter::Connection {};

std::unique_ptr<X11FramePainter> X11FramePainter::Open(unsigned long) {
    return nullptr;
}
void X11FramePainter::Paint(const QImage&) {}
unsigned long X11FramePainter::window() const {
    return 0;
}

#endif

X11FramePainter::X11FramePainter(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

// Defaulted here rather than in the header, where Connection is incomplete and unique_ptr could
// not delete it.
X11FramePainter::~X11FramePainter() = default;

}  // namespace tavrel
