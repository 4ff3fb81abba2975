#pragma once
// Replacing a file only once its new content is safely on disk.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "base/unique_fd.h"

namespace tavrel {

/// The new content of the file at `path`, written piece by piece into a file without a name
/// (O_TMPFILE) in the folder of `path`, which becomes `path` only on Commit(): flushed to
/// disk, given an unpredictable name and renamed over `path`. A process killed while it
/// writes leaves no file behind. Where the file system has no unnamed files, the new file is
/// named (mkstemp) from the start. Any failure, or the end of the object without Commit(),
/// removes the new file and leaves `path` as it was. An existing file keeps its permission
/// bits; a new one gets 0666 less the process's umask. `path` itself is replaced, never
/// written through when it is a symbolic link.
class AtomicFileWrite {
public:
    /// Creates the new file; error() says when that failed.
    explicit AtomicFileWrite(const std::filesystem::path& path);
    ~AtomicFileWrite();
    AtomicFileWrite(const AtomicFileWrite&) = delete;
    AtomicFileWrite& operator=(const AtomicFileWrite&) = delete;

    /// Appends `bytes` to the new file; false once anything failed (error() says what).
    [[nodiscard]] bool Write(std::span<const std::uint8_t> bytes);
    /// Puts the new file in place of `path`. 0 on success, else the errno of the step that
    /// failed (of an earlier Write included), the new file then removed.
    [[nodiscard]] int Commit();
    /// The errno of the first step that failed, 0 while none did.
    [[nodiscard]] int error() const { return error_; }

private:
    void fail(int error);

    std::filesystem::path path_;
    std::filesystem::path folder_;
    UniqueFd fd_;
    bool unnamed_ = false;
    std::string temporary_;  ///< the new file's name once it has one
    int error_ = 0;
};

}  // namespace tavrel
