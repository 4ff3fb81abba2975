/*
 * Routes each program event to a free function through a table indexed by control number. The
 * handlers keep no state of their own: they turn an event into calls on the Application and reach
 * the main window and the document through it. Those for the two canvases and the open button also
 * branch on the event type, and several first check that there is a picture, or a chosen tool, to
 * work on.
 */
#include "shell/control_handlers.h"

#include <array>

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>

#include "platform/canvas.h"
#include "platform/control_id.h"
#include "shell/application.h"
#include "workspace/preview/preview_zoom.h"

namespace tavrel {
namespace {

using Handler = void (*)(Application&, const ProgramEvent&);

// The braces set the whole table to null, so a control not assigned here, such as a label, has no
// handler. Both scroll bars share one function, which tells them apart by event.control. Because
// the table is built at compile time, an index outside it would not compile.
constexpr std::array<Handler, kControlCount> makeHandlerTable() {
    std::array<Handler, kControlCount> table{};
    table[ButtonClose] = OnButtonClose;
    table[ButtonMinimize] = OnButtonMinimize;
    table[ButtonMaximize] = OnButtonMaximize;
    table[ButtonRestore] = OnButtonRestore;
    table[CanvasPreview] = OnCanvasPreview;
    table[ScrollVertical] = OnScrollBar;
    table[ScrollHorizontal] = OnScrollBar;
    table[ButtonCenterView] = OnButtonCenterView;
    table[CanvasThumbnail] = OnCanvasThumbnail;
    table[ButtonOpen] = OnButtonOpen;
    table[ButtonSave] = OnButtonSave;
    table[ButtonProcess] = OnButtonProcess;
    table[ButtonSettings] = OnButtonSettings;
    table[ComboTools] = OnComboTools;
    return table;
}

constexpr std::array<Handler, kControlCount> kHandlers = makeHandlerTable();

}  // namespace

void HandleControlEvent(Application& app, const ProgramEvent& event) {
    // Tested before the cast below, which would turn a negative number into a huge index.
    if (event.control < 0 || event.control >= kControlCount) {
        return;
    }
    if (const Handler handler = kHandlers[static_cast<std::size_t>(event.control)]) {
        handler(app, event);
    }
}

void OnButtonClose(Application& app, const ProgramEvent&) {
    app.RequestClose();
}

void OnButtonMinimize(Application& app, const ProgramEvent&) {
    MinimiseMainWindow(app.mainWindow());
}

// Maximise and restore take the same path with the same hooks and differ only in the target state.
void OnButtonMaximize(Application& app, const ProgramEvent&) {
    SwitchMainWindowState(app.mainWindow(), WindowTarget::Maximised, app.windowStateHooks());
}

void OnButtonRestore(Application& app, const ProgramEvent&) {
    SwitchMainWindowState(app.mainWindow(), WindowTarget::Normal, app.windowStateHooks());
}

void OnCanvasPreview(Application& app, const ProgramEvent& event) {
    switch (event.type) {
    case kCanvasPointerEnter:
        // So that wheel messages reach the canvas.
        app.mainWindow().canvas(CanvasPreview)->setFocus(Qt::OtherFocusReason);
        return;
    case kCanvasPointerLeave:
        // Clears the focus of whichever widget holds it, which need not be the canvas. There may
        // be none, as when another program is active.
        if (QWidget* focused = QApplication::focusWidget()) {
            focused->clearFocus();
        }
        return;
    case kCanvasWheel:
        if (!app.document().workingImage().empty()) {
            app.ZoomPreview(WheelDelta(event.wheelRotation));
        }
        return;
    case kCanvasZoomWheel:
        app.ZoomAroundPoint(WheelDelta(event.wheelRotation), event.x, event.y);
        return;
    case kCanvasSideWheel:
        // Turned away from the user, the wheel shows what lies left, as it shows what lies
        // above without Shift.
        app.PanView(-WheelDelta(event.wheelRotation), 0);
        return;
    case kCanvasDragStart:
        app.StartDrag(event.x, event.y);
        return;
    case kCanvasDrag:
        app.DragTo(event.x, event.y);
        return;
    case kCanvasDragEnd:
        // The release point counts as a last drag step, so movement since the previous kCanvasDrag
        // is not lost. It has to come before EndDrag closes the drag.
        app.DragTo(event.x, event.y);
        app.EndDrag();
        return;
    default:
        return;
    }
}

void OnScrollBar(Application& app, const ProgramEvent& event) {
    // Taken before the redraw so that the redraw can use the new position, and taken even when
    // there is no picture to redraw.
    app.TakeScrollBarPosition(static_cast<ControlId>(event.control));
    if (!app.document().workingImage().empty()) {
        app.RedrawPreview(false);
    }
}

void OnButtonCenterView(Application& app, const ProgramEvent&) {
    app.CentreView();
    app.RedrawPreview(false);
}

// A preview on hover: entering shows the opened picture, leaving redraws with false again, as the
// scroll and centre handlers do. Other event types change nothing.
void OnCanvasThumbnail(Application& app, const ProgramEvent& event) {
    if (app.document().originalImage().empty()) {
        return;
    }
    if (event.type == kCanvasPointerEnter) {
        app.RedrawPreview(true);  // the picture as it was opened
    } else if (event.type == kCanvasPointerLeave) {
        app.RedrawPreview(false);
    }
}

void OnButtonOpen(Application& app, const ProgramEvent& event) {
    // Asked before the requester shows or a dropped file takes the picture's place.
    if (!app.SettleUnsavedWork()) return;
    // Only this event type carries a file name to use; any other event of the button goes to
    // OpenDocument.
    if (event.type == kOpenNamedFile) {
        app.OpenNamedFile(event.fileName);  // from the command line or a drop
    } else {
        app.OpenDocument();
    }
}

// The result is dropped on purpose, since nothing in this handler depends on whether the save
// succeeded.
void OnButtonSave(Application& app, const ProgramEvent&) {
    (void)app.SaveDocument();
}

void OnButtonProcess(Application& app, const ProgramEvent&) {
    // QComboBox gives -1 when no entry is selected, and then no tool is run.
    if (app.mainWindow().comboTools()->currentIndex() >= 0) {
        app.RunTool(app.mainWindow().SelectedToolText());
    }
}

void OnButtonSettings(Application& app, const ProgramEvent&) {
    app.OpenToolSettings(app.mainWindow().SelectedToolText());
}

void OnComboTools(Application& app, const ProgramEvent&) {
    app.ShowToolInfo(app.mainWindow().SelectedToolText());
}

}  // namespace tavrel
