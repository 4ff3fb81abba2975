#pragma once
// What a photo carries besides its pixels, kept from the file it was read from to the
// file it is saved in. GUI-free.

#include <cstdint>
#include <vector>

namespace tavrel {

/// The metadata a picture file carried, as bytes; empty when the file had none.
struct PictureMetadata {
    /// The EXIF block from its TIFF header on ("II*\0" or "MM\0*"), as a PNG eXIf chunk
    /// holds it and a JPEG APP1 segment after its "Exif\0\0" mark. As read, its
    /// Orientation still describes the file's stored pixels, which the decoded picture
    /// already has turned upright; the writers set it to 1.
    std::vector<std::uint8_t> exif;
    /// The ICC colour profile, whole (uncompressed, not split in segments).
    std::vector<std::uint8_t> icc;

    [[nodiscard]] bool empty() const { return exif.empty() && icc.empty(); }
    friend bool operator==(const PictureMetadata&, const PictureMetadata&) = default;
};

}  // namespace tavrel
