#pragma once
// The EXIF tags the codecs read and rewrite, through libexif. GUI-free.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavrel {

/// The most EXIF bytes one JPEG APP1 segment holds after its "Exif\0\0" mark; larger
/// blocks cannot be written back whole and are not kept.
inline constexpr std::size_t kMaxExifBytes = 65533 - 6;

/// The Orientation of the main picture in an EXIF block (TIFF header on), 1 to 8; 1 when
/// the block is unreadable or has no valid Orientation.
[[nodiscard]] int ExifOrientation(std::span<const std::uint8_t> exif);

/// The EXIF block for pixels already turned upright: the same tags with the main
/// picture's Orientation 1. Empty when the block cannot be read or is larger than
/// kMaxExifBytes, so that a block whose Orientation is unknown is never written.
[[nodiscard]] std::vector<std::uint8_t> ExifForUprightPixels(std::span<const std::uint8_t> exif);

}  // namespace tavrel
