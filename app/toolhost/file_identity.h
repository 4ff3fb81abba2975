#pragma once
// Which file a path names right now, as precisely as the file system tells: a file that
// was rewritten, replaced or swapped for another has another identity.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tavrel {

/// The path (as given), size, modification and status-change times in nanoseconds, inode
/// and device of a file, links followed.
struct FileIdentity {
    std::string path;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0, changedNs = 0;
    std::uint64_t inode = 0, device = 0;
    bool operator==(const FileIdentity&) const = default;
};

/// The identity of the file at `path`; nothing when it cannot be examined.
[[nodiscard]] std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

}  // namespace tavrel
