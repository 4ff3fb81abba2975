#pragma once
// Reading a tool's description of its options.

#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

/// One option as a tool describes it; the numbers are kept as the tool wrote them.
struct ToolOptionInfo {
    std::string name;
    std::string defaultValue;
    std::string minimum;
    std::string maximum;
    bool operator==(const ToolOptionInfo&) const = default;
};

/// The options in a getToolOptions text: lines "name TAB default TAB minimum TAB maximum".
/// Lines that do not have four fields and a name of letters, digits and '_' are skipped.
[[nodiscard]] std::vector<ToolOptionInfo> ParseToolOptions(std::string_view text);

}  // namespace tavrel
