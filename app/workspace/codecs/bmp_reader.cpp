/*
 * Decodes a BMP file held in memory into a picture of four bytes per pixel: blue, green, red,
 * alpha. DecodeBmp has parseHeaders turn the headers, channel masks and palette into one
 * BmpLayout, which the later steps only read. It then checks the size and hands the pixels to
 * decodeUncompressed or decodeRunLength. The order matters: parseHeaders rejects bad depths,
 * dimensions and offsets first, and the row decoders index and subtract without checking those
 * again.
 */
#include "bmp_reader.h"

#include <algorithm>
#include <array>
#include <bit>

#include "alpha_fix_up.h"
#include "byte_order.h"

namespace tavrel {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

// Each RLE pair yields at most 255 pixels, but escapes can skip whole areas; beyond this
// many pixels per byte of data the header is not believed.
constexpr std::int64_t kMaxRlePixelsPerByte = 1024;

// One colour channel of a 16-bit or 32-bit pixel, as makeMask builds it from a mask in the file.
struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;  // largest value after the shift; 0 when the channel is absent

    // Scales the channel's value to 0..255, rounding to nearest. With mask 0x7C00 (shift 10, max
    // 31), pixel 0x4000 holds 16, and (16 * 255 + 15) / 31 gives 132. The 64-bit value keeps the
    // product from overflowing when a mask is up to 32 bits wide.
    std::uint8_t Extract(std::uint32_t pixel, std::uint8_t absent) const {
        if (max == 0) return absent;
        std::uint64_t v = (pixel & mask) >> shift;
        return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
    }
};

struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;  // always positive; topDown says the row order
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kRgb;
    // Counted from the start of the file; parseHeaders only returns a layout where it lies inside
    // the data.
    std::size_t pixelOffset = 0;
    std::array<std::uint8_t, 4 * 256> palette{};  // B, G, R, unused; unlisted entries black
    std::array<ChannelMask, 4> masks{};           // blue, green, red, alpha
};

// A zero mask is valid and gives an absent channel (max 0); it must return before the shift, since
// countr_zero(0) is 32 and shifting by that is undefined.
std::optional<ChannelMask> makeMask(std::uint32_t mask) {
    ChannelMask m;
    if (mask == 0) return m;
    m.mask = mask;
    m.shift = std::countr_zero(mask);
    std::uint32_t shifted = mask >> m.shift;
    // A single run of bits shifted down is all ones, so adding 1 leaves no bit in common: 0b111 &
    // 0b1000 is 0. A mask with a gap fails: 0b101 & 0b110 is 0b100.
    if ((shifted & (shifted + 1)) != 0) return std::nullopt;  // not one run of bits
    m.max = shifted;
    return m;
}

// Fills the layout's masks from three or four little-endian words at `at`. False when they run
// past the data or a mask has a gap; masks read before the bad one are then already set, so the
// layout must be dropped.
bool readMasks(std::span<const std::uint8_t> data, std::size_t at, bool withAlpha,
               BmpLayout& layout) {
    std::size_t count = withAlpha ? 4 : 3;
    if (at + 4 * count > data.size()) return false;
    // Stored red, green, blue, alpha; kept blue, green, red, alpha.
    constexpr std::array<int, 4> kSlot{2, 1, 0, 3};
    for (std::size_t i = 0; i < count; ++i) {
        auto mask = makeMask(LoadLe32(data.data() + at + 4 * i));
        if (!mask) return false;
        layout.masks[kSlot[i]] = *mask;
    }
    return true;
}

void setDefaultMasks(BmpLayout& layout) {
    if (layout.bitCount == 16) {
        // Five bits per channel, with the top bit ignored and alpha absent. Dereferencing
        // makeMask's result is fine here because each constant is one run of bits.
        layout.masks = {*makeMask(0x001F), *makeMask(0x03E0), *makeMask(0x7C00), {}};
    } else if (layout.bitCount == 32) {
        layout.masks = {*makeMask(0x000000FF), *makeMask(0x0000FF00), *makeMask(0x00FF0000),
                        *makeMask(0xFF000000)};
    }
}

