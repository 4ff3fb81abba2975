#pragma once
// Lines of fields, as tool option descriptions and the description cache write them.

#include <string_view>
#include <vector>

namespace tavrel {

/// The fields of `text` between `separator`s, empty ones included: one field for a text
/// without a separator. The fields view `text`, which must outlive them.
[[nodiscard]] inline std::vector<std::string_view> SplitFields(std::string_view text,
                                                               char separator) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t end = text.find(separator);
        fields.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return fields;
        text.remove_prefix(end + 1);
    }
}

}  // namespace tavrel
