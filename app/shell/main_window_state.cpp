#include "shell/main_window_state.h"

#include <chrono>
#include <thread>

#include <QWindow>

#include "common/threads/tick_count.h"
#include "platform/window_system.h"
#include "shell/main_window.h"

namespace tavrel {
namespace {

// How long a window manager gets to apply a new state before the relayout reads the size.
constexpr std::int32_t kStateChangeWaitMs = 1000;

bool isMaximised(const QWidget& window) {
    return (window.windowState() & Qt::WindowMaximized) != 0;
}

// A window manager applies a state change asynchronously; the relayout must read the
// size it settled on. Window-system messages taken meanwhile yield no program action.
void waitForSize(QWidget& window, const QSize& expected, const WindowStateHooks& hooks) {
    if (!window.isVisible() || !hooks.pollOnceAndDrop) {
        return;
    }
    const std::uint32_t start = TickCount();
    while (window.size() != expected &&
           static_cast<std::int32_t>(TickCount() - start) < kStateChangeWaitMs) {
        hooks.pollOnceAndDrop();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void applyState(MainWindow& mainWindow, WindowTarget target, const WindowStateHooks& hooks) {
    ProgramWindow& window = mainWindow.window();
    const bool windowManager = WindowManagerRuns();
    if (target == WindowTarget::Maximised) {
        if (!isMaximised(window) && !(window.windowState() & Qt::WindowMinimized)) {
            mainWindow.SetNormalRect(window.geometry());  // wherever the user moved it
        }
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        const QRect area = PrimaryWorkArea();
        if (!windowManager) {
            window.setGeometry(area);
        }
        waitForSize(window, area.size(), hooks);
    } else {
        window.setWindowState(window.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        // Set explicitly: a window that was first mapped maximised has no normal size the
        // window manager could return to.
        window.setGeometry(mainWindow.normalRect());
        waitForSize(window, mainWindow.normalRect().size(), hooks);
    }
}

}  // namespace

void SwitchMainWindowState(MainWindow& mainWindow, WindowTarget target,
                           const WindowStateHooks& hooks) {
    ProgramWindow& window = mainWindow.window();
    const bool maximise = target == WindowTarget::Maximised;
    SetWindowOpacity(&window, 0);
    if (hooks.setBusyIndicator) {
        hooks.setBusyIndicator(1);
    }
    if (QWidget* button = mainWindow.control(ButtonMaximize)) {
        button->setVisible(!maximise);
    }
    if (QWidget* button = mainWindow.control(ButtonRestore)) {
        button->setVisible(maximise);
    }
    applyState(mainWindow, target, hooks);
    mainWindow.RelayoutMainWindow();
    if (hooks.setBusyIndicator) {
        hooks.setBusyIndicator(0);
    }
    SetWindowOpacity(&window, 255);
}

void MinimiseMainWindow(MainWindow& mainWindow) {
    ProgramWindow& window = mainWindow.window();
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
}

void DragMainWindow(MainWindow& mainWindow) {
    ProgramWindow& window = mainWindow.window();
    if (isMaximised(window)) {
        return;
    }
    QWindow* handle = window.windowHandle();
    if (handle == nullptr || !handle->startSystemMove()) {
        window.BeginManualMove();  // no window manager to do it
    }
}

}  // namespace tavrel
