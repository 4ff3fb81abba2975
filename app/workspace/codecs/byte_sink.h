#pragma once
// Where the writers put a file's bytes, piece by piece and in order: a file being written,
// or memory.

#include <cstdint>
#include <span>
#include <vector>

namespace tavrel {

/// Takes the bytes of one file in order. A writer stops at the first Write that fails; the
/// sink's owner knows why.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    /// Appends `bytes`; false when they could not be kept.
    [[nodiscard]] virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
};

/// A file kept whole in memory; a Write fails only for want of memory.
class VectorSink final : public ByteSink {
public:
    [[nodiscard]] bool Write(std::span<const std::uint8_t> bytes) override;
    [[nodiscard]] std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace tavrel
