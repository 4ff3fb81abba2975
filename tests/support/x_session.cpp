/*
 * Runs a virtual X server with a program and, if wanted, a window manager as child processes, and
 * watches and steers them from outside through one Xlib connection. The constructor starts the
 * server and connects; the children find it through DISPLAY, which carries name_. Windows are then
 * found by title and polled until a deadline, since the other processes act in their own time.
 * Pointer input goes through xdotool, while close and maximise requests are X client messages.
 * Methods that use display_ do not check it, so they need a session whose server started. A
 * child's process id becomes -1 once its end has been collected here.
 */
#include "x_session.h"

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "child_process.h"
#include "xvfb_display.h"

namespace tavrel::xtest {
namespace {

using Clock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is set, so deadlines keep their length.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A window without a name gives an empty title. Xlib allocates the name, so it is released with
// XFree after the copy.
std::string windowTitle(Display* display, Window window) {
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

// A window can go between listing the windows and asking about one of them; Xlib's own
// handler would end the test program for that. The query then just fails.
int ignoreVanishedWindows(Display*, XErrorEvent* error) {
    if (error->error_code != BadWindow) {
        std::fprintf(stderr, "X error %d (request %d)\n", error->error_code, error->request_code);
    }
    // Xlib ignores the value; returning at all is what lets the program go on, also after the
    // errors printed above.
    return 0;
}

}  // namespace

void Pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Writes a binary PPM: a text header, then three bytes a pixel in the order of `pixels`. The casts
// expect channels from 0 to 255, as TakeScreenshot delivers them.
bool Screenshot::SavePpm(const std::string& path) const {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (const Pixel& p : pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p.red),
                                      static_cast<unsigned char>(p.green),
                                      static_cast<unsigned char>(p.blue)};
        std::fwrite(rgb, 1, 3, file);
    }
    return std::fclose(file) == 0;
}

// Defined here so that the header can do with a declaration. The unique_ptr needs the full type
// where it is destroyed, which is why the destructor stands below this.
struct XSession::Server {
    std::unique_ptr<test::XvfbDisplay> xvfb;
};

XSession::XSession(int width, int height) : server_(std::make_unique<Server>()) {
    std::string whyNot;
    server_->xvfb = test::XvfbDisplay::Start(width, height, whyNot);
    if (server_->xvfb == nullptr) {
        return;
    }
    name_ = server_->xvfb->name();
    display_ = XOpenDisplay(name_.c_str());
    // The handler holds for the whole process, not just for this connection.
    XSetErrorHandler(ignoreVanishedWindows);
}

XSession::~XSession() {
    // The children end before the connection closes, and the server goes last, when server_ is
    // destroyed after this body. EndBoundChild returns at once for -1, so a child already waited
    // for is not signalled again.
    test::EndBoundChild(program_);
    test::EndBoundChild(windowManager_);
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

void XSession::PaintRoot(Pixel colour) {
    const Window root = DefaultRootWindow(display_);
    // Packs the channels as 0xRRGGBB: 255, 128, 0 becomes 0xFF8000. TakeScreenshot takes pixels
    // apart by the same layout.
    const unsigned long value =
        (static_cast<unsigned long>(colour.red) << 16) | (colour.green << 8) | colour.blue;
    XSetWindowBackground(display_, root, value);
    // Setting the background repaints nothing by itself; clearing does. XSync then waits until the
    // server has done it, so a screenshot taken next shows the colour.
    XClearWindow(display_, root);
    XSync(display_, False);
}

bool XSession::StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // StartBoundChild replaces variables of the same name, so a platform set for the test program
    // itself does not reach this one.
    program_ = test::StartBoundChild(argv, {{"DISPLAY", name_}, {"QT_QPA_PLATFORM", "xcb"}});
    // True means that the process was forked. A program that could not be executed shows up later
    // as exit status 127 from WaitForExit.
    return program_ > 0;
}

