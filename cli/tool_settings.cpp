#include "cli/tool_settings.h"

#include "toolhost/tool_options_text.h"

namespace tavrel {

std::string ApplyToolSettings(const DescribedTool& tool, ToolSession* session,
                              const std::vector<OptionSetting>& settings,
                              std::chrono::seconds timeout) {
    const RunnerWait wait{.keepWaiting = {}, .timeout = timeout};
    auto set = [&tool, session, &wait](const std::string& name, const std::string& value) {
        return session != nullptr && tool.hasOptions() &&
               session->SetOption(name, value, wait).value_or(false);
    };
    for (const ToolOptionInfo& option : ParseToolOptions(tool.optionsText())) {
        (void)set(option.name, option.defaultValue);
    }
    for (const OptionSetting& setting : settings) {
        if (!set(setting.name, setting.value)) return setting.name + "=" + setting.value;
    }
    return {};
}

}  // namespace tavrel
