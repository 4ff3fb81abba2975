#pragma once
// Which reader a file's bytes belong to, judged by content alone.

#include <cstdint>
#include <span>

namespace tavrel {

/// The source formats the readers know, in the order they are tried.
enum class SourceFormat { Unknown, Bmp, Png, Jpeg, J2k, Tiff, Tga, Jp2Container };

/// The first format, in the order BMP, PNG, JPEG, JPEG 2000 codestream, TIFF, TGA, whose
/// signature (or, for TGA, whose plausible header) the bytes carry. A JP2 container is
/// not a codestream: it is recognised only to be named (Jp2Container), never read.
[[nodiscard]] SourceFormat SniffPictureFormat(std::span<const std::uint8_t> data);

}  // namespace tavrel
