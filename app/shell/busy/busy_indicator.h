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

/// Switches the busy window on and off. The program has one, owned by the Application and
/// handed to whatever shows it. Main thread only.
class BusyIndicator {
public:
    /// Lets the toolkit handle one pending window-system message without waiting and
    /// drops the program event it yields.
    using PollOnceAndDrop = std::function<void()>;

    /// `startThread` is for tests that need a thread start to fail; the default starts a
    /// real thread.
    explicit BusyIndicator(BusyAnimation::ThreadStarter startThread = {});
    /// The busy window stays with its owner, which takes it along.
    ~BusyIndicator() = default;
    BusyIndicator(const BusyIndicator&) = delete;
    BusyIndicator& operator=(const BusyIndicator&) = delete;

    /// Opens window 2, hidden. `owner` is the main window, which the busy window stays
    /// above and which owns it and takes it along when destroyed; without an owner nothing
    /// is opened. `dot` is picture 4 (null: only the square and its border are drawn).
    /// `pollOnceAndDrop` is called once by every show and hide. A second call replaces the
    /// window: the old one is hidden and its owner deletes it when control returns to the
    /// event loop.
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

    QPointer<BusyWindow> window_;  // owned by its owner widget
    PollOnceAndDrop pollOnceAndDrop_;
    BusyAnimation::ThreadStarter startThread_;
};

}  // namespace tavrel
