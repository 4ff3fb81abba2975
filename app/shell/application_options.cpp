// A tool's options in the window: the dialog the program draws for them, the values the
// user chose there, given to the tool before each run and kept for later sessions.

#include <QCoreApplication>
#include <QTimer>

#include "platform/text_conversion.h"
#include "shell/application.h"
#include "shell/keyboard_shortcuts.h"
#include "shell/options_dialog.h"
#include "shell/remembered_options.h"
#include "shell/user_input_blocker.h"
#include "toolhost/option_range.h"
#include "toolhost/tool_options_text.h"

namespace tavrel {
namespace {

std::vector<DialogOption> dialogOptionsOf(const DescribedTool& tool) {
    if (!tool.hasOptions()) return {};
    return DialogOptions(ParseToolOptions(tool.optionsText()));
}

// The value `chosen` holds for `option`, else its default.
double shownValue(const DialogOption& option, const OptionValues& chosen) {
    for (const OptionValue& value : chosen) {
        if (value.name != option.name) continue;
        if (const std::optional<double> number = ReadOptionNumber(value.value)) return *number;
    }
    return option.range.defaultValue;
}

}  // namespace

bool Application::HasSettings(const DescribedTool& tool) {
    return tool.hasSettings() || !dialogOptionsOf(tool).empty();
}

void Application::RecallChosenOptions(const std::vector<std::string>& labels) {
    chosenOptions_.clear();
    for (const std::string& label : labels) {
        const DescribedTool* tool = tools_.Find(label);
        if (tool == nullptr || !tool->hasOptions()) continue;
        OptionValues remembered = RememberedOptions(*tool);
        if (!remembered.empty()) chosenOptions_[label] = std::move(remembered);
    }
}

OptionValues Application::optionsToGive(const std::string& label) const {
    const DescribedTool* tool = tools_.Find(label);
    if (tool == nullptr || !tool->hasOptions()) return {};
    OptionValues values;
    for (const ToolOptionInfo& option : ParseToolOptions(tool->optionsText())) {
        std::string value = option.defaultValue;
        for (const OptionValue& chosen : chosenOptions(label)) {
            if (chosen.name == option.name) value = chosen.value;
        }
        values.push_back({option.name, std::move(value)});
    }
    return values;
}

const OptionValues& Application::chosenOptions(const std::string& label) const {
    static const OptionValues none;
    const auto found = chosenOptions_.find(label);
    return found != chosenOptions_.end() ? found->second : none;
}

bool Application::AwaitOptionsDialog(QDialog& dialog) {
    // The main window waits, as during a run, but for the thumbnail: resting the pointer
    // on it still shows the picture as it was opened. Closing the program closes the
    // dialog as Annuler does, then goes on.
    UserInputBlocker blockInput(&mainWindow_->window());
    blockInput.Allow(mainWindow_->control(CanvasThumbnail));
    for (const QKeySequence& key : kCloseKeys) blockInput.AllowKey(key);
    bool closeRequested = false;
    dialog.show();
    while (dialog.isVisible()) {
        if (events_.PollEvent() == kEventNone) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            continue;
        }
        const ProgramEvent& event = events_.current();
        if (event.number == kEventControl && event.control == CanvasThumbnail) {
            DispatchEvent(event);
        } else if (IsCloseRequest(event)) {
            closeRequested = true;
            dialog.reject();
        }
    }
    if (closeRequested) {
        events_.Post(ProgramEvent{.number = kEventCloseRequest, .window = kWindowMain});
    }
    return dialog.result() == QDialog::Accepted;
}

bool Application::ChooseOptions(const std::string& label) {
    const DescribedTool* tool = tools_.Find(label);
    if (tool == nullptr) return false;
    std::vector<DialogOption> options = dialogOptionsOf(*tool);
    if (options.empty()) return false;
    std::vector<double> values;
    for (const DialogOption& option : options) {
        values.push_back(shownValue(option, chosenOptions(label)));
    }
    OptionsDialog dialog(texts_, label, options, values, &mainWindow_->window());
    const auto shownValues = [&dialog, &options] {
        OptionValues shown;
        const std::vector<double> numbers = dialog.values();
        for (std::size_t i = 0; i < options.size(); ++i) {
            shown.push_back({options[i].name, OptionValueText(numbers[i])});
        }
        return shown;
    };
    // The preview follows the dialog from its first values on; values still waiting when
    // it closes are not run.
    dialog.OnValuesChanged([this, &label, &shownValues] { PreviewOptions(label, shownValues()); });
    QObject::connect(&dialog, &QDialog::finished, [this] { livePreview_.pending = false; });
    QTimer::singleShot(0, &dialog, [this, &dialog, &label, &shownValues] {
        // Window managers that keep the focus where the user's last click went would leave
        // it on the main window, which takes no input now.
        dialog.activateWindow();
        PreviewOptions(label, shownValues());
    });
    const bool accepted = AwaitOptionsDialog(dialog);
    EndLivePreview();
    FocusPreviewUnderPointer();
    if (!accepted) {
        RedrawPreview(false);
        return true;
    }
    OptionValues chosen = shownValues();
    RememberOptions(*tool, chosen);
    chosenOptions_[label] = std::move(chosen);
    // As Process does: the whole picture, one step to undo.
    if (document_.isOpen()) {
        RunTool(label);
    } else {
        RedrawPreview(false);
    }
    return true;
}

}  // namespace tavrel
