// The tools' window side: running the chosen tool with progress, opening its settings.

#include <QMessageBox>
#include <QProgressBar>

#include "platform/image_button.h"
#include "platform/text_conversion.h"
#include "shell/application.h"
#include "shell/tool_failure_text.h"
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
    const RunReport report = RunToolWithStop(label);
    toolRunning_ = false;
    // Stopping was the user's own doing; every other end is explained.
    if (report.end && report.end->cause != EndCause::Stopped) ShowToolFailure(label, *report.end);
}

RunHooks Application::runHooks() {
    return RunHooks{
        .showProgress = [this](int percent) { ShowToolProgress(percent); },
        .setBusy = [this](bool on) { SetBusyIndicator(on ? 1 : 0); },
        .redrawPreview = [this] { RedrawPreview(false); },
    };
}

RunReport Application::RunToolWithStop(const std::string& label) {
    UserInputBlocker blockInput(&mainWindow_->window());
    ImageButton* stop = mainWindow_->imageButton(ButtonStop);
    bool stopPressed = false;
    QMetaObject::Connection heard;
    if (stop != nullptr) {
        // ButtonStop is the one control that answers while a tool runs; its click ends
        // the runner rather than going through the event queue, which drops it meanwhile.
        blockInput.Allow(stop);
        heard = QObject::connect(stop, &QAbstractButton::clicked,
                                 [&stopPressed] { stopPressed = true; });
        stop->setEnabled(true);
    }
    const RunnerWait wait{.keepWaiting =
                              [this, &stopPressed] {
                                  events_.PollOnceAndDrop();
                                  return !stopPressed;
                              },
                          .timeout = {}};
    const RunReport report =
        ::tavrel::RunTool(tools_, *sessions_, label, document_, runHooks(), wait);
    if (stop != nullptr) {
        QObject::disconnect(heard);
        stop->setEnabled(false);
    }
    return report;
}

void Application::ShowToolFailure(const std::string& label, const RunnerEnd& end) {
    QMessageBox message(
        QMessageBox::Warning, QStringFromUtf8(texts_.LookupText("message_tool_failed_title")),
        QStringFromUtf8(texts_.LookupText("message_tool_failed")) + u'\n' + QStringFromUtf8(label) +
            u'\n' + QStringFromUtf8(ToolFailureReason(texts_, end)),
        QMessageBox::Ok, &mainWindow_->window());
    message.exec();
}

void Application::OpenToolSettings(const std::string& label) {
    ProgramWindow& window = mainWindow_->window();
    // The dialog is the runner's, owned by the main window through its native handle;
    // meanwhile the windows here keep repainting.
    const RunReport report = ::tavrel::OpenToolSettings(
        tools_, *sessions_, label, static_cast<std::uint64_t>(window.winId()),
        SettingsHooks{
            .setBusy = [this](bool on) { SetBusyIndicator(on ? 1 : 0); },
            .enableMainWindow = [&window](bool enabled) { window.setEnabled(enabled); },
        },
        RunnerWait{.keepWaiting =
                       [this] {
                           events_.PollOnceAndDrop();
                           return true;
                       },
                   .timeout = {}});
    if (report.end) ShowToolFailure(label, *report.end);
    FocusPreviewUnderPointer();  // the tool's own window has closed
}

}  // namespace tavrel