bool XSession::StartWindowManager() {
    const std::string openbox = test::FindOnPath("openbox");
    if (openbox.empty()) return false;
    windowManager_ = test::StartBoundChild({openbox, "--sm-disable"}, {{"DISPLAY", name_}});
    if (windowManager_ <= 0) return false;
    // The manager has taken over once it owns the screen's window-manager selection.
    const Atom selection = XInternAtom(display_, "WM_S0", False);
    const auto start = Clock::now();
    while (secondsSince(start) < 10.0) {
        if (XGetSelectionOwner(display_, selection) != None) return true;
        // A manager that has ended will not take the selection any more, so the wait stops early.
        // This waitpid has collected it, and its id may be reused, hence the -1.
        if (waitpid(windowManager_, nullptr, WNOHANG) == windowManager_) {
            windowManager_ = -1;
            break;
        }
        Pause(0.05);
    }
    return false;
}

// The arguments go to a shell as they stand, so the caller quotes what needs it, for instance with
// ShellQuoted. A missing xdotool gives false like a failing one.
bool XSession::Xdotool(const std::string& arguments) {
    const std::string command = "DISPLAY=" + name_ + " xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Call it after StartProgram. Nothing is returned if the program still runs at the deadline; it
// then stays in program_ for a later wait or the destructor.
std::optional<int> XSession::WaitForExit(double seconds) {
    const auto start = Clock::now();
    while (secondsSince(start) < seconds) {
        int status = 0;
        if (waitpid(program_, &status, WNOHANG) == program_) {
            program_ = -1;
            if (WIFEXITED(status)) {
                return WEXITSTATUS(status);
            }
            // Death by a signal is reported as shells do it: SIGTERM, 15, gives 143.
            return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        }
        Pause(0.05);
    }
    return std::nullopt;
}

std::optional<Window> XSession::FindWindow(const std::string& title) {
    // Two levels cover both cases: a child of the root without a manager, a child of its frame
    // with one.
    return FindViewable(DefaultRootWindow(display_), title, 2);
}

std::optional<Window> XSession::WaitForWindow(const std::string& title, double seconds) {
    const auto start = Clock::now();
    // The first look comes at once, but a limit of 0 seconds does not look at all.
    while (secondsSince(start) < seconds) {
        if (const std::optional<Window> found = FindWindow(title)) {
            return found;
        }
        Pause(0.1);
    }
    return std::nullopt;
}

// A window manager puts each top-level window into a frame of its own, so the program's
// window is a child of a child of the root there.
std::optional<Window> XSession::FindViewable(Window parentWindow, const std::string& title,
                                             int depth) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<Window> found;
    if (XQueryTree(display_, parentWindow, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes;
            // Skipping a window skips its children too. Nothing is lost, since a window is
            // viewable only if all its ancestors are mapped.
            if (!XGetWindowAttributes(display_, children[i], &attributes) ||
                attributes.map_state != IsViewable) {
                continue;
            }
            // The whole title must match exactly. Xlib lists children from the bottom of the stack
            // up, so among equal titles on one level the lowest window wins.
            if (windowTitle(display_, children[i]) == title) {
                found = children[i];
            } else if (depth > 1) {
                found = FindViewable(children[i], title, depth - 1);
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return found;
}

bool XSession::IsTooltip(Window window) {
    const Atom type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
    const Atom tooltip = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 16 types are read. A window without the property
    // still gives Success, but no data.
    if (XGetWindowProperty(display_, window, type, 0, 16, False, XA_ATOM, &actualType, &format,
                           &count, &remaining, &data) != Success ||
        data == nullptr) {
        return false;
    }
    // Xlib hands out 32-bit items as an array of long, also where long has 64 bits. Atom is an
    // unsigned long, so the cast fits.
    const Atom* types = reinterpret_cast<const Atom*>(data);
    const bool found = std::find(types, types + count, tooltip) != types + count;
    XFree(data);
    return found;
}

// Finds windows that bypass the window manager, such as menus. They get no frame and stay direct
// children of the root, so one level is enough. Tooltips bypass it as well and are sorted out by
// their type. The topmost popup comes last.
std::vector<Window> XSession::Popups() {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> popups;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, children[i], &attributes) &&
                attributes.map_state == IsViewable && attributes.override_redirect &&
                !IsTooltip(children[i])) {
                popups.push_back(children[i]);
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return popups;
}

// Gone means that no viewable window has the title, so a hidden or renamed window counts too. It
// is also true at once if the window has not appeared yet; wait for it to appear first.
bool XSession::WaitForWindowGone(const std::string& title, double seconds) {
    const auto start = Clock::now();
    while (secondsSince(start) < seconds) {
        if (!FindWindow(title)) {
            return true;
        }
        Pause(0.05);
    }
    return false;
}

void XSession::Geometry(Window window, int& x, int& y, int& width, int& height) {
    XWindowAttributes attributes{};  // all zero should the window be gone
    XGetWindowAttributes(display_, window, &attributes);
    Window child = 0;
    // The position in the attributes is relative to the parent, which is the frame under a
    // manager. Translating the window's own origin gives the place on the screen: 4, 24 inside a
    // borderless frame at 100, 50 gives 104, 74.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    width = attributes.width;
    height = attributes.height;
}

// All four values must match in the same poll. A manager moves and resizes in its own time, so a
// single look right after a request could still see the old geometry.
bool XSession::WaitForGeometry(Window window, int x, int y, int width, int height, double seconds) {
    const auto start = Clock::now();
    while (secondsSince(start) < seconds) {
        int gx = 0;
        int gy = 0;
        int gw = 0;
        int gh = 0;
        Geometry(window, gx, gy, gw, gh);
        if (gx == x && gy == y && gw == width && gh == height) {
            return true;
        }
        Pause(0.05);
    }
    return false;
}

Screenshot XSession::TakeScreenshot() {
    const Window root = DefaultRootWindow(display_);
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, root, &attributes);
    Screenshot shot;
    XImage* image = XGetImage(display_, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return shot;
    }
    shot.width = attributes.width;
    shot.height = attributes.height;
    // Rows follow one another from the top, so the pixel at x, y has index y * width + x: in a
    // picture 800 wide, 3, 2 is at 1603. The cast makes the product a size_t before it can
    // overflow an int.
    shot.pixels.reserve(static_cast<std::size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            shot.pixels.push_back({static_cast<int>((p >> 16) & 0xFF),
                                   static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)});
        }
    }
    // Frees the pixel data together with the image structure.
    XDestroyImage(image);
    return shot;
}

