#include "atomic_file_write.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <string>

#include "base/unique_fd.h"

namespace tavrel {
namespace {

// The umask cannot be read without setting it (racy with other threads), so ask /proc.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            try {
                return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
            } catch (...) {
                break;
            }
        }
    }
    return 022;
}

mode_t modeFor(const std::filesystem::path& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        return existing.st_mode & 07777;
    }
    return 0666 & ~currentUmask();
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// A file without a name in `folder`: a save killed while it writes leaves nothing behind.
// Invalid (errno set) where the file system cannot make one, or the folder refuses it.
UniqueFd openUnnamed(const std::filesystem::path& folder) {
    return UniqueFd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
}

// Whether an unnamed file failed because the file system has none, not for a reason a
// named one would meet too (no such folder, no permission).
bool unnamedFilesUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// ".tavrel-save-" and twelve unpredictable hexadecimal digits; empty (errno set) when the
// system has no random bytes to give.
std::string temporaryName() {
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return {};
    char hex[2 * sizeof random + 1] = {};
    for (std::size_t i = 0; i < sizeof random; ++i) {
        std::snprintf(hex + 2 * i, 3, "%02x", random[i]);
    }
    return std::string(".tavrel-save-") + hex;
}

// Gives the unnamed file `fd` a fresh name in `folder`, just before it is renamed over the
// file it replaces. The name, or an empty one with errno set.
std::string nameUnnamed(int fd, const std::filesystem::path& folder) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string random = temporaryName();
        if (random.empty()) return {};
        std::string name = (folder / random).string();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return name;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

// A rename is only durable once the folder itself is flushed; failing that is not fatal.
void syncFolder(const std::filesystem::path& folder) {
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.get());
}

}  // namespace

int WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    if (path.empty() || !path.has_filename()) return EISDIR;
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    // The name alone can be too long even where the temporary name fits.
    if (path.filename().string().size() > NAME_MAX) return ENAMETOOLONG;
    // The bytes go into a file with no name, which gets one only to be renamed into place;
    // where the file system has no such files, into a named one from the start.
    std::string temp;
    UniqueFd fd = openUnnamed(folder);
    const bool unnamed = static_cast<bool>(fd);
    if (!unnamed) {
        if (!unnamedFilesUnsupported(errno)) return errno;
        temp = (folder / ".tavrel-save-XXXXXX").string();
        fd = UniqueFd(::mkostemp(temp.data(), O_CLOEXEC));
        if (!fd) return errno;
    }
    int error = 0;
    if (!writeAll(fd.get(), bytes) || ::fchmod(fd.get(), modeFor(path)) != 0 ||
        ::fsync(fd.get()) != 0) {
        error = errno;
    }
    if (error == 0 && unnamed) {
        temp = nameUnnamed(fd.get(), folder);
        if (temp.empty()) error = errno;
    }
    // Closed by hand rather than by the owner: a failed close can mean the bytes never landed.
    if (::close(fd.release()) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        if (!temp.empty()) ::unlink(temp.c_str());
        return error;
    }
    syncFolder(folder);
    return 0;
}

}  // namespace tavrel
