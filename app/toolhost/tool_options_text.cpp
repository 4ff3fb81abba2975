/*
 * Turns a tool's option text into records. Each line is cut at tabs and either skipped whole or
 * kept, with fallbacks for its optional fields. Default, minimum and maximum are copied without
 * checking that they are numbers.
 */
#include "toolhost/tool_options_text.h"

#include <algorithm>

#include "protocol/shown_text.h"
#include "toolhost/option_range.h"
#include "toolhost/text_fields.h"

namespace tavrel {
namespace {

bool isOptionName(std::string_view name) {
    return !name.empty() && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

// The optional fields after the first four; later versions may add more after them.
void readOptionalFields(const std::vector<std::string_view>& fields, ToolOptionInfo& option) {
    if (fields.size() > 4) option.label = WithoutControlCharacters(std::string(fields[4]));
    // Also covers a label made only of control characters, which is empty once they are taken out.
    if (option.label.empty()) option.label = option.name;
    if (fields.size() > 5) {
        const std::optional<double> step = ReadOptionNumber(fields[5]);
        // The number is read only as a check and the tool's spelling is kept; "0" or "-1" leaves
        // the step empty.
        if (step && *step > 0) option.step = std::string(fields[5]);
    }
    if (fields.size() > 6) option.logarithmic = fields[6] == "log";
}

}  // namespace

std::vector<ToolOptionInfo> ParseToolOptions(std::string_view text) {
    std::vector<ToolOptionInfo> options;
    for (std::string_view line : SplitFields(text, '\n')) {
        // With CR LF line ends, a last field "log\r" would otherwise not equal "log".
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::vector<std::string_view> fields = SplitFields(line, '\t');
        if (fields.size() < 4 || !isOptionName(fields[0])) continue;
        ToolOptionInfo option{std::string(fields[0]), std::string(fields[1]),
                              std::string(fields[2]), std::string(fields[3])};
        readOptionalFields(fields, option);
        options.push_back(std::move(option));
    }
    return options;
}

}  // namespace tavrel