bool XSession::Click(int x, int y) {
    const std::string command = "DISPLAY=" + name_ + " xdotool mousemove " + std::to_string(x) +
                                " " + std::to_string(y) + " click 1";
    return std::system(command.c_str()) == 0;
}

// One xdotool command holds the whole gesture, with pauses that give the program time to handle
// the press and the moves before the release.
bool XSession::Drag(int x0, int y0, int x1, int y1) {
    std::string command = "DISPLAY=" + name_ + " xdotool mousemove " + std::to_string(x0) + " " +
                          std::to_string(y0) + " mousedown 1 sleep 0.2";
    for (int step = 1; step <= 5; ++step) {
        // Multiplying before dividing keeps the steps even and makes the last one land exactly on
        // the end: from 100 to 200 the moves go to 120, 140, 160, 180 and 200. Dividing step by 5
        // first would give 0 until the last step.
        command += " mousemove " + std::to_string(x0 + (x1 - x0) * step / 5) + " " +
                   std::to_string(y0 + (y1 - y0) * step / 5) + " sleep 0.1";
    }
    command += " mouseup 1";
    return std::system(command.c_str()) == 0;
}

// Needs a running window manager, as it is the manager that acts on the message. Naming both
// directions in one message asks for them as one change.
void XSession::AskManagerToMaximise(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // add
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] =
        static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1;  // a normal application asks
    // The message names the window but goes to the root, where the manager listens with the
    // substructure mask.
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Flushing sends the request without waiting for its effect; use WaitForGeometry for that.
    XFlush(display_);
}

// Asks the program to close the window, as a title bar's close button does, and works without a
// manager. The program may keep the window open, so the outcome has to be waited for with
// WaitForWindowGone or WaitForExit.
void XSession::SendCloseRequest(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

}  // namespace tavrel::xtest
