/*
 * Turns a TGA image held in memory into a top-down picture of B, G, R, A bytes. The header parser
 * doubles as the recognition test, so recognising and decoding apply the same header rules.
 * Decoding checks the pixel count against the bytes left before it creates the picture. A raw or
 * run-length loop then passes stored pixels through a decoder, which yields colours, to a cursor,
 * which places them by origin. The raw loop and the colour-map reader have no bounds checks of
 * their own and depend on those made earlier.
 */
#include "tga_reader.h"

#include <algorithm>
#include <array>
#include <vector>

#include "alpha_fix_up.h"
#include "byte_order.h"

namespace tavrel {
namespace {

constexpr std::size_t kHeaderSize = 18;

enum class Kind { ColourMapped, TrueColour, Grey };

struct TgaHeader {
    std::size_t idLength = 0;
    bool hasColourMap = false;
    Kind kind = Kind::TrueColour;
    bool rle = false;
    unsigned mapFirst = 0;
    unsigned mapLength = 0;
    unsigned mapEntryBits = 0;
    int width = 0;
    int height = 0;
    unsigned pixelBits = 0;
    bool topDown = false;
    bool rightToLeft = false;

    [[nodiscard]] std::size_t pixelBytes() const { return (pixelBits + 7) / 8; }
    [[nodiscard]] std::size_t mapEntryBytes() const { return (mapEntryBits + 7) / 8; }
    // The colour map counts even when the pixels do not use it: a true-colour file may carry one,
    // and its bytes must be skipped. With an 11-byte id and 256 entries of 24 bits, pixels start
    // at 18 + 11 + 768 = 797.
    [[nodiscard]] std::size_t pixelOffset() const {
        return kHeaderSize + idLength + (hasColourMap ? mapLength * mapEntryBytes() : 0);
    }
};

bool entryBitsValid(unsigned bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// A depth of 0 never passes, so pixelBytes() is at least 1 and DecodeTga can divide by it.
bool depthFitsKind(const TgaHeader& h) {
    switch (h.kind) {
    case Kind::ColourMapped:
        return h.hasColourMap && (h.pixelBits == 8 || h.pixelBits == 16);
    case Kind::TrueColour:
        return entryBitsValid(h.pixelBits);
    case Kind::Grey:
        return h.pixelBits == 8 || h.pixelBits == 16;
    }
    return false;
}

std::optional<TgaHeader> parseHeader(std::span<const std::uint8_t> data) {
    if (data.size() < kHeaderSize) return std::nullopt;
    const std::uint8_t* d = data.data();
    TgaHeader h;
    h.idLength = d[0];
    if (d[1] > 1) return std::nullopt;
    h.hasColourMap = d[1] == 1;
    switch (d[2]) {
    case 1:
        h.kind = Kind::ColourMapped;
        break;
    case 2:
        h.kind = Kind::TrueColour;
        break;
    case 3:
        h.kind = Kind::Grey;
        break;
    case 9:
        h.kind = Kind::ColourMapped;
        h.rle = true;
        break;
    case 10:
        h.kind = Kind::TrueColour;
        h.rle = true;
        break;
    case 11:
        h.kind = Kind::Grey;
        h.rle = true;
        break;
    default:
        return std::nullopt;
    }
    h.mapFirst = LoadLe16(d + 3);
    h.mapLength = LoadLe16(d + 5);
    h.mapEntryBits = d[7];
    h.width = LoadLe16(d + 12);
    h.height = LoadLe16(d + 14);
    h.pixelBits = d[16];
    unsigned descriptor = d[17];
    h.rightToLeft = (descriptor & 0x10) != 0;
    h.topDown = (descriptor & 0x20) != 0;
    // The low four bits are range-checked and then dropped; hasAlphaBytes decides about alpha from
    // the depth instead.
    if ((descriptor & 0xC0) != 0 || (descriptor & 0x0F) > 8) return std::nullopt;
    if (h.width == 0 || h.height == 0) return std::nullopt;
    if (h.hasColourMap) {
        if (h.mapLength == 0 || !entryBitsValid(h.mapEntryBits)) return std::nullopt;
    } else if (h.mapLength != 0) {
        return std::nullopt;
    }
    if (!depthFitsKind(h)) return std::nullopt;
    return h;
}

using Bgra = std::array<std::uint8_t, 4>;

// 5 bits to 8, rounded to the nearest level, as the BMP reader scales its bit fields.
std::uint8_t expand5(unsigned v) {
    // Adding 15 before the division rounds to nearest: 16 gives (4080 + 15) / 31 = 132, and 31
    // gives 255.
    return static_cast<std::uint8_t>((v * 255 + 15) / 31);
}

// One stored colour (a pixel or a colour-map entry) of `bits` bits as B, G, R, A.
Bgra colourOf(const std::uint8_t* p, unsigned bits) {
    switch (bits) {
    case 15:
    case 16: {
        unsigned v = LoadLe16(p);
        // The top bit is ignored even at 16 bits, so these colours are opaque: 0x7C00 becomes {0,
        // 0, 255, 255}.
        return {expand5(v & 31), expand5((v >> 5) & 31), expand5((v >> 10) & 31), 255};
    }
    case 24:
        return {p[0], p[1], p[2], 255};
    default:
        return {p[0], p[1], p[2], p[3]};
    }
}

struct PixelDecoder {
    const TgaHeader& header;
    std::vector<Bgra> colourMap;

    Bgra operator()(const std::uint8_t* p) const {
        switch (header.kind) {
        case Kind::TrueColour:
            return colourOf(p, header.pixelBits);
        case Kind::Grey:
            return {p[0], p[0], p[0], header.pixelBits == 16 ? p[1] : std::uint8_t{255}};
        case Kind::ColourMapped: {
            unsigned index = header.pixelBits == 16 ? LoadLe16(p) : p[0];
            // Stored indices count from mapFirst, and the lower bound is tested first because the
            // unsigned subtraction would wrap. With mapFirst 16 and four entries, 16 to 19 are
            // valid; 20 gives opaque black instead of failing the file.
            if (index < header.mapFirst || index - header.mapFirst >= colourMap.size()) {
                return {0, 0, 0, 255};
            }
            return colourMap[index - header.mapFirst];
        }
        }
        return {0, 0, 0, 255};
    }
};

// Stays empty when the pixels are not indices. The entries are read unchecked, so pixelOffset()
// must already be known to lie within the data.
std::vector<Bgra> readColourMap(std::span<const std::uint8_t> data, const TgaHeader& h) {
    std::vector<Bgra> map;
    if (!h.hasColourMap || h.kind != Kind::ColourMapped) return map;
    const std::uint8_t* p = data.data() + kHeaderSize + h.idLength;
    map.reserve(h.mapLength);
    for (unsigned i = 0; i < h.mapLength; ++i)
        map.push_back(colourOf(p + i * h.mapEntryBytes(), h.mapEntryBits));
    return map;
}

// Walks the picture in file order, whatever the origin.
class PixelCursor {
public:
    PixelCursor(Picture& picture, const TgaHeader& h) : picture_(picture), header_(h) {}
    // Must not be called once Done() is true: in a bottom-up picture the row would be -1. With
    // height 3, bottom-up file rows 0, 1, 2 land in picture rows 2, 1, 0.
    void Put(const Bgra& colour) {
        int row = header_.topDown ? y_ : header_.height - 1 - y_;
        int column = header_.rightToLeft ? header_.width - 1 - x_ : x_;
        std::copy(colour.begin(), colour.end(), picture_.row(row) + 4 * column);
        if (++x_ == header_.width) {
            x_ = 0;
            ++y_;
        }
    }
    [[nodiscard]] bool Done() const { return y_ == header_.height; }

private:
    Picture& picture_;
    const TgaHeader& header_;
    int x_ = 0;
    int y_ = 0;
};

bool decodeRaw(std::span<const std::uint8_t> data, const TgaHeader& h, const PixelDecoder& decode,
               PixelCursor& cursor) {
    const std::size_t bytes = h.pixelBytes();
    const std::uint8_t* p = data.data() + h.pixelOffset();
    // Needs no end-of-data test, because DecodeTga has refused raw files that hold too few pixels.
    while (!cursor.Done()) {
        cursor.Put(decode(p));
        p += bytes;
    }
    return true;
}

// Packets may run across rows; a packet running past the last pixel is an error.
bool decodeRle(std::span<const std::uint8_t> data, const TgaHeader& h, const PixelDecoder& decode,
               PixelCursor& cursor, std::int64_t pixels) {
    const std::size_t bytes = h.pixelBytes();
    std::size_t pos = h.pixelOffset();
    while (pixels > 0) {
        if (pos >= data.size()) return false;
        unsigned packet = data[pos++];
        // The low seven bits hold the count less one, so 0x82 is a run of 3 pixels.
        unsigned count = (packet & 0x7F) + 1;
        if (count > pixels) return false;
        bool run = (packet & 0x80) != 0;
        std::size_t need = run ? bytes : bytes * count;
        if (need > data.size() - pos) return false;
        if (run) {
            Bgra colour = decode(data.data() + pos);
            for (unsigned i = 0; i < count; ++i) cursor.Put(colour);
        } else {
            for (unsigned i = 0; i < count; ++i) cursor.Put(decode(data.data() + pos + i * bytes));
        }
        pos += need;
        pixels -= count;
    }
    return true;
}

// For colour-mapped pictures the depth of the map entries matters, not that of the indices.
bool hasAlphaBytes(const TgaHeader& h) {
    switch (h.kind) {
    case Kind::TrueColour:
        return h.pixelBits == 32;
    case Kind::Grey:
        return h.pixelBits == 16;
    case Kind::ColourMapped:
        return h.mapEntryBits == 32;
    }
    return false;
}

}  // namespace

// Only the header is examined, so a truncated file can pass here and still be refused by
// DecodeTga.
bool LooksLikeTga(std::span<const std::uint8_t> data) {
    return parseHeader(data).has_value();
}

LoadResult DecodeTga(std::span<const std::uint8_t> data) {
    auto header = parseHeader(data);
    // Keeps the colour map inside the data and the subtraction for `available` from wrapping.
    if (!header || header->pixelOffset() > data.size()) return std::nullopt;
    const TgaHeader& h = *header;
    if (auto tooLarge = SizeProblem(h.width, h.height)) return *tooLarge;
    const std::int64_t pixels = std::int64_t{h.width} * h.height;
    const auto available = static_cast<std::int64_t>(data.size() - h.pixelOffset());
    const auto bytes = static_cast<std::int64_t>(h.pixelBytes());
    // Raw data must all be there; a run-length packet covers at most 128 pixels.
    std::int64_t mostPixels = h.rle ? available / (1 + bytes) * 128 : available / bytes;
    // At 24 bits a run-length packet takes at least 4 bytes, so 10 bytes hold at most 2 packets,
    // or 256 pixels. Testing this first keeps a tiny file that claims huge dimensions from costing
    // a large allocation. It is only an upper bound, so decodeRle still checks each packet.
    if (pixels > mostPixels) return std::nullopt;
    auto picture = CreateDecodedPicture(h.width, h.height);
    if (!picture) return picture;
    PixelDecoder decode{h, readColourMap(data, h)};
    PixelCursor cursor(*picture, h);
    bool ok =
        h.rle ? decodeRle(data, h, decode, cursor, pixels) : decodeRaw(data, h, decode, cursor);
    if (!ok) return std::nullopt;
    if (hasAlphaBytes(h)) OpaqueWhenAlphaAllZero(*picture);
    return picture;
}

}  // namespace tavrel
