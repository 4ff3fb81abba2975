#pragma once
// Builders of small picture files for the codec tests, the fixture generator and the
// benchmarks. BMP and TGA files are laid out by hand, field by field; the others come from
// the libraries' own encoders.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/picture.h"
#include "workspace/codecs/picture_metadata.h"

namespace tavrel::test {

using Bytes = std::vector<std::uint8_t>;

/// One pixel as the program stores it.
struct Bgra {
    std::uint8_t b = 0, g = 0, r = 0, a = 255;
    friend bool operator==(const Bgra&, const Bgra&) = default;
};

Picture MakePicture(int width, int height, const std::function<Bgra(int x, int y)>& colour);
Bgra PixelAt(const Picture& picture, int x, int y);
/// A picture with smooth gradients and some texture, like a small photo.
Picture PhotoLike(int width, int height, bool withAlpha);
/// The samples of `picture`, top-down, each pixel giving its bytes in `order` (0 blue,
/// 1 green, 2 red, 3 alpha): {2, 1, 0} gives RGB.
Bytes Interleaved(const Picture& picture, const std::vector<int>& order);

// --- BMP ------------------------------------------------------------------------------
struct BmpFixtureFields {
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: top-down
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40;  // 12 (OS/2), 40, 56, 108, 124
    std::uint32_t colorsUsed = 0;
    Bytes palette;                     // 4 bytes an entry (3 with a 12-byte header)
    std::vector<std::uint32_t> masks;  // red, green, blue[, alpha]
    Bytes pixels;                      // rows as stored
};
Bytes BmpBytes(const BmpFixtureFields& fields);
/// Rows in file order (bottom-up unless topDown), `bits` per value, padded to 4 bytes.
Bytes PackBmpRows(int width, int height, int bits, bool topDown,
                  const std::function<std::uint32_t(int x, int y)>& value);

// --- TGA ------------------------------------------------------------------------------
struct TgaFixtureFields {
    Bytes id;
    std::uint8_t colourMapType = 0;
    std::uint8_t imageType = 2;
    std::uint16_t mapFirst = 0;
    std::uint16_t mapLength = 0;
    std::uint8_t mapEntryBits = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t bits = 24;
    std::uint8_t descriptor = 0;
    Bytes colourMap;
    Bytes pixels;
};
Bytes TgaBytes(const TgaFixtureFields& fields);
/// Pixels in file order for the origin in `descriptor`, each `bytesPerPixel` long.
Bytes PackTgaPixels(int width, int height, std::uint8_t descriptor, int bytesPerPixel,
                    const std::function<Bytes(int x, int y)>& pixel);
/// TGA run-length packets for pixels given in file order.
Bytes TgaRle(const Bytes& rawPixels, int bytesPerPixel);

// --- PNG ------------------------------------------------------------------------------
struct PngFixtureFields {
    int width = 0;
    int height = 0;
    int colourType = 2;  // libpng's PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    Bytes rows;          // packed rows as PNG stores them, 16-bit samples big-endian
    Bytes palette;       // R, G, B triples
    Bytes transparency;  // tRNS payload
};
/// With the metadata's EXIF block in an eXIf chunk and its profile in an iCCP chunk.
Bytes PngBytes(const PngFixtureFields& fields, const PictureMetadata& metadata = {});

// --- JPEG -----------------------------------------------------------------------------
struct JpegFixtureFields {
    int width = 0;
    int height = 0;
    int components = 3;  // 1 grey, 3 RGB, 4 CMYK (stored inverted, as Adobe does)
    bool progressive = false;
    int quality = 95;
    Bytes samples;  // width × height × components, top-down
};
/// With the metadata's EXIF block in an APP1 segment and its profile in APP2 segments.
Bytes JpegBytes(const JpegFixtureFields& fields, const PictureMetadata& metadata = {});

// --- JPEG 2000 ------------------------------------------------------------------------
struct J2kFixtureFields {
    int width = 0;
    int height = 0;
    int precision = 8;
    bool container = false;                    // JP2 boxes instead of a bare codestream
    std::vector<std::vector<int>> components;  // each width × height samples
};
/// The first `components` of red, green, blue and alpha of `picture`, 8 bits each.
J2kFixtureFields J2kFieldsOf(const Picture& picture, int components);
Bytes J2kBytes(const J2kFixtureFields& fields);

// --- TIFF -----------------------------------------------------------------------------
struct TiffFixtureFields {
    int width = 0;
    int height = 0;
    int samples = 3;      // 1 grey, 3 RGB, 4 RGB + alpha
    int compression = 1;  // libtiff's COMPRESSION_*
    bool associatedAlpha = false;
    Bytes pixels;  // interleaved 8-bit samples, in stored order (top-down unless turned)
};
/// With the Orientation tag `orientation` and, when given, the ICC profile tag.
Bytes TiffBytes(const TiffFixtureFields& fields, int orientation = 1, const Bytes& icc = {});
/// The same file with the value of its compression tag replaced (for codes libtiff cannot
/// write, such as old-style JPEG).
Bytes WithTiffCompressionTag(Bytes tiff, std::uint16_t code);

// --- Metadata -------------------------------------------------------------------------
/// The maker named in the EXIF blocks ExifBlock makes.
inline constexpr char kExifMake[] = "Tavrel test camera";
/// An EXIF block (TIFF header on) made by libexif, little-endian: the camera's make
/// kExifMake and, unless `orientation` is 0, the Orientation `orientation`.
Bytes ExifBlock(int orientation);
/// Read back with libexif: the Orientation (0 when there is none), the make ("" when none).
int ExifOrientationTag(const Bytes& exif);
std::string ExifMakeTag(const Bytes& exif);
/// A well-formed RGB display ICC profile of `size` bytes (a multiple of 4, at least 132)
/// with no tags, its spare bytes a pattern: large enough it spans several JPEG segments.
Bytes IccProfile(std::size_t size);

/// Writes bytes to a file; false on failure.
bool WriteBytes(const std::string& path, const Bytes& bytes);

}  // namespace tavrel::test
