#include "tool_settings.h"

#include "toolhost/tool_options_text.h"

namespace tavrel {

std::string ApplyToolSettings(const ToolLibrary& tool, const std::vector<OptionSetting>& settings) {
    for (const ToolOptionInfo& option : ParseToolOptions(tool.optionsText())) {
        (void)tool.SetOption(option.name, option.defaultValue);
    }
    for (const OptionSetting& setting : settings) {
        if (!tool.SetOption(setting.name, setting.value)) return setting.name + "=" + setting.value;
    }
    return {};
}

}  // namespace tavrel
