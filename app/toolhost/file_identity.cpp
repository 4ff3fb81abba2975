/*
 * Asks the system once, through stat, what a path leads to and packs the answer into one
 * comparable value. A failed call, such as for a missing file, gives nothing.
 */
#include "toolhost/file_identity.h"

#include <sys/stat.h>

namespace tavrel {
namespace {

// 2 s and 5 ns give 2'000'000'005; the cast comes first so that the product is 64-bit.
std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{.path = path.string(),
                        .size = static_cast<std::uint64_t>(status.st_size),
                        .modifiedNs = nanoseconds(status.st_mtim),
                        .changedNs = nanoseconds(status.st_ctim),
                        .inode = static_cast<std::uint64_t>(status.st_ino),
                        .device = static_cast<std::uint64_t>(status.st_dev)};
}

}  // namespace tavrel
