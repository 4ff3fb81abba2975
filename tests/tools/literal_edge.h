#pragma once
// literal_edge.h — the edge filter written the slow, obvious way, as the tests' oracle.

#include <cstdint>

#include "test_picture.h"

namespace tavrel::test {

/// Brightness of a pixel's blue, green, red bytes: 0.3 (as 0x3FD3333333333334) * blue +
/// 0.59 * green + 0.11 * red, in doubles, rounded half to even.
[[nodiscard]] std::int32_t LiteralLuma(std::uint8_t blue, std::uint8_t green, std::uint8_t red);

/// The edge result of a picture: every output pixel from eight brightness reads of the
/// unchanged input, with clamped coordinates, into a fresh zeroed buffer.
[[nodiscard]] TestPicture LiteralEdge(const TestPicture& input);

}  // namespace tavrel::test
