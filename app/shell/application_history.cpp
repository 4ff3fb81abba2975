// The picture's history on the window side: undo and redo, the title's mark of unsaved
// changes, and the question asked before they would be lost.

#include "platform/text_conversion.h"
#include "shell/application.h"
#include "shell/unsaved_work_question.h"

namespace tavrel {

void Application::Undo() {
    if (history_.Undo(document_)) {
        RedrawPreview(false);
        ShowModifiedState();
    }
}

void Application::Redo() {
    if (history_.Redo(document_)) {
        RedrawPreview(false);
        ShowModifiedState();
    }
}

void Application::ShowModifiedState() {
    mainWindow_->ShowModified(document_.isOpen() && history_.modified());
}

bool Application::SettleUnsavedWork() {
    if (!document_.isOpen() || !history_.modified()) return true;
    const UnsavedWorkAnswer answer = AskAboutUnsavedWork(
        &mainWindow_->window(), texts_, QStringFromNativePath(document_.fileName()));
    FocusPreviewUnderPointer();
    switch (answer) {
    case UnsavedWorkAnswer::Save:
        // A cancelled or failed save keeps the picture, and the action waits.
        return SaveDocument();
    case UnsavedWorkAnswer::Discard:
        return true;
    case UnsavedWorkAnswer::Cancel:
        return false;
    }
    return false;
}

void Application::RequestClose() {
    if (SettleUnsavedWork()) RequestQuit();
}

}  // namespace tavrel
