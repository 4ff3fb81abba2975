#include "cli/near_name.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace tavrel {
namespace {

bool sameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// Edits from `a` to `b`, a swap of neighbours counting as one (optimal string alignment).
std::size_t editDistance(std::string_view a, std::string_view b) {
    // Three rows of the usual table: the one before the previous is needed for swaps.
    std::vector<std::size_t> beforePrevious(b.size() + 1), previous(b.size() + 1),
        current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = sameLetter(a[i - 1], b[j - 1]) ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
            if (i > 1 && j > 1 && sameLetter(a[i - 1], b[j - 2]) &&
                sameLetter(a[i - 2], b[j - 1])) {
                current[j] = std::min(current[j], beforePrevious[j - 2] + 1);
            }
        }
        std::swap(beforePrevious, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

}  // namespace

std::optional<std::string> NearestName(std::string_view typed,
                                       const std::vector<std::string>& names) {
    std::optional<std::string> nearest;
    std::size_t fewestEdits = 0;
    for (const std::string& name : names) {
        const std::size_t edits = editDistance(typed, name);
        // A one-letter name is one edit from any other: only its letter case may differ.
        const std::size_t allowed = name.size() < 2 ? 0 : std::max<std::size_t>(1, name.size() / 3);
        if (edits > allowed || (nearest && edits >= fewestEdits)) continue;
        nearest = name;
        fewestEdits = edits;
    }
    return nearest;
}

}  // namespace tavrel
