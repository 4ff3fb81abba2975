#pragma once
// blur_scratch.h — the memory one thread of the blur works in.

#include <cstdint>
#include <memory>

#include "blur_tiling.h"

namespace tavrel {

/// One thread's memory: the ring of blurred rows, one padded input row (as bytes and as
/// premultiplied doubles), the output rows of doubles computed together, the row pointers
/// and one row of result bytes; with integers, a ring of padded input rows, their pointers
/// and one padded row of sums, in its two parts, instead of the doubles.
struct BlurScratch {
    std::unique_ptr<double[]> ring;
    std::unique_ptr<double[]> padded;
    std::unique_ptr<double[]> blurred;
    std::unique_ptr<const double*[]> rowPointers;
    std::unique_ptr<std::uint8_t[]> byteRing;
    std::unique_ptr<const std::uint8_t*[]> byteRowPointers;
    std::unique_ptr<std::uint16_t[]> lowSums;
    std::unique_ptr<std::uint16_t[]> highSums;
    std::unique_ptr<std::uint8_t[]> line;
    std::unique_ptr<std::uint8_t[]> bytes;

    /// Allocates what tiles of `tiling` and a kernel of `radius` need, in integers, in
    /// doubles, or both; false when any of it cannot be had.
    bool Make(const Tiling& tiling, std::int32_t radius, bool integers,
              bool premultiplied) noexcept;
};

}  // namespace tavrel
