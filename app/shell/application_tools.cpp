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
namespace {

QString Text(const std::string& utf8) {
    return QStringFromUtf8(utf8);
}

}  // namespace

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
    if (runners_) {
        const RunReport report = RunToolInRunner(label);
        toolRunning_ = false;
        // Stopping was the user's own doing; every other end is explained.
        if (report.outcome == RunOutcome::ToolFailed && report.failure.end != RunnerEnd::Stopped) {
            ShowToolFailure(label, report.failure);
        }
        return;
    }
    const UserInputBlocker blockInput(&mainWindow_->window());
    (void)::tavrel::RunTool(tools_, label, document_, runHooks());
    toolRunning_ = false;
}

RunHooks Application::runHooks() {
    return RunHooks{
        .showProgress = [this](int percent) { ShowToolProgress(percent); },
        .setBusy = [this](bool on) { SetBusyIndicator(on ? 1 : 0); },
        .redrawPreview = [this] { RedrawPreview(false); },
    };
}

RunReport Application::RunToolInRunner(const std::string& label) {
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
        ::tavrel::RunToolInRunner(tools_, *runners_, label, document_, runHooks(), wait);
    if (stop != nullptr) {
        QObject::disconnect(heard);
        stop->setEnabled(false);
    }
    return report;
}

void Application::ShowToolFailure(const std::string& label, const RunnerFailure& failure) {
    QMessageBox message(QMessageBox::Warning, Text(texts_.LookupText("message_tool_failed_title")),
                        Text(texts_.LookupText("message_tool_failed")) + u'\n' +
                            QStringFromUtf8(label) + u'\n' +
                            Text(ToolFailureReason(texts_, failure)),
                        QMessageBox::Ok, &mainWindow_->window());
    message.exec();
}

void Application::OpenToolSettings(const std::string& label) {
    ProgramWindow& window = mainWindow_->window();
    // The tool's own windows are owned by the main window through its native handle.
    auto* nativeHandle = reinterpret_cast<void*>(window.winId());
    if (runners_) {
        // The dialog is the runner's; meanwhile the windows here keep repainting.
        const RunReport report = OpenToolSettingsInRunner(
            tools_, *runners_, label, static_cast<std::uint64_t>(window.winId()),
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
        if (report.outcome == RunOutcome::ToolFailed) ShowToolFailure(label, report.failure);
        FocusPreviewUnderPointer();
        return;
    }
    (void)::tavrel::OpenToolSettings(
        tools_, label, nativeHandle,
        SettingsHooks{
            .setBusy = [this](bool on) { SetBusyIndicator(on ? 1 : 0); },
            .enableMainWindow = [&window](bool enabled) { window.setEnabled(enabled); },
        });
    FocusPreviewUnderPointer();  // the tool's own window has closed
}

}  // namespace tavrel
