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

AtomicFileWrite::AtomicFileWrite(const std::filesystem::path& path) : path_(path) {
    if (path.empty() || !path.has_filename()) {
        error_ = EISDIR;
        return;
    }
    folder_ = path.parent_path();
    if (folder_.empty()) folder_ = ".";
    // The name alone can be too long even where the temporary name fits.
    if (path.filename().string().size() > NAME_MAX) {
        error_ = ENAMETOOLONG;
        return;
    }
    // The bytes go into a file with no name, which gets one only to be renamed into place;
    // where the file system has no such files, into a named one from the start.
    fd_ = openUnnamed(folder_);
    unnamed_ = static_cast<bool>(fd_);
    if (unnamed_) return;
    if (!unnamedFilesUnsupported(errno)) {
        error_ = errno;
        return;
    }
    std::string name = (folder_ / ".tavrel-save-XXXXXX").string();
    fd_ = UniqueFd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd_) {
        error_ = errno;
        return;
    }
    temporary_ = std::move(name);
}

AtomicFileWrite::~AtomicFileWrite() {
    fd_.reset();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void AtomicFileWrite::fail(int error) {
    if (error_ == 0) error_ = error;
    fd_.reset();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool AtomicFileWrite::Write(std::span<const std::uint8_t> bytes) {
    if (error_ != 0 || !fd_) return false;
    if (!writeAll(fd_.get(), bytes)) fail(errno);
    return error_ == 0;
}

int AtomicFileWrite::Commit() {
    if (error_ != 0 || !fd_) return error_ != 0 ? error_ : EBADF;
    if (::fchmod(fd_.get(), modeFor(path_)) != 0 || ::fsync(fd_.get()) != 0) {
        fail(errno);
        return error_;
    }
    if (unnamed_) {
        temporary_ = nameUnnamed(fd_.get(), folder_);
        if (temporary_.empty()) {
            fail(errno);
            return error_;
        }
    }
    // Closed by hand rather than by the owner: a failed close can mean the bytes never landed.
    if (::close(fd_.release()) != 0 || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
        fail(errno);
        return error_;
    }
    temporary_.clear();  // it is `path` now
    syncFolder(folder_);
    return 0;
}

}  // namespace tavrel
