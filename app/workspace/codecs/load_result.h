#pragma once
// What reading a picture gave: the picture, or why there is none. GUI-free.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "base/picture.h"
#include "workspace/codecs/picture_metadata.h"

namespace tavrel {

/// Why a file gave no picture.
enum class LoadFailure {
    CannotRead,   ///< missing, no permission, a folder or other non-file, a read error;
                  ///< `read` says which
    NotAPicture,  ///< no reader recognises the bytes
    Unsupported,  ///< a picture in a variant no reader handles; `variant` says which
    Damaged,      ///< recognised, but truncated or corrupt
    TooLarge,     ///< more pixels than a picture may have; `width` × `height` as claimed
    OutOfMemory,  ///< the memory for the picture could not be had
};

/// Why a file could not be read, for a CannotRead failure.
enum class ReadProblem {
    Other,         ///< a pipe, a device, a read error, a name too long...
    Missing,       ///< no such file (or a folder on the way is a file)
    Folder,        ///< the name is a folder's
    NoPermission,  ///< the system refuses to open it for reading
};

/// The read problem a system error number (errno) of an open or read stands for.
[[nodiscard]] ReadProblem ReadProblemFromError(int error);

/// The variants of known formats that are refused, named in the messages.
enum class PictureVariant {
    None,
    JpegPrecision,    ///< a JPEG of `number` bits per sample (12-bit JPEG)
    Jp2Container,     ///< a JPEG 2000 file container rather than a bare codestream
    J2kComponents,    ///< a codestream of `number` components (3 or 4 are read)
    TiffCompression,  ///< TIFF compression scheme `number`
    BmpCompression,   ///< BMP compression method `number` (embedded JPEG or PNG, Huffman...)
    BmpDepth,         ///< a BMP of `number` bits per pixel
};

/// Why there is no picture, with the details the messages name.
struct LoadProblem {
    LoadFailure failure = LoadFailure::Damaged;
    PictureVariant variant = PictureVariant::None;
    std::int64_t number = 0;  ///< the variant's number, see PictureVariant
    std::int64_t width = 0;   ///< TooLarge: the size the file claims
    std::int64_t height = 0;
    ReadProblem read = ReadProblem::Other;  ///< CannotRead: why

    [[nodiscard]] static LoadProblem CannotRead(ReadProblem read) {
        return {LoadFailure::CannotRead, PictureVariant::None, 0, 0, 0, read};
    }
    [[nodiscard]] static LoadProblem Unsupported(PictureVariant variant, std::int64_t number = 0) {
        return {LoadFailure::Unsupported, variant, number, 0, 0};
    }
    [[nodiscard]] static LoadProblem TooLarge(std::int64_t width, std::int64_t height) {
        return {LoadFailure::TooLarge, PictureVariant::None, 0, width, height};
    }
    [[nodiscard]] static LoadProblem Of(LoadFailure failure) { return {failure}; }
};

/// A decoded picture, or the problem that kept it from being one. Reads like
/// std::optional<Picture>; a reader that returns plain nothing (std::nullopt) reports its
/// file as damaged, the one case every recognised format shares.
struct LoadResult : LoadProblem {
    std::optional<Picture> picture;
    /// With a picture: the EXIF block and ICC profile of its file, where its format has them
    /// and the reader keeps them (JPEG and PNG: both; TIFF: the profile). Hand them to
    /// SavePicture to keep them in the saved file.
    PictureMetadata metadata;

    LoadResult() = default;
    LoadResult(LoadProblem problem) : LoadProblem(problem) {}     // NOLINT: a failure is a result
    LoadResult(Picture decoded) : picture(std::move(decoded)) {}  // NOLINT
    LoadResult(std::optional<Picture> decoded) : picture(std::move(decoded)) {}  // NOLINT
    LoadResult(std::nullopt_t) {}                                                // NOLINT

    [[nodiscard]] bool has_value() const { return picture.has_value(); }
    explicit operator bool() const { return picture.has_value(); }
    [[nodiscard]] Picture& operator*() { return *picture; }
    [[nodiscard]] const Picture& operator*() const { return *picture; }
    [[nodiscard]] Picture* operator->() { return &*picture; }
    [[nodiscard]] const Picture* operator->() const { return &*picture; }
    operator const std::optional<Picture>&() const& { return picture; }  // NOLINT
    operator std::optional<Picture>() && { return std::move(picture); }  // NOLINT
};

/// The problem a picture of the size a header claims runs into: a zero or negative side
/// is damage, a buffer over the limit is too large; nothing when the size is allowed.
[[nodiscard]] std::optional<LoadProblem> SizeProblem(std::int64_t width, std::int64_t height);

/// A zero-filled picture of an allowed size, or the out-of-memory problem.
[[nodiscard]] LoadResult CreateDecodedPicture(int width, int height);

/// The reason in a short English phrase for a command-line message about a file, e.g.
/// "not a picture", "too large (70000 x 70000)", "unsupported variant: 12-bit JPEG",
/// "no such file", "is a folder", "permission denied", "cannot read".
[[nodiscard]] std::string LoadProblemText(const LoadProblem& problem);

/// The variant's name in English, e.g. "12-bit JPEG", "TIFF compression 6".
[[nodiscard]] std::string VariantText(PictureVariant variant, std::int64_t number);

}  // namespace tavrel
