#pragma once
// A private X server (Xvfb) and the program running on it, for tests of real windows.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <X11/Xlib.h>

namespace tavrel::xtest {

/// An RGB pixel read from the screen.
struct Pixel {
    int red;
    int green;
    int blue;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

/// A whole-screen screenshot.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
    [[nodiscard]] Pixel at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
    /// Writes a binary PPM file for a person to look at.
    bool SavePpm(const std::string& path) const;
};

/// Starts Xvfb on a free display with one screen of width × height × 24 bits and no window
/// manager, and stops it (and anything started on it) when destroyed, or when the test
/// program ends however it ends.
class XSession {
public:
    XSession(int width, int height);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    [[nodiscard]] bool ok() const { return display_ != nullptr; }
    [[nodiscard]] Display* display() const { return display_; }
    [[nodiscard]] const std::string& name() const { return name_; }

    /// Paints the root window in one colour, so that what lies outside a window shows.
    void PaintRoot(Pixel colour);
    /// Starts `program` with `arguments` on this display. Returns false when it cannot be
    /// started.
    bool StartProgram(const std::string& program, const std::vector<std::string>& arguments = {});
    /// Starts a window manager (openbox) on this display and waits until it manages the
    /// screen. Returns false when it could not be started.
    bool StartWindowManager();
    /// Runs xdotool with `arguments` on this display; true when it succeeded.
    bool Xdotool(const std::string& arguments);
    /// Waits up to `seconds` for the program to end; its exit code, or nothing.
    std::optional<int> WaitForExit(double seconds);

    /// The viewable top-level window titled exactly `title`, waiting up to `seconds`.
    std::optional<Window> WaitForWindow(const std::string& title, double seconds);
    /// The viewable top-level window titled exactly `title`, if there is one now.
    std::optional<Window> FindWindow(const std::string& title);
    /// The viewable pop-up windows a person can act on (menus, drop-down lists:
    /// override-redirect), leaving out tooltips, which come and go with the pointer.
    std::vector<Window> Popups();
    /// Waits up to `seconds` until no viewable top-level window is titled `title`.
    bool WaitForWindowGone(const std::string& title, double seconds);
    /// Waits until the window has the given geometry (up to `seconds`); false otherwise.
    bool WaitForGeometry(Window window, int x, int y, int width, int height, double seconds);
    /// The window's position and size on the root window.
    void Geometry(Window window, int& x, int& y, int& width, int& height);
    [[nodiscard]] Screenshot TakeScreenshot();
    /// Clicks the left button at a root-window position (through the XTEST extension, via
    /// xdotool).
    bool Click(int x, int y);
    /// Presses the left button at (x0, y0), moves the pointer in steps to (x1, y1) and
    /// releases it there.
    bool Drag(int x0, int y0, int x1, int y1);
    /// Asks the window manager to maximise the window, as its title bar's button or a
    /// keyboard shortcut of the manager would (_NET_WM_STATE).
    void AskManagerToMaximise(Window window);
    /// Sends the window the close request a window manager sends (WM_DELETE_WINDOW).
    void SendCloseRequest(Window window);

private:
    std::optional<Window> FindViewable(Window parent, const std::string& title, int depth);
    bool IsTooltip(Window window);

    struct Server;  // the Xvfb process; kept out of this header's namespaces
    std::unique_ptr<Server> server_;
    pid_t program_ = -1;
    pid_t windowManager_ = -1;
    Display* display_ = nullptr;
    std::string name_;
};

/// Sleeps for `seconds`.
void Pause(double seconds);

}  // namespace tavrel::xtest
