#pragma once
// The main window's keys: each posts the event of the control it stands for.

#include "platform/event_queue.h"

namespace tavrel {

class MainWindow;

/// Ctrl+O open, Ctrl+S save, Ctrl+Q and Ctrl+W close, Ctrl+Return run the chosen tool,
/// Ctrl+0 centre the view: each posts its control's event, and only while that control is
/// enabled and shown. + and - (main and keypad keys) post one wheel notch of
/// CanvasPreview, in and out. The keys belong to the main window and its controls.
void InstallShortcuts(MainWindow& mainWindow, EventQueue& events);

}  // namespace tavrel
