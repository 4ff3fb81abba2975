#pragma once
// Reading and writing picture files. GUI-free: no Qt here.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "workspace/picture.h"

namespace tavrel {

/// The formats a picture is saved in, numbered as the entries of the save requester's
/// pattern list.
enum class PictureFormat { Bmp = 0, Png = 1, Jpeg = 2 };

/// Why a file gave no picture.
enum class LoadFailure { CannotRead, NotAPicture };

/// Recognises the bytes by content (never by file name) and decodes them: BMP, PNG, JPEG,
/// JPEG 2000 codestream, TIFF, TGA, tried in that order. The result is converted to the
/// program's 32-bit format: sources with an alpha channel keep it, others get alpha 255.
/// Truncated, corrupt, hostile or oversized input gives nothing.
[[nodiscard]] std::optional<Picture> DecodePicture(std::span<const std::uint8_t> data);

/// Reads the whole file and decodes it. On failure says why.
struct LoadResult {
    std::optional<Picture> picture;
    LoadFailure failure = LoadFailure::NotAPicture;  // meaningful only without a picture
};
[[nodiscard]] LoadResult LoadPictureFile(const std::filesystem::path& path);

/// A short English phrase for a command-line message about a file, e.g. "cannot be read".
[[nodiscard]] std::string_view LoadFailureText(LoadFailure failure);

/// The file bytes of `picture` in `format`, or nothing when the encoder fails.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> EncodePicture(const Picture& picture,
                                                                    PictureFormat format);

/// The path a save really writes: `chosen` with the format's suffix (".bmp", ".png",
/// ".jpg") appended unless the lower-cased extension of its last component already is
/// the format's extension.
[[nodiscard]] std::filesystem::path SavePathFor(const std::filesystem::path& chosen,
                                                PictureFormat format);

/// Encodes and writes `picture` to exactly `path` (no suffix rule applied here). Writes a
/// temporary file beside it and renames it over `path` only when everything succeeded, so
/// a failure leaves any existing file untouched and no partial file behind.
[[nodiscard]] bool SavePicture(const Picture& picture, PictureFormat format,
                               const std::filesystem::path& path);

}  // namespace tavrel
