#pragma once
// The busy indicator: window 2 with its turning dots, switched on and off by the main
// thread around every long operation.

#include <functional>

#include <QImage>
#include <QPointer>

#include "shell/busy/busy_animation.h"
#include "shell/busy/busy_window.h"

class QWidget;

namespace tavrel {

/// Switches the busy window on and off. Main thread only.
class BusyIndicator {
public:
    /// Lets the toolkit handle one pending window-system message without waiting and
    /// drops the program event it yields.
    using PollOnceAndDrop = std::function<void()>;

    /// `startThread` is for tests that need a thread start to fail; the default starts a
    /// real thread.
    explicit BusyIndicator(BusyAnimation::ThreadStarter startThread = {});
    /// Closes the busy window if it still exists (it also goes with its owner).
    ~BusyIndicator();
    BusyIndicator(const BusyIndicator&) = delete;
    BusyIndicator& operator=(const BusyIndicator&) = delete;

    /// Opens window 2, hidden. `owner` is the main window, which the busy window stays
    /// above and which takes it along when destroyed (null: a window of its own). `dot` is
    /// picture 4 (null: only the square and its border are drawn). `pollOnceAndDrop` is
    /// called once by every show and hide. A second call replaces the window.
    void CreateBusyWindow(QWidget* owner, const QImage& dot, PollOnceAndDrop pollOnceAndDrop);

    /// `state` 1 shows the indicator when it is off: the window is shown, the events are
    /// polled once, and a new animation thread starts (if none can start, the window is
    /// hidden again rather than left without its hide). `state` 0 hides it when it runs:
    /// the thread is told to end (not waited for), the owner is made the active window,
    /// the window is hidden and the events are polled once. Anything else, or no window
    /// yet: nothing. Always returns 0.
    int SetBusyIndicator(int state);

    /// Whether the indicator is on (`busyThread` holds a thread number).
    [[nodiscard]] bool IsOn() const;
    /// Window 2, or null before CreateBusyWindow or after it went with its owner.
    [[nodiscard]] BusyWindow* window() const { return window_.data(); }

private:
    void Show();
    void Hide();
    void HideWindow();
    void Poll();

    QPointer<BusyWindow> window_;
    PollOnceAndDrop pollOnceAndDrop_;
    BusyAnimation::ThreadStarter startThread_;
};

/// The program's one busy indicator.
[[nodiscard]] BusyIndicator& ProgramBusyIndicator();

/// CreateBusyWindow on the program's indicator: called once at start-up, after the main
/// window's controls exist and before its first relayout.
void CreateBusyWindow(QWidget* owner, const QImage& dot,
                      BusyIndicator::PollOnceAndDrop pollOnceAndDrop);

/// SetBusyIndicator on the program's indicator. Always returns 0.
int SetBusyIndicator(int state);

}  // namespace tavrel
