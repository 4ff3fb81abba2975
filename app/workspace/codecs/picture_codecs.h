#pragma once
// Reading and writing picture files. GUI-free: no Qt here.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/picture.h"
#include "base/picture_rows.h"
#include "workspace/codecs/jpeg_codec.h"
#include "workspace/codecs/load_result.h"

namespace tavrel {

/// The formats a picture is saved in, numbered as the entries of the save requester's
/// pattern list.
enum class PictureFormat { Bmp = 0, Png = 1, Jpeg = 2 };

/// Recognises the bytes by content (never by file name) and decodes them: BMP, PNG, JPEG,
/// JPEG 2000 codestream, TIFF, TGA, tried in that order. The result is converted to the
/// program's 32-bit format: sources with an alpha channel keep it, others get alpha 255.
/// Truncated, corrupt, hostile or oversized input gives no picture and says why: bytes no
/// reader recognises are NotAPicture, a JP2 container is an Unsupported variant.
/// Photos come out upright: the EXIF Orientation of a JPEG (APP1) or PNG (eXIf), and a
/// TIFF's own Orientation tag, are applied, all eight values; a turned picture swaps width
/// and height. The result's `metadata` holds the file's EXIF block and ICC profile where
/// the format has them (see LoadResult); the EXIF block is kept as the file had it.
[[nodiscard]] LoadResult DecodePicture(std::span<const std::uint8_t> data);

/// Reads the whole file and decodes it. On failure says why: a file that cannot be opened
/// or read is CannotRead, its `read` telling a missing file (an empty name too), a folder,
/// no permission or anything else (a pipe, a device, a read error) apart.
[[nodiscard]] LoadResult LoadPictureFile(const std::filesystem::path& path);

/// The file bytes of `picture` in `format`, or nothing when the encoder fails.
/// JPEG and PNG files carry `metadata` (from LoadResult::metadata): the ICC profile as it
/// is, and the EXIF block with its Orientation set to 1, since the picture is upright.
/// An EXIF block libexif cannot read, or larger than a JPEG segment holds, is left out, so
/// that no file claims an orientation its pixels do not have; so is a profile of other
/// than RGB data (from a CMYK or grey source), which the RGB pixels written no longer
/// fit. BMP files carry none.
/// Without metadata the bytes are those of the plain encoders. `jpegQuality` (1..100) is
/// used by JPEG only.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> EncodePicture(
    const Picture& picture, PictureFormat format, const PictureMetadata& metadata = {},
    int jpegQuality = kJpegQuality);

/// The path a save really writes: `chosen` with the format's suffix (".bmp", ".png",
/// ".jpg") appended unless the lower-cased extension of its last component already is
/// the format's extension.
[[nodiscard]] std::filesystem::path SavePathFor(const std::filesystem::path& chosen,
                                                PictureFormat format);

/// Where a save goes and in which format.
struct SaveTarget {
    std::filesystem::path path;
    PictureFormat format = PictureFormat::Png;
};

/// The save of a name chosen with `entryFormat` selected: an extension that names a
/// format the program writes (".bmp", ".png", ".jpg", ".jpeg", in any letter case)
/// chooses that format and the name stays as it is; any other name is saved in
/// `entryFormat` at SavePathFor(chosen, entryFormat).
[[nodiscard]] SaveTarget SaveTargetFor(const std::filesystem::path& chosen,
                                       PictureFormat entryFormat);

/// Whether a picture of `width` x `height` can be written in `format`: a JPEG is at most
/// kMaxJpegSide pixels a side; the other formats take every picture the program holds.
[[nodiscard]] bool FitsFormat(int width, int height, PictureFormat format);
inline constexpr int kMaxJpegSide = 65500;

/// How a save ended: true when written; otherwise `error` holds the system's error number
/// (errno) of the step that failed: ENOMEM when the memory to encode the picture could not
/// be had, EFBIG when the picture does not fit the format (or the file the file system).
struct SaveResult {
    bool saved = false;
    int error = 0;
    explicit operator bool() const { return saved; }
};

/// Encodes and writes `picture` to exactly `path` (no suffix rule applied here): the bytes
/// EncodePicture gives, written into a temporary file beside `path` as they are made (the
/// file is never whole in memory), which is renamed over `path` only when everything
/// succeeded (see AtomicFileWrite), so a failure, a full disk included, leaves any existing
/// file untouched and no partial file behind. `metadata` is written as EncodePicture says:
/// pass the metadata the picture was opened with (LoadResult::metadata) to keep a photo's
/// EXIF and ICC profile; `jpegQuality` likewise.
[[nodiscard]] SaveResult SavePicture(const Picture& picture, PictureFormat format,
                                     const std::filesystem::path& path,
                                     const PictureMetadata& metadata = {},
                                     int jpegQuality = kJpegQuality);

/// As SavePicture above, with the rows of a picture wherever they lie (a tool buffer's
/// bottom-up rows included), read where they are, never copied whole. Rows larger than a
/// picture can be fail with EFBIG.
[[nodiscard]] SaveResult SavePicture(const PictureRows& rows, PictureFormat format,
                                     const std::filesystem::path& path,
                                     const PictureMetadata& metadata = {},
                                     int jpegQuality = kJpegQuality);

/// The reason a save failed in a short English phrase: "not enough memory", "too large for
/// the format", or the system's text for `error` ("Permission denied", "No space left on
/// device"...).
[[nodiscard]] std::string SaveFailureText(const SaveResult& result);

}  // namespace tavrel
