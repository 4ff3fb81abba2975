// The tools' window side: running the chosen tool with progress, opening its settings.

#include <QProgressBar>

#include "shell/application.h"
#include "shell/user_input_blocker.h"
#include "toolhost/open_tool_settings.h"
#include "toolhost/run_tool.h"

namespace tavrel {

void Application::ShowToolProgress(int percent) {
    if (QProgressBar* bar = mainWindow_->progressTool()) bar->setValue(percent);
    // The bar and the windows repaint; whatever the user did meanwhile acts neither now
    // nor later.
    events_.PollOnceAndDrop();
}

void Application::RunTool(const std::string& label) {
    // The polls of a run dispatch nothing, so a run never starts inside another; a tool
    // calling back into the program must not either.
    if (toolRunning_) return;
    toolRunning_ = true;
    const UserInputBlocker blockInput(&mainWindow_->window());
    (void)::tavrel::RunTool(tools_, label, document_,
                            RunHooks{
                                .showProgress = [this](int percent) { ShowToolProgress(percent); },
                                .setBusy = [this](bool on) { SetBusyIndicator(on ? 1 : 0); },
                                .redrawPreview =
                                    [this] {
                                        preview_.WorkingPictureChanged();
                                        RedrawPreview(false);
                                    },
                            });
    toolRunning_ = false;
}

void Application::OpenToolSettings(const std::string& label) {
    ProgramWindow& window = mainWindow_->window();
    // The tool's own windows are owned by the main window through its native handle.
    auto* nativeHandle = reinterpret_cast<void*>(window.winId());
    (void)::tavrel::OpenToolSettings(
        tools_, label, nativeHandle,
        SettingsHooks{
            .setBusy = [this](bool on) { SetBusyIndicator(on ? 1 : 0); },
            .enableMainWindow = [&window](bool enabled) { window.setEnabled(enabled); },
        });
    FocusPreviewUnderPointer();  // the tool's own window has closed
}

}  // namespace tavrel
