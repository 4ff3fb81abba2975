#pragma once
// Where the running program file lives.

#include <filesystem>

namespace tavrel {

/// The folder of the running program file, whatever the working directory; empty when
/// the system does not tell. The program finds its tools and medias there.
[[nodiscard]] std::filesystem::path ProgramFolder();

}  // namespace tavrel
