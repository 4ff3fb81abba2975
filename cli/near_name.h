#pragma once
// Help for a name typed with a slip of the fingers: "raduis" for "radius".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

/// The name of `names` that `typed` most likely meant: the one fewest single-letter edits
/// away (a letter added, dropped, changed, or two neighbours swapped; ASCII letter case
/// ignored), allowing one edit per three letters of the name, one for a name of two to
/// five letters and none for a name of one.
/// The first such name on a tie; nothing when none is that close. Names are matched
/// exactly elsewhere; this only feeds a "did you mean" hint.
[[nodiscard]] std::optional<std::string> NearestName(std::string_view typed,
                                                     const std::vector<std::string>& names);

}  // namespace tavrel
