#pragma once
// A numbered top-level window that reports close requests and background presses.

#include <QPoint>
#include <QWidget>

#include "platform/event_queue.h"

namespace tavrel {

/// A top-level window addressed by its number. A close request (the window manager's
/// close button, Alt+F4, a close message) does not close it: it queues kEventCloseRequest
/// carrying the window number. A left-button press that no child control accepted queues
/// kEventLeftButtonDown. A change of its size queues kEventWindowResized. Once
/// AcceptFileDrops was called, a drop of files queues the first local file as
/// kOpenNamedFile of `dropControl`. The queue must outlive the window.
class ProgramWindow : public QWidget {
public:
    ProgramWindow(int windowNumber, EventQueue& queue, Qt::WindowFlags flags = {});

    [[nodiscard]] int windowNumber() const { return windowNumber_; }

    /// Moves the window with the pointer until the left button is released, for when the
    /// window system cannot do it (no window manager). Call while the button is held.
    void BeginManualMove();

    /// Lets files be dropped on the window (and its controls): the first local file of a
    /// drop is posted as a kOpenNamedFile event of control `dropControl`.
    void AcceptFileDrops(int dropControl);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int windowNumber_;
    EventQueue& queue_;
    bool moving_ = false;
    int dropControl_ = kNoNumber;
    QPoint grabOffset_;  // pointer position relative to the window's top-left corner
};

}  // namespace tavrel
