#pragma once
// Help for a tool label typed in the wrong letter case.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

/// The listed label that `typed` matches when letter case is ignored (ASCII), or nothing.
/// Labels are matched exactly elsewhere; this only feeds a "did you mean" hint.
[[nodiscard]] std::optional<std::string> LabelDifferingInCase(
    std::string_view typed, const std::vector<std::string>& labels);

}  // namespace tavrel
