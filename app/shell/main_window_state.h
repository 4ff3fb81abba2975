#pragma once
// Maximise, restore, minimise and move the main window.

#include <functional>

namespace tavrel {

class MainWindow;

/// The state SwitchMainWindowState brings the main window into.
enum class WindowTarget { Maximised, Normal };

/// What the state switch needs from the rest of the program; each may be left empty.
struct WindowStateHooks {
    /// SetBusyIndicator(1) before the change, SetBusyIndicator(0) after it.
    std::function<void(int state)> setBusyIndicator;
    /// Lets the window system handle its pending messages once and drops the program
    /// events they produce (used while waiting for the window manager to apply the state).
    std::function<void()> pollOnceAndDrop;
};

/// In this order: opacity 0; busy on; hide or show ButtonMaximize; show or hide
/// ButtonRestore; the window state (maximised covers the work area of the primary
/// display, normal returns to the normal rectangle); RelayoutMainWindow; busy off;
/// opacity 255. Without a window manager the window's geometry is set directly.
void SwitchMainWindowState(MainWindow& mainWindow, WindowTarget target,
                           const WindowStateHooks& hooks);

/// Minimises the main window and changes nothing else: no opacity change, no relayout,
/// no change of the window buttons.
void MinimiseMainWindow(MainWindow& mainWindow);

/// Starts moving the main window with the pointer while the left button is held, as if
/// its caption were pressed. Does nothing while the window is maximised.
void DragMainWindow(MainWindow& mainWindow);

}  // namespace tavrel