// Reads at most 2^bitCount entries of three or four bytes and keeps the first three bytes of each.
// Indices beyond what was read stay black, so a short palette cannot lead the decoders outside the
// table.
bool readPalette(std::span<const std::uint8_t> data, std::size_t at, std::uint32_t colorsUsed,
                 std::size_t entrySize, BmpLayout& layout) {
    std::size_t entries = std::size_t{1} << layout.bitCount;
    if (colorsUsed != 0 && colorsUsed < entries) entries = colorsUsed;
    // A palette may not run into the pixels; some writers declare more than they store.
    if (layout.pixelOffset >= at) {
        // With 8 bits, the palette at 54 and the pixels at 118, only (118 - 54) / 4 = 16 of 256
        // entries are read. The condition above keeps the unsigned subtraction from wrapping.
        entries = std::min(entries, (layout.pixelOffset - at) / entrySize);
    }
    if (at + entries * entrySize > data.size()) return false;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* e = data.data() + at + i * entrySize;
        std::copy_n(e, 3, layout.palette.data() + 4 * i);
    }
    return true;
}

// Embedded JPEG (4) and PNG (5) and the rest are variants the reader does not take.
bool knownCompression(std::uint32_t compression) {
    return compression == kRgb || compression == kRle8 || compression == kRle4 ||
           compression == kBitFields || compression == kAlphaBitFields;
}

bool bitCountAllowed(int bitCount, std::uint32_t compression) {
    switch (compression) {
    case kRgb:
        return bitCount == 1 || bitCount == 2 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
               bitCount == 24 || bitCount == 32;
    case kRle8:
        return bitCount == 8;
    case kRle4:
        return bitCount == 4;
    case kBitFields:
    case kAlphaBitFields:
        return bitCount == 16 || bitCount == 32;
    default:
        return false;
    }
}

