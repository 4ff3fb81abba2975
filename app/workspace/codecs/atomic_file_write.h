#pragma once
// Replacing a file only once its new content is safely on disk.

#include <cstdint>
#include <filesystem>
#include <span>

namespace tavrel {

/// Writes `bytes` to a new file without a name (O_TMPFILE) in the folder of `path`,
/// flushes it to disk, gives it an unpredictable name and renames that over `path`: a
/// process killed while it writes leaves no file behind. Where the file system has no
/// unnamed files, the new file is named (mkstemp) from the start. On any failure the
/// temporary file is removed and `path` is left as it was. An existing file keeps its permission
/// bits; a new one gets 0666 less the process's umask. `path` itself is replaced, never written
/// through when it is a symbolic link. Returns 0 on success, else the errno of the step
/// that failed.
[[nodiscard]] int WriteFileAtomically(const std::filesystem::path& path,
                                      std::span<const std::uint8_t> bytes);

}  // namespace tavrel
