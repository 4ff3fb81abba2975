#pragma once
// luma_weights.h — the weights of a pixel's brightness, shared by the pixel kit and the
// fast kernels that must give its bytes.

#include <bit>
#include <cstdint>

namespace tavrel {

/// The blue weight 0.3 as the double 0x3FD3333333333334, one unit above the double
/// nearest 0.3; this changes the brightness of some colours.
inline constexpr double kLumaBlueWeight = std::bit_cast<double>(std::uint64_t{0x3FD3333333333334});
inline constexpr double kLumaGreenWeight = 0.59;
inline constexpr double kLumaRedWeight = 0.11;

}  // namespace tavrel
