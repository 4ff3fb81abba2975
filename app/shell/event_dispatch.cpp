/*
 * Carries out one program event by switching on its number and calling the Application method for
 * it, handing on just the fields that method needs. Control events go whole to HandleControlEvent,
 * which receives the application as well. A number with no case is dropped without effect.
 */
#include "shell/application.h"

#include "shell/control_handlers.h"

namespace tavrel {

void Application::DispatchEvent(const ProgramEvent& event) {
    switch (event.number) {
    case kEventCloseRequest:
        // Only WindowMain's close request ends the program; the others are ignored.
        if (event.window == kWindowMain) {
            RequestClose();
        }
        return;
    case kEventUndo:
        Undo();
        return;
    case kEventRedo:
        Redo();
        return;
    case kEventZoom:
        ZoomByKey(event.type, event.count);
        return;
    case kEventPan:
        PanView(event.x, event.y);
        return;
    case kEventCompare:
        ToggleSplitView(event.type);
        return;
    case kEventBrowse:
        Browse(event.type);
        return;
    case kEventWindowResized:
        // Another window's resize must not trigger the main window's relayout.
        if (event.window == kWindowMain) {
            RelayoutIfResized();
        }
        return;
    case kEventLeftButtonDown:
        DragMainWindow(mainWindow());
        return;
    case kEventControl:
        HandleControlEvent(*this, event);
        return;
    default:
        return;
    }
}

}  // namespace tavrel
