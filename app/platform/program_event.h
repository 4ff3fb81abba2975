#pragma once
// The program events the window system is turned into, and the numbers they carry.

#include <cstdint>
#include <string>

namespace tavrel {

/// Event numbers returned by EventQueue::PollEvent (0: nothing pending).
inline constexpr int kEventNone = 0;
/// The window's size changed (a window manager's maximise, resize or snap included);
/// carries the window number.
inline constexpr int kEventWindowResized = 5;
/// A close request for a window; carries the window number. The window stays open.
inline constexpr int kEventCloseRequest = 16;
/// A left-button press that no control turned into another event; carries nothing.
inline constexpr int kEventLeftButtonDown = 513;
/// An event of a control; carries the control number and the event type.
inline constexpr int kEventControl = 13100;
/// Undo and redo of the last change to the working picture (keys only); carry nothing.
inline constexpr int kEventUndo = 13101;
inline constexpr int kEventRedo = 13102;
/// Opening another picture of the open picture's folder (keys only); the type says which.
inline constexpr int kEventBrowse = 13103;
/// A zoom by key (keys only); carries one of the kZoom types.
inline constexpr int kEventZoom = 13110;
/// The split view's key (keys only); carries one of the kCompare types.
inline constexpr int kEventCompare = 13111;
/// Moving the view over the picture (the arrow keys, the scroll bars' steps, Shift+wheel);
/// carries in x and y how far, in tenths of the view (positive: right and down).
inline constexpr int kEventPan = 13112;

/// Event types of the two canvases.
inline constexpr int kCanvasPointerEnter = 65537;
inline constexpr int kCanvasPointerLeave = 65538;
inline constexpr int kCanvasWheel = 65546;
/// The wheel with Ctrl held (a zoom around the pointer) and with Shift held (sideways);
/// carry the rotation as kCanvasWheel does, and the pointer's position.
inline constexpr int kCanvasZoomWheel = 65547;
inline constexpr int kCanvasSideWheel = 65548;
/// The left button pressed over a canvas, the pointer moved while it is held, and its
/// release; carry the pointer's position.
inline constexpr int kCanvasDragStart = 65549;
inline constexpr int kCanvasDrag = 65550;
inline constexpr int kCanvasDragEnd = 65551;
/// Event type of buttons, scroll bars and the tool list: there is only one kind each.
inline constexpr int kControlActivated = 0;
/// Event type of ButtonOpen for a file named from outside (the command line, a drop):
/// opens `fileName` as if it had been chosen in the open requester.
inline constexpr int kOpenNamedFile = 1;
/// Event types of kEventBrowse: the next or previous picture in file-name order, the first
/// or the last.
inline constexpr int kBrowseNext = 0;
inline constexpr int kBrowsePrevious = 1;
inline constexpr int kBrowseFirst = 2;
inline constexpr int kBrowseLast = 3;

/// Event types of kEventZoom: the whole picture in the view, 100 %, and one step in or out
/// along the close-up levels (up to 3200 %).
inline constexpr int kZoomFit = 0;
inline constexpr int kZoomActualSize = 1;
inline constexpr int kZoomCloseUpIn = 2;
inline constexpr int kZoomCloseUpOut = 3;

/// Event types of kEventCompare: the split view with the opened picture, or with the
/// previous step of the history.
inline constexpr int kCompareWithOpened = 0;
inline constexpr int kCompareWithPreviousStep = 1;

/// Window numbers.
inline constexpr int kWindowMain = 0;
inline constexpr int kWindowSplash = 1;
inline constexpr int kWindowBusy = 2;
/// Carried by events that name no window or control.
inline constexpr int kNoNumber = -1;

/// One queued program event.
struct ProgramEvent {
    int number = kEventNone;
    int window = kNoNumber;
    int control = kNoNumber;
    int type = 0;
    /// For kCanvasWheel: the signed wheel rotation in eighths of a degree, 120 per notch,
    /// positive when the wheel turns away from the user.
    int wheelRotation = 0;
    /// For kEventZoom's close-up steps: how many steps, the keys pressed during one redraw.
    int count = 1;
    /// For the canvases' pointer events: the pointer's position on the drawing surface.
    /// For kEventPan: how far the view moves.
    int x = 0;
    int y = 0;
    /// For kOpenNamedFile: the file's path as the file system spells it.
    std::string fileName{};
};

}  // namespace tavrel
