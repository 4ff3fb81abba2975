/*
 * Checks one option setting against the descriptions parsed from a tool's text and words the
 * reason when it does not fit. SettingRefusal looks the name up: a miss goes to unknownName, a hit
 * to badValue, and either reason is put after the setting as NAME=VALUE. ToolRefusal checks
 * nothing; it words the line for a setting that was not taken although its description allows it.
 */
#include "cli/setting_refusal.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cli/near_name.h"
#include "toolhost/option_range.h"
#include "toolhost/tool_options_text.h"

namespace tavrel {
namespace {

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
    // Exactly one comma is required, so "1,000,5" gets no hint, and the changed text must read as
    // a number before it is offered.
    if (std::ranges::count(value, ',') != 1) return std::nullopt;
    std::ranges::replace(value, ',', '.');
    if (!ReadOptionNumber(value)) return std::nullopt;
    return value;
}

std::optional<std::string> badValue(const ToolOptionInfo& option, const std::string& value) {
    const std::optional<double> minimum = ReadOptionNumber(option.minimum);
    const std::optional<double> maximum = ReadOptionNumber(option.maximum);
    // A range the tool wrote badly is not told, and left to the tool to enforce.
    const std::string range =
        minimum && maximum ? option.name + " takes " + option.minimum + " to " + option.maximum
                           : "";
    const std::optional<double> number = ReadOptionNumber(value);
    if (!number) {
        // Tried before the general reason, so that "3,5" is answered with "3.5" and not merely
        // called no number.
        if (std::optional<std::string> meant = withDecimalPoint(value)) {
            return "the decimal point is '.', as in " + *meant;
        }
        return range.empty() ? "not a number (see --list-tools)" : "not a number; " + range;
    }
    // An empty range means that a bound could not be read, so any number passes. It is tested
    // first because minimum or maximum may then hold nothing to dereference. The bounds themselves
    // are allowed.
    if (range.empty() || (*number >= *minimum && *number <= *maximum)) return std::nullopt;
    return "out of range, " + range;
}

}  // namespace

std::optional<std::string> SettingRefusal(std::string_view optionsText,
                                          const OptionSetting& setting) {
    const std::vector<ToolOptionInfo> options = ParseToolOptions(optionsText);
    // If a name is described more than once, the first description counts.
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
