#pragma once
// Why a file in the tools folder could not be loaded as a library, in words for a person.

#include <filesystem>
#include <string>

namespace tavrel {

/// Why the library loader refused `file`: "cannot be read", "not a library", "a library
/// for another architecture" or, for a library of this one, "cannot be loaded (a library
/// or symbol it needs is missing)".
[[nodiscard]] std::string WhyNotLoadable(const std::filesystem::path& file);

}  // namespace tavrel
