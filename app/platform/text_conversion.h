#pragma once
// Between the program's texts, UTF-8 in standard strings, and the toolkit's.

#include <QString>

#include <string_view>

namespace tavrel {

/// `utf8` as the toolkit's text; malformed sequences become replacement characters.
[[nodiscard]] QString QStringFromUtf8(std::string_view utf8);

}  // namespace tavrel
