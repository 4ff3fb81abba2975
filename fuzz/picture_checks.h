#pragma once
// What every decoded picture must satisfy, whatever bytes it came from.

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "base/picture.h"

namespace tavrel::fuzz {

/// Aborts (a finding) unless `picture` is either absent or a well-formed picture: both
/// dimensions at least 1, exactly 4 × width × height bytes within the buffer limit. Reads
/// every byte, so a buffer the reader left partly unallocated shows under the sanitizers.
inline void CheckDecoded(const std::optional<Picture>& picture) {
    if (!picture) return;
    if (picture->empty() || picture->width() < 1 || picture->height() < 1) std::abort();
    const auto expected = std::int64_t{picture->width()} * picture->height() * 4;
    if (expected > Picture::kMaxByteSize || std::int64_t{picture->byteSize()} != expected) {
        std::abort();
    }
    volatile std::uint8_t sink = 0;
    std::uint8_t sum = 0;
    for (std::uint8_t byte : picture->bytes()) sum = static_cast<std::uint8_t>(sum + byte);
    sink = sum;
    (void)sink;
}

}  // namespace tavrel::fuzz
