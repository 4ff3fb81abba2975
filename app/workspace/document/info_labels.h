#pragma once
// The texts of the three information labels under the thumbnail. Pure functions over
// UTF-8 text: the caption texts come from the window's text table.

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrel {

/// The longest text the file-name and dimensions labels show, in characters.
inline constexpr std::size_t kLabelMaxCharacters = 24;

/// The number of characters (Unicode code points) in UTF-8 `text`. A byte that does not
/// belong to a well-formed sequence counts as one character.
[[nodiscard]] std::size_t CountCharacters(std::string_view text);

/// `text` itself when it has at most 24 characters, otherwise its first 21 characters
/// followed by "..." (24 characters in all). Never cuts inside a character.
[[nodiscard]] std::string ShortenLabel(std::string_view text);

/// "<caption> : <file name>", shortened, where the file name is the part of `fileName`
/// after its last "/" or "\".
[[nodiscard]] std::string FileNameLabel(std::string_view caption, std::string_view fileName);

/// "<caption> : <width> x <height>", shortened.
[[nodiscard]] std::string DimensionsLabel(std::string_view caption, int width, int height);

/// "<caption> : <zoomPercent>%", never shortened.
[[nodiscard]] std::string ZoomLabel(std::string_view caption, int zoomPercent);

}  // namespace tavrel
