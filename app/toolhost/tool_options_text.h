#pragma once
// Reading a tool's description of its options.

#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

/// One option as a tool describes it. The numbers are kept as the tool wrote them, for
/// handing back to it; the fields a tool of the contract's version 2 does not give have
/// their fallbacks.
struct ToolOptionInfo {
    std::string name;
    std::string defaultValue;
    std::string minimum;
    std::string maximum;
    std::string label;         ///< for people, control characters taken out; else the name
    std::string step;          ///< the smallest change worth making; empty: none given
    bool logarithmic = false;  ///< a slider gives the small values as much room as the large
    bool operator==(const ToolOptionInfo&) const = default;
};

/// The options in a getToolOptions text, one per line:
/// "name TAB default TAB minimum TAB maximum [TAB label [TAB step [TAB scale]]]", scale
/// "linear" or "log". Lines with fewer than four fields or a name not made of letters,
/// digits and '_' are skipped; an optional field that is empty or makes no sense (a step
/// that is no positive number, an unknown scale) gets its fallback.
[[nodiscard]] std::vector<ToolOptionInfo> ParseToolOptions(std::string_view text);

}  // namespace tavrel
