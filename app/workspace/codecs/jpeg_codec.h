#pragma once
// JPEG reading and writing through libjpeg.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/picture_rows.h"
#include "workspace/codecs/byte_sink.h"
#include "workspace/codecs/load_result.h"

namespace tavrel {

/// Decodes an 8-bit JPEG held whole in memory: grey, YCbCr, RGB, CMYK and YCCK (Adobe's
/// inverted CMYK understood), baseline, progressive or arithmetic-coded. The result is
/// opaque, as stored (its EXIF Orientation not applied here). A truncated stream gives no
/// picture rather than a partly grey one; a JPEG of other than 8 bits per sample is
/// refused as a variant. The metadata: the first APP1 segment that holds EXIF, and the
/// ICC profile put together from its APP2 segments.
[[nodiscard]] LoadResult DecodeJpeg(std::span<const std::uint8_t> data);

/// The JPEG quality the writer uses unless told otherwise (libjpeg's 1..100 scale).
inline constexpr int kJpegQuality = 90;

/// Writes the JPEG file of `rows` to `sink`, in pieces as libjpeg makes them: alpha
/// flattened onto white first, each colour byte v with alpha a becoming
/// (a × (v − 255) + 65025) ÷ 255 in integers; then YCbCr at `quality` (1..100, a value
/// outside clamped to it) without chroma subsampling (4:4:4) and with optimised Huffman
/// tables. `metadata` is written as given, after the JFIF segment: the EXIF block in an
/// APP1 segment (left out when larger than one segment holds), the ICC profile in APP2
/// segments. False for no rows, rows larger than a JPEG can be, or when libjpeg, memory
/// or the sink fails.
[[nodiscard]] bool WriteJpeg(const PictureRows& rows, ByteSink& sink,
                             const PictureMetadata& metadata = {}, int quality = kJpegQuality);

/// The JPEG file of `picture` whole in memory, as WriteJpeg writes it; nothing when it
/// cannot be written.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> EncodeJpeg(
    const Picture& picture, const PictureMetadata& metadata = {}, int quality = kJpegQuality);

/// One colour byte flattened onto white: the literal formula, the oracle for the row form.
[[nodiscard]] constexpr std::uint8_t FlattenOntoWhite(std::uint8_t value, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((alpha * (value - 255) + 65025) / 255);
}

/// A row of B, G, R, A pixels flattened onto white into B, G, R, X pixels (X = 0), giving
/// exactly FlattenOntoWhite for every byte, only faster. Both spans hold 4 × width bytes.
void FlattenRowOntoWhite(std::span<const std::uint8_t> bgra, std::span<std::uint8_t> bgrx);

}  // namespace tavrel
