/*
 * Finds the first listed label that equals a typed one when both are compared in lower case.
 */
#include "cli/tool_name_hint.h"

#include <algorithm>
#include <cctype>

namespace tavrel {

std::optional<std::string> LabelDifferingInCase(std::string_view typed,
                                                const std::vector<std::string>& labels) {
    auto sameIgnoringCase = [typed](const std::string& label) {
        // The unsigned char parameters keep bytes above 127 from reaching std::tolower as negative
        // values, for which it is undefined.
        return std::ranges::equal(typed, label, [](unsigned char a, unsigned char b) {
            return std::tolower(a) == std::tolower(b);
        });
    };
    auto found = std::ranges::find_if(labels, sameIgnoringCase);
    if (found == labels.end()) return std::nullopt;
    return *found;
}

}  // namespace tavrel
