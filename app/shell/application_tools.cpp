// The tools' window side: running the chosen tool with progress, opening its settings,
// either stopped by the user at will.

#include <QMessageBox>
#include <QProgressBar>

#include "platform/text_conversion.h"
#include "shell/application.h"
#include "shell/keyboard_shortcuts.h"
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
    WhileToolWorks(label, [this, &label](const RunnerWait& wait) {
        return ::tavrel::RunTool(tools_, *sessions_, label, document_, runHooks(), wait,
                                 optionsToGive(label));
    });
    ShowModifiedState();
}

void Application::OpenToolSettings(const std::string& label) {
    if (toolRunning_ || ChooseOptions(label)) return;
    // The dialog is the runner's, owned by the main window through its native handle;
    // meanwhile the windows here keep repainting, and Stop ends a tool whose settings
    // never close.
    const auto mainWindow = static_cast<std::uint64_t>(mainWindow_->window().winId());
    WhileToolWorks(label, [this, &label, mainWindow](const RunnerWait& wait) {
        return ::tavrel::OpenToolSettings(tools_, *sessions_, label, mainWindow, wait);
    });
    FocusPreviewUnderPointer();  // the tool's own window has closed
}

void Application::WhileToolWorks(const std::string& label,
                                 const std::function<RunReport(const RunnerWait&)>& request) {
    // The polls of a wait dispatch nothing, so a request never starts inside another; a
    // tool calling back into the program must not either.
    if (toolRunning_) return;
    toolRunning_ = true;
    bool closeRequested = false;
    const RunReport report = WithStop(request, closeRequested);
    toolRunning_ = false;
    // Stopping was the user's own doing; every other end is explained.
    if (report.end && report.end->cause != EndCause::Stopped) ShowToolFailure(label, *report.end);
    // The tool has stopped; the close goes on as if asked now, questions included.
    if (closeRequested) {
        events_.Post(ProgramEvent{.number = kEventCloseRequest, .window = kWindowMain});
    }
}

RunHooks Application::runHooks() {
    return RunHooks{
        .showProgress = [this](int percent) { ShowToolProgress(percent); },
        .setBusy = [this](bool on) { SetBusyIndicator(on ? 1 : 0); },
        .redrawPreview = [this] { RedrawPreview(false); },
        .beforeResult = [this] { history_.Record(document_.workingImage()); },
    };
}

namespace {

bool isStopRequest(const ProgramEvent& event) {
    return event.number == kEventControl && event.control == ButtonStop;
}

}  // namespace

bool IsCloseRequest(const ProgramEvent& event) {
    return (event.number == kEventCloseRequest && event.window == kWindowMain) ||
           (event.number == kEventControl && event.control == ButtonClose);
}

RunReport Application::WithStop(const std::function<RunReport(const RunnerWait&)>& request,
                                bool& closeRequested) {
    // ButtonStop and Escape stop the tool; ButtonClose, its keys and a window manager's
    // close stop it too and close afterwards. Their events are dropped like all input
    // meanwhile, and heard as they go.
    UserInputBlocker blockInput(&mainWindow_->window());
    for (const ControlId id : {ButtonStop, ButtonClose}) blockInput.Allow(mainWindow_->control(id));
    blockInput.AllowKey(kStopKey);
    for (const QKeySequence& key : kCloseKeys) blockInput.AllowKey(key);
    bool stopRequested = false;
    const DroppedEventWatch watch(
        events_, [&stopRequested, &closeRequested](const ProgramEvent& event) {
            closeRequested = closeRequested || IsCloseRequest(event);
            stopRequested = stopRequested || closeRequested || isStopRequest(event);
        });
    QWidget* stop = mainWindow_->control(ButtonStop);
    if (stop != nullptr) stop->setEnabled(true);
    const RunnerWait wait{.keepWaiting =
                              [this, &stopRequested] {
                                  events_.PollOnceAndDrop();
                                  return !stopRequested;
                              },
                          .timeout = {}};
    const RunReport report = request(wait);
    if (stop != nullptr) stop->setEnabled(false);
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

}  // namespace tavrel
