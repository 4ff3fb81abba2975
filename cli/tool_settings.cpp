/*
 * Brings a tool session to known option values in three passes: check the settings against the
 * tool's description, set the described defaults, then apply the settings in order. A setting
 * refused in the first pass returns before the session is touched; one refused in the last leaves
 * the earlier ones applied.
 */
#include "cli/tool_settings.h"

#include <optional>

#include "cli/setting_refusal.h"
#include "toolhost/tool_options_text.h"

namespace tavrel {

std::string ApplyToolSettings(const DescribedTool& tool, ToolSession* session,
                              const std::vector<OptionSetting>& settings,
                              std::chrono::seconds timeout) {
    // Settings the tool says it cannot take are refused with a reason before it is asked.
    const std::string_view described =
        tool.hasOptions() ? std::string_view(tool.optionsText()) : std::string_view();
    for (const OptionSetting& setting : settings) {
        if (std::optional<std::string> refusal = SettingRefusal(described, setting)) {
            return *refusal;
        }
    }
    const RunnerWait wait{.keepWaiting = {}, .timeout = timeout};
    auto set = [session, &wait](const std::string& name, const std::string& value) {
        // A null session and a call that yields no result both count as not taken.
        return session != nullptr && session->SetOption(name, value, wait).value_or(false);
    };
    // A default that is not taken stops nothing; its result is dropped.
    for (const ToolOptionInfo& option : ParseToolOptions(described)) {
        (void)set(option.name, option.defaultValue);
    }
    for (const OptionSetting& setting : settings) {
        if (!set(setting.name, setting.value)) return ToolRefusal(setting);
    }
    return {};
}

}  // namespace tavrel
