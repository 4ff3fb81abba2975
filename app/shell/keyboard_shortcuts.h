#pragma once
// The main window's keys: each posts the event of the control it stands for.

#include <QKeySequence>

#include "platform/event_queue.h"

namespace tavrel {

class MainWindow;

/// The keys that still act while a tool runs: Escape stops it, the close keys stop it
/// and then close.
inline const QKeySequence kStopKey{Qt::Key_Escape};
inline const QKeySequence kCloseKeys[] = {QKeySequence(Qt::CTRL | Qt::Key_Q),
                                          QKeySequence(Qt::CTRL | Qt::Key_W)};

/// Ctrl+O open, Ctrl+S save, Ctrl+Q and Ctrl+W close, Ctrl+Return run the chosen tool,
/// Ctrl+Shift+0 centre the view, Escape stop a running tool: each posts its control's
/// event, and only while that control is enabled and shown. + and - (main and keypad keys)
/// post one wheel notch of CanvasPreview, in and out. Ctrl+0 posts kEventZoom for the fit,
/// Ctrl+1 for 100 %, Ctrl++ (or Ctrl+=) and Ctrl+- for a close-up step. C posts
/// kEventCompare with the opened picture, Shift+C with the previous step. Ctrl+Z posts
/// kEventUndo, Ctrl+Shift+Z and Ctrl+Y kEventRedo. Page Down, Page Up, Home and End (main
/// and keypad keys) post kEventBrowse: next, previous, first and last picture of the
/// folder. The arrow keys a control does not take post kEventPan, a tenth of the view.
/// The keys belong to the main window and its controls.
void InstallShortcuts(MainWindow& mainWindow, EventQueue& events);

}  // namespace tavrel
