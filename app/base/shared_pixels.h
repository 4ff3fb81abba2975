#pragma once
// Pixel memory that a tool runner maps too: the picture crosses to it without a copy.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "base/unique_fd.h"

namespace tavrel {

/// A zero-filled block of bytes in an anonymous shared-memory file, mapped here and
/// handed to a tool runner by its file descriptor. The file's size is sealed, so the
/// other side can neither shrink it under our mapping nor grow it. Move-only; a
/// moved-from or failed block is empty (`data() == nullptr`, `fd() == -1`).
class SharedPixels {
public:
    SharedPixels() = default;
    /// Allocates `size` zero bytes; an empty block when the system refuses.
    explicit SharedPixels(std::size_t size);
    SharedPixels(SharedPixels&& other) noexcept { *this = std::move(other); }
    SharedPixels& operator=(SharedPixels&& other) noexcept;
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;
    ~SharedPixels() { release(); }

    [[nodiscard]] std::uint8_t* data() { return data_; }
    [[nodiscard]] const std::uint8_t* data() const { return data_; }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] std::span<std::uint8_t> bytes() { return {data_, size_}; }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
    /// The shared-memory file, for handing to a runner; -1 when empty.
    [[nodiscard]] int fd() const { return fd_.get(); }
    /// The same file opened for reading only, for a runner that must only read it: its
    /// mapping can never be made writable (mprotect refuses). -1 when empty.
    [[nodiscard]] int readOnlyFd() const { return readOnlyFd_.get(); }

private:
    void release();

    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    UniqueFd fd_;
    UniqueFd readOnlyFd_;
};

}  // namespace tavrel
