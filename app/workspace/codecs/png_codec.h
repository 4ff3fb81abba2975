#pragma once
// PNG reading and writing through libpng.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/picture_rows.h"
#include "workspace/codecs/byte_sink.h"
#include "workspace/codecs/load_result.h"

namespace tavrel {

/// Decodes a PNG held whole in memory: every colour type and depth, tRNS and Adam7
/// interlacing. 16-bit samples keep their high byte. Pictures with an alpha channel or a
/// tRNS chunk keep their alpha; others come out opaque. Gamma and colour-profile chunks
/// are not applied, as the bytes stand, nor is the EXIF Orientation. A file that cannot be
/// read gives no picture and says why. The metadata: the eXIf and iCCP chunks ahead of the
/// image data.
[[nodiscard]] LoadResult DecodePng(std::span<const std::uint8_t> data);

/// Writes the PNG file of `rows` to `sink`: 8-bit RGBA (colour type 6), no interlacing,
/// filter None on every row, zlib level 9. The image data is deflated on `threads` threads
/// (0: every core) as one zlib stream (see DeflateInParallel) and written in IDAT chunks of
/// 1 MiB as its pieces are done, so the file is never whole in memory; it is the same byte
/// for byte whatever the thread count. `metadata` is written as given, ahead of the image
/// data: the ICC profile in an iCCP chunk, the EXIF block in an eXIf chunk; without metadata
/// there are no chunks but IHDR, IDAT and IEND. False for no rows, or when zlib, memory or
/// the sink fails.
[[nodiscard]] bool WritePng(const PictureRows& rows, ByteSink& sink, int threads = 0,
                            const PictureMetadata& metadata = {});

/// The PNG file of `picture` whole in memory, as WritePng writes it; nothing for an empty
/// picture or when zlib or memory fails.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> EncodePng(
    const Picture& picture, int threads = 0, const PictureMetadata& metadata = {});

}  // namespace tavrel
