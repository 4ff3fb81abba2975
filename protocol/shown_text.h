#pragma once
// Texts from outside the program (tool texts, file names) made fit to show on a screen
// or a terminal.

#include <string>
#include <string_view>

namespace tavrel {

/// `text` without its control characters (U+0000 to U+001F, U+007F, U+0080 to U+009F),
/// which would split a label, show as boxes, or drive a terminal (escape sequences).
/// A byte that is not part of valid UTF-8 becomes U+FFFD, the replacement character.
[[nodiscard]] std::string WithoutControlCharacters(std::string_view text);

}  // namespace tavrel
