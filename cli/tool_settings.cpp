#include "tool_settings.h"

#include "toolhost/tool_options_text.h"

namespace tavrel {

std::string ApplyToolSettings(const ToolLibrary& tool, const std::vector<OptionSetting>& settings) {
    return ApplyToolSettings(
        tool.optionsText(),
        [&tool](const std::string& name, const std::string& value) {
            return tool.SetOption(name, value);
        },
        settings);
}

std::string ApplyToolSettings(
    const std::string& optionsText,
    const std::function<bool(const std::string& name, const std::string& value)>& set,
    const std::vector<OptionSetting>& settings) {
    for (const ToolOptionInfo& option : ParseToolOptions(optionsText)) {
        (void)set(option.name, option.defaultValue);
    }
    for (const OptionSetting& setting : settings) {
        if (!set(setting.name, setting.value)) return setting.name + "=" + setting.value;
    }
    return {};
}

}  // namespace tavrel
