#pragma once
// What each control's event does, by control number.

#include "platform/program_event.h"

namespace tavrel {

class Application;

/// Runs the handler of the event's control; controls without one, and event types a
/// handler does not list, do nothing. Main thread, from the event loop only.
void HandleControlEvent(Application& app, const ProgramEvent& event);

/// The handlers, one per control that has one.
void OnButtonClose(Application& app, const ProgramEvent& event);
void OnButtonMinimize(Application& app, const ProgramEvent& event);
void OnButtonMaximize(Application& app, const ProgramEvent& event);
void OnButtonRestore(Application& app, const ProgramEvent& event);
void OnCanvasPreview(Application& app, const ProgramEvent& event);
void OnScrollBar(Application& app, const ProgramEvent& event);
void OnButtonCenterView(Application& app, const ProgramEvent& event);
void OnCanvasThumbnail(Application& app, const ProgramEvent& event);
void OnButtonOpen(Application& app, const ProgramEvent& event);
void OnButtonSave(Application& app, const ProgramEvent& event);
void OnButtonProcess(Application& app, const ProgramEvent& event);
void OnButtonSettings(Application& app, const ProgramEvent& event);
void OnComboTools(Application& app, const ProgramEvent& event);

}  // namespace tavrel
