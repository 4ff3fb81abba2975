#pragma once
// How many columns of a terminal a text takes, and texts cut to fit.

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrel {

/// The columns `text` (UTF-8, as file names usually are) takes at most on a terminal: one
/// per character, two for the wide characters of East Asian scripts and emoji, one per byte
/// that is not UTF-8. Never less than the terminal shows, so a line measured by it fits.
[[nodiscard]] std::size_t ColumnsOf(std::string_view text);

/// `text` whole when it fits in `columns`, else its start up to `columns`, cut between
/// characters.
[[nodiscard]] std::string CutToColumns(std::string_view text, std::size_t columns);

/// `text` whole when it fits in `columns`, else its start and its end around "...", so
/// that both a name's beginning and its extension stay readable.
[[nodiscard]] std::string ShortenedInMiddle(std::string_view text, std::size_t columns);

}  // namespace tavrel
