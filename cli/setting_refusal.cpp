#include "cli/setting_refusal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "cli/near_name.h"
#include "toolhost/tool_options_text.h"

namespace tavrel {
namespace {

// A number as tools read them: decimal with '.' as the point, an optional sign, no
// exponent and nothing around it, whatever the locale.
std::optional<double> numberIn(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string unknownName(const std::vector<ToolOptionInfo>& options, const std::string& name) {
    if (options.empty()) return "the tool has no options";
    std::vector<std::string> names;
    for (const ToolOptionInfo& option : options) names.push_back(option.name);
    std::string list;
    for (const std::string& known : names) list += (list.empty() ? "" : ", ") + known;
    if (std::optional<std::string> meant = NearestName(name, names)) {
        return "unknown option, did you mean " + *meant + "? (options: " + list + ")";
    }
    return "unknown option (options: " + list + ")";
}

// "3,5" read with the decimal point the user's locale may have taught them.
std::optional<std::string> withDecimalPoint(std::string value) {
    if (std::ranges::count(value, ',') != 1) return std::nullopt;
    std::ranges::replace(value, ',', '.');
    if (!numberIn(value)) return std::nullopt;
    return value;
}

std::optional<std::string> badValue(const ToolOptionInfo& option, const std::string& value) {
    const std::optional<double> minimum = numberIn(option.minimum);
    const std::optional<double> maximum = numberIn(option.maximum);
    // A range the tool wrote badly is not told, and left to the tool to enforce.
    const std::string range =
        minimum && maximum ? option.name + " takes " + option.minimum + " to " + option.maximum
                           : "";
    const std::optional<double> number = numberIn(value);
    if (!number) {
        if (std::optional<std::string> meant = withDecimalPoint(value)) {
            return "the decimal point is '.', as in " + *meant;
        }
        return range.empty() ? "not a number (see --list-tools)" : "not a number; " + range;
    }
    if (range.empty() || (*number >= *minimum && *number <= *maximum)) return std::nullopt;
    return "out of range, " + range;
}

}  // namespace

std::optional<std::string> SettingRefusal(std::string_view optionsText,
                                          const OptionSetting& setting) {
    const std::vector<ToolOptionInfo> options = ParseToolOptions(optionsText);
    const auto option = std::ranges::find(options, setting.name, &ToolOptionInfo::name);
    const std::optional<std::string> reason = option == options.end()
                                                  ? unknownName(options, setting.name)
                                                  : badValue(*option, setting.value);
    if (!reason) return std::nullopt;
    return setting.name + "=" + setting.value + ": " + *reason;
}

std::string ToolRefusal(const OptionSetting& setting) {
    return setting.name + "=" + setting.value + ": refused by the tool (see --list-tools)";
}

}  // namespace tavrel
