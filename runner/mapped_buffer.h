#pragma once
// A picture buffer of the program, mapped into the runner from its shared-memory file.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "base/unique_fd.h"

namespace tavrel::runner {

/// One shared-memory file mapped at `size` bytes between two inaccessible guard pages, so
/// a tool that runs off either end of the buffer faults here instead of writing into
/// whatever lies next to it. Kept across runs while the program hands the same file, so a
/// picture's pages are mapped once, not on every run. Move-only.
class MappedBuffer {
public:
    MappedBuffer() = default;
    MappedBuffer(const MappedBuffer&) = delete;
    MappedBuffer& operator=(const MappedBuffer&) = delete;
    ~MappedBuffer() { Release(); }

    /// Maps `fd` (taking it over) for `size` bytes, writable or read-only; reuses the
    /// current mapping when `fd` is the same file at the same size and protection.
    /// Returns false, leaving nothing mapped, when the file is smaller or mapping fails.
    bool Map(UniqueFd fd, std::size_t size, bool writable);
    /// Takes every access to the pages away until the next Map, which gives it back: a
    /// thread still writing them faults instead of changing what the program reads.
    void Revoke();
    void Release();

    [[nodiscard]] std::uint8_t* data() const { return data_; }

private:
    std::uint8_t* reserved_ = nullptr;  // the whole reservation, guards included
    std::size_t reservedSize_ = 0;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool writable_ = false;
    bool revoked_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace tavrel::runner