// A header the reader cannot follow gives nothing; `problem` names a refused variant, and
// stays "damaged" for everything else.
std::optional<BmpLayout> parseHeaders(std::span<const std::uint8_t> data, LoadProblem& problem) {
    // 26 bytes cover the file header and the shortest info header, so the fields of that one can
    // be read without further checks. The offsets below count from the start of the file, not of
    // the info header.
    if (data.size() < kFileHeaderSize + 12) return std::nullopt;
    const std::uint8_t* d = data.data();
    BmpLayout layout;
    layout.pixelOffset = LoadLe32(d + 10);
    std::uint32_t headerSize = LoadLe32(d + 14);
    if (kFileHeaderSize + headerSize > data.size()) return std::nullopt;
    // Wider than the field it comes from, so that a negative height can be tested and negated
    // without overflow.
    std::int64_t height = 0;
    std::uint32_t colorsUsed = 0;
    std::size_t paletteEntrySize = 4;
    std::uint16_t planes = 0;
    if (headerSize == 12) {  // OS/2 1.x
        layout.width = LoadLe16(d + 18);
        height = LoadLe16(d + 20);
        planes = LoadLe16(d + 22);
        layout.bitCount = LoadLe16(d + 24);
        paletteEntrySize = 3;
    } else if (headerSize == 16 || headerSize == 40 || headerSize == 52 || headerSize == 56 ||
               headerSize == 64 || headerSize == 108 || headerSize == 124) {
        layout.width = LoadLeS32(d + 18);
        height = LoadLeS32(d + 22);
        planes = LoadLe16(d + 26);
        layout.bitCount = LoadLe16(d + 28);
        // The 16-byte header ends before these fields; it keeps the defaults, uncompressed with a
        // full palette.
        if (headerSize >= 40) {
            layout.compression = LoadLe32(d + 30);
            colorsUsed = LoadLe32(d + 46);
        }
        // OS/2 2.x numbers its Huffman and RLE24 compressions 3 and 4: refused.
        if ((headerSize == 16 || headerSize == 64) && layout.compression >= 3) {
            problem = LoadProblem::Unsupported(PictureVariant::BmpCompression, layout.compression);
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    if (planes != 1) return std::nullopt;
    if (!bitCountAllowed(layout.bitCount, layout.compression)) {
        if (!knownCompression(layout.compression)) {
            problem = LoadProblem::Unsupported(PictureVariant::BmpCompression, layout.compression);
        } else if (layout.compression == kRgb && layout.bitCount > 32) {
            // A depth above 32 is reported as an unsupported variant; an odd one such as 3, or a
            // depth that does not fit its compression, counts as damage.
            problem = LoadProblem::Unsupported(PictureVariant::BmpDepth, layout.bitCount);
        }
        return std::nullopt;
    }
    // INT32_MIN is refused because its positive counterpart does not fit the 32-bit height.
    if (layout.width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
    layout.topDown = height < 0;
    layout.height = static_cast<std::int32_t>(height < 0 ? -height : height);
    bool rle = layout.compression == kRle8 || layout.compression == kRle4;
    if (rle && layout.topDown) return std::nullopt;
    // Keeps `data.size() - layout.pixelOffset` from wrapping in both decoders.
    if (layout.pixelOffset >= data.size()) return std::nullopt;

    std::size_t afterHeader = kFileHeaderSize + headerSize;
    if (layout.compression == kBitFields || layout.compression == kAlphaBitFields) {
        bool withAlpha = layout.compression == kAlphaBitFields || headerSize >= 56;
        // The masks follow a 40-byte header but are part of the longer ones; either way they begin
        // at byte 54.
        if (headerSize == 40) {
            if (!readMasks(data, afterHeader, withAlpha, layout)) return std::nullopt;
            afterHeader += withAlpha ? 16 : 12;
        } else if (!readMasks(data, kFileHeaderSize + 40, withAlpha, layout)) {
            return std::nullopt;
        }
    } else {
        setDefaultMasks(layout);
    }
    if (layout.bitCount <= 8 &&
        !readPalette(data, afterHeader, colorsUsed, paletteEntrySize, layout)) {
        return std::nullopt;
    }
    return layout;
}

// Bytes per stored row, rounded up to a multiple of four: 5 pixels of 24 bits are 120 bits, which
// take 16 bytes.
std::size_t rowStride(const BmpLayout& layout) {
    return ((static_cast<std::size_t>(layout.width) * layout.bitCount + 31) / 32) * 4;
}

// The picture row a file row lands in.
int targetRow(const BmpLayout& layout, std::int64_t fileRow) {
    return static_cast<int>(layout.topDown ? fileRow : layout.height - 1 - fileRow);
}

void putPaletteColour(const BmpLayout& layout, unsigned index, std::uint8_t* px) {
    std::copy_n(layout.palette.data() + 4 * index, 3, px);
    px[3] = 255;
}

// The leftmost pixel sits in the highest bits of a byte. With 2 bits per pixel, x = 5 reads byte 1
// with shift 8 - 2 * 2 = 4, the second pair from the top.
void decodeIndexedRow(const BmpLayout& layout, const std::uint8_t* src, std::uint8_t* dst) {
    int bits = layout.bitCount;
    unsigned perByte = 8 / bits;
    unsigned valueMask = (1u << bits) - 1;
    for (int x = 0; x < layout.width; ++x) {
        unsigned byte = src[x / perByte];
        unsigned shift = 8 - bits * (x % perByte + 1);
        putPaletteColour(layout, (byte >> shift) & valueMask, dst + 4 * x);
    }
}

void decodeMaskedRow(const BmpLayout& layout, const std::uint8_t* src, std::uint8_t* dst) {
    bool wide = layout.bitCount == 32;
    for (int x = 0; x < layout.width; ++x) {
        std::uint32_t pixel = wide ? LoadLe32(src + 4 * x) : LoadLe16(src + 2 * x);
        std::uint8_t* px = dst + 4 * x;
        px[0] = layout.masks[0].Extract(pixel, 0);
        px[1] = layout.masks[1].Extract(pixel, 0);
        px[2] = layout.masks[2].Extract(pixel, 0);
        // Fewer than 32 bits open opaque whatever their masks say.
        px[3] = wide ? layout.masks[3].Extract(pixel, 255) : 255;
    }
}

// Picks the conversion for one stored row. Plain 16-bit pixels take the masked path with the
// default masks.
void decodeRow(const BmpLayout& layout, const std::uint8_t* src, std::uint8_t* dst) {
    if (layout.bitCount <= 8) {
        decodeIndexedRow(layout, src, dst);
    } else if (layout.bitCount == 24) {
        for (int x = 0; x < layout.width; ++x) {
            std::copy_n(src + 3 * x, 3, dst + 4 * x);
            dst[4 * x + 3] = 255;
        }
    } else if (layout.bitCount == 32 && layout.compression == kRgb) {
        // The fourth byte is copied as alpha just as it stands; DecodeBmp settles afterwards
        // whether it means anything.
        std::copy_n(src, 4 * static_cast<std::size_t>(layout.width), dst);
    } else {
        decodeMaskedRow(layout, src, dst);
    }
}

LoadResult decodeUncompressed(std::span<const std::uint8_t> data, const BmpLayout& layout) {
    std::size_t stride = rowStride(layout);
    std::size_t lastRowBytes = (static_cast<std::size_t>(layout.width) * layout.bitCount + 7) / 8;
    // The last row's padding may be missing; anything shorter is a truncated file.
    std::size_t available = data.size() - layout.pixelOffset;
    // Two rows of 5 pixels at 24 bits need 16 + 15 = 31 bytes. Checking before the picture is
    // created means a header that promises more than the file holds costs no pixel memory, and the
    // row loop needs no bounds checks.
    if (stride * (static_cast<std::size_t>(layout.height) - 1) + lastRowBytes > available) {
        return std::nullopt;
    }
    auto picture = CreateDecodedPicture(layout.width, layout.height);
    if (!picture) return picture;
    const std::uint8_t* pixels = data.data() + layout.pixelOffset;
    for (std::int64_t y = 0; y < layout.height; ++y) {
        decodeRow(layout, pixels + y * stride, picture->row(targetRow(layout, y)));
    }
    return picture;
}

// Writes palette entries into the picture from an RLE stream; pixels the stream skips
// stay opaque black. Returns false on a truncated stream.
bool decodeRle(std::span<const std::uint8_t> data, const BmpLayout& layout, Picture& picture) {
    const bool nibbles = layout.compression == kRle4;
    const std::uint8_t* d = data.data();
    const std::size_t size = data.size();
    std::size_t pos = layout.pixelOffset;
    std::int64_t x = 0;
    std::int64_t y = 0;
    // Pixels past the right edge are dropped, but x still advances: a run does not wrap into the
    // next row, only an end-of-line or delta code changes y.
    auto put = [&](unsigned index) {
        if (x < layout.width && y < layout.height) {
            putPaletteColour(layout, index, picture.row(targetRow(layout, y)) + 4 * x);
        }
        ++x;
    };
    // Filling the last row is not enough to finish: the stream must give an end of bitmap, or an
    // end of line or delta that takes y to the height. Running out of data before that is a
    // failure.
    while (y < layout.height) {
        if (pos + 2 > size) return false;
        unsigned count = d[pos];
        unsigned value = d[pos + 1];
        pos += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i) {
                // A 4-bit run alternates the two halves of its value, high half first: count 3
                // with value 0x12 gives indices 1, 2, 1.
                put(nibbles ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
            }
        } else if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return true;
        } else if (value == 2) {  // delta
            if (pos + 2 > size) return false;
            // Both offsets are unsigned, so a delta only moves forward in file order; the pixels
            // it jumps over keep the colour they had.
            x += d[pos];
            y += d[pos + 1];
            pos += 2;
        } else {  // a literal run, padded to a 16-bit boundary
            // Here `value` counts pixels, not bytes: 5 pixels of 4 bits occupy 3 bytes and are
            // padded to 4.
            std::size_t bytes = nibbles ? (value + 1) / 2 : value;
            std::size_t padded = (bytes + 1) & ~std::size_t{1};
            if (pos + bytes > size) return false;
            for (unsigned i = 0; i < value; ++i) {
                unsigned byte = d[pos + (nibbles ? i / 2 : i)];
                put(nibbles ? (i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
            }
            pos += padded;
        }
    }
    return true;
}

LoadResult decodeRunLength(std::span<const std::uint8_t> data, const BmpLayout& layout) {
    std::int64_t pixels = std::int64_t{layout.width} * layout.height;
    std::int64_t available = static_cast<std::int64_t>(data.size() - layout.pixelOffset);
    // 100 bytes of data allow at most 102400 pixels, so a tiny file cannot demand a huge picture.
    if (pixels > available * kMaxRlePixelsPerByte) return std::nullopt;
    auto picture = CreateDecodedPicture(layout.width, layout.height);
    if (!picture) return picture;
    // Has to come before decoding, since the stream may skip pixels that nothing else would make
    // opaque.
    MakeOpaque(*picture);
    if (!decodeRle(data, layout, *picture)) return std::nullopt;
    return picture;
}

}  // namespace

// Data without the "BM" signature is turned away before any header is parsed.
LoadResult DecodeBmp(std::span<const std::uint8_t> data) {
    if (data.size() < 2 || data[0] != 'B' || data[1] != 'M') return std::nullopt;
    LoadProblem problem;
    auto layout = parseHeaders(data, problem);
    if (!layout) return problem;
    // Asked before either decoder runs, so an oversized picture is refused before memory for it is
    // requested.
    if (auto tooLarge = SizeProblem(layout->width, layout->height)) return *tooLarge;
    bool rle = layout->compression == kRle8 || layout->compression == kRle4;
    auto picture = rle ? decodeRunLength(data, *layout) : decodeUncompressed(data, *layout);
    // Only 32-bit files can carry alpha of their own; the other depths were given 255 while
    // decoding.
    if (picture && layout->bitCount == 32) OpaqueWhenAlphaAllZero(*picture);
    return picture;
}

}  // namespace tavrel
