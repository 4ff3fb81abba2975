// A tool's options in the window: the dialog the program draws for them, the values the
// user chose there, given to the tool before each run and kept for later sessions.

#include "platform/text_conversion.h"
#include "shell/application.h"
#include "shell/options_dialog.h"
#include "shell/remembered_options.h"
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

const OptionValues& Application::chosenOptions(const std::string& label) const {
    static const OptionValues none;
    const auto found = chosenOptions_.find(label);
    return found != chosenOptions_.end() ? found->second : none;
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
    const bool accepted = dialog.exec() == QDialog::Accepted;
    FocusPreviewUnderPointer();
    if (!accepted) return true;
    OptionValues chosen;
    const std::vector<double> shown = dialog.values();
    for (std::size_t i = 0; i < options.size(); ++i) {
        chosen.push_back({options[i].name, OptionValueText(shown[i])});
    }
    RememberOptions(*tool, chosen);
    chosenOptions_[label] = std::move(chosen);
    return true;
}

}  // namespace tavrel
