#pragma once
// Between the program's texts, UTF-8 in standard strings, and the toolkit's; and between
// paths as the file system spells them (bytes on Linux, whatever they are) and the toolkit's.

#include <QString>

#include <filesystem>
#include <string_view>

namespace tavrel {

/// `utf8` as the toolkit's text; malformed sequences become replacement characters.
[[nodiscard]] QString QStringFromUtf8(std::string_view utf8);

/// The toolkit's path as the file system spells it.
[[nodiscard]] std::filesystem::path NativePath(const QString& path);
/// A path as the file system spells it, as the toolkit's text.
[[nodiscard]] QString QStringFromNativePath(const std::filesystem::path& path);

}  // namespace tavrel
