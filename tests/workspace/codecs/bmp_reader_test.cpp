/*
 * Checks DecodeBmp against BMP files built in memory, so each expected pixel is worked out in code
 * and not read from disk. The tests fill a BmpFixtureFields, turn it into bytes with BmpBytes and
 * compare decoded pixels through PixelAt, where y counts from the top row. One table-driven test
 * covers the uncompressed and bit-field layouts in both row orders, smaller ones cover the OS/2
 * header and run-length data, and the last feeds in damaged files that must give no picture.
 * Indexed fixtures share paletteColour, which both writes the palette and predicts the decoded
 * colour.
 */
#include "bmp_reader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fixture_builders.h"

namespace tavrel {
namespace {

using test::Bgra;
using test::BmpBytes;
using test::BmpFixtureFields;
using test::Bytes;
using test::PackBmpRows;
using test::PixelAt;

constexpr int kWidth = 5;  // odd, so rows need padding at every depth
constexpr int kHeight = 3;

// Green is 255 - i, so no two of the 256 entries share a colour and a wrong index always shows.
// Blue wraps in the cast: entry 100 gives 300, stored as 44. Entry 0 is pure green, not black,
// which lets the run-length tests tell a skipped pixel from one painted with index 0.
Bgra paletteColour(unsigned i) {
    return {static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(255 - i),
            static_cast<std::uint8_t>((i * 7) % 256), 255};
}

// Entries are written blue, green, red. Four-byte entries end in a reserved zero, while
// paletteColour expects alpha 255, so a reader that took that byte for alpha would fail. OS/2
// palettes use three bytes and have no such filler.
Bytes paletteBytes(int entries, int entrySize = 4) {
    Bytes out;
    for (int i = 0; i < entries; ++i) {
        Bgra c = paletteColour(static_cast<unsigned>(i));
        out.insert(out.end(), {c.b, c.g, c.r});
        if (entrySize == 4) out.push_back(0);
    }
    return out;
}

// Widens a channel of 0..max to 0..255, rounding to nearest. For 5 bits, 24 gives 24 * 255 / 31 =
// 197.4, so 197; truncating or copying high bits down could be off by one from this on some
// values.
std::uint8_t scale(unsigned v, unsigned max) {
    return static_cast<std::uint8_t>(std::lround(v * 255.0 / max));
}

// One pixel layout to decode. `stored` and `expected` describe the same picture from two sides,
// the raw file value and the colour it must become, so a change to one needs the matching change
// in the other.
struct DepthCase {
    const char* name;
    std::uint16_t bits;
    // Numbers as in the BMP header: 0 is uncompressed, 1 is RLE8, 2 is RLE4 and 3 means the
    // channel masks are given explicitly.
    std::uint32_t compression;
    std::uint32_t headerSize;
    // In the order red, green, blue and, where present, alpha; empty for layouts whose channel
    // positions are fixed.
    std::vector<std::uint32_t> masks;
    std::function<std::uint32_t(int, int)> stored;  // the value written for pixel (x, y)
    std::function<Bgra(int, int)> expected;
};

// The modulo keeps the value inside a palette of 2^bits entries. The largest sum here is 4 * 3 + 2
// = 14, so it wraps for 1 and 2 bits (14 % 4 = 2) and leaves 4 and 8 bits untouched.
std::uint32_t index(int x, int y, int bits) {
    return static_cast<std::uint32_t>(x * 3 + y) % (1u << bits);
}

std::vector<DepthCase> depthCases() {
    std::vector<DepthCase> cases;
    // `bits` is captured by value because the lambdas are called after this loop, and the function
    // itself, have ended.
    for (std::uint16_t bits : {1, 2, 4, 8}) {
        cases.push_back({"indexed",
                         bits,
                         0,
                         40,
                         {},
                         [bits](int x, int y) { return index(x, y, bits); },
                         [bits](int x, int y) { return paletteColour(index(x, y, bits)); }});
    }
    // The three channels must stay within 5 bits or they would spill into their neighbours: red
    // reaches 24, green 21 and blue 18. They vary along x, y and x + y respectively, so swapped
    // channels or axes show up.
    auto r5 = [](int x, int) { return static_cast<unsigned>(x * 6); };
    auto g5 = [](int, int y) { return static_cast<unsigned>(y * 10 + 1); };
    auto b5 = [](int x, int y) { return static_cast<unsigned>((x + y) * 3); };
    cases.push_back(
        {"rgb555",
         16,
         0,
         40,
         {},
         [=](int x, int y) { return (r5(x, y) << 10) | (g5(x, y) << 5) | b5(x, y); },
         [=](int x, int y) {
             return Bgra{scale(b5(x, y), 31), scale(g5(x, y), 31), scale(r5(x, y), 31), 255};
         }});
    // Green has 6 bits here, so its value is doubled, to at most 42, and scaled by 63 in place of
    // 31. At y = 1 that is 22 of 63, or 89, where the 555 case gives 11 of 31, or 90.
    cases.push_back(
        {"rgb565 bit fields",
         16,
         3,
         40,
         {0xF800, 0x07E0, 0x001F},
         [=](int x, int y) { return (r5(x, y) << 11) | (2 * g5(x, y) << 5) | b5(x, y); },
         [=](int x, int y) {
             return Bgra{scale(b5(x, y), 31), scale(2 * g5(x, y), 63), scale(r5(x, y), 31), 255};
         }});
    cases.push_back(
        {"rgb24",
         24,
         0,
         40,
         {},
         [](int x, int y) {
             // Blue is the lowest byte. Pixel (4, 2) is 0x50A0F0 + 0x1E1C1A = 0x6EBD0A, which
             // decodes to blue 0x0A, green 0xBD, red 0x6E.
             return static_cast<std::uint32_t>(0x102030 * (x + 1) + 0x0F0E0D * y) & 0xFFFFFF;
         },
         [](int x, int y) {
             std::uint32_t v =
                 static_cast<std::uint32_t>(0x102030 * (x + 1) + 0x0F0E0D * y) & 0xFFFFFF;
             return Bgra{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                         static_cast<std::uint8_t>(v >> 16), 255};
         }});
    // Alpha 0 somewhere with colour bytes behind it: both must survive.
    auto alpha = [](int x, int y) { return static_cast<std::uint32_t>((x * 60 + y * 5) % 256); };
    cases.push_back({"rgba32",
                     32,
                     0,
                     40,
                     {},
                     [=](int x, int y) {
                         // Pixel (0, 0) has alpha 0 over red 0x40. Other pixels have non-zero
                         // alpha, so the fourth byte counts as real alpha and that zero must be
                         // kept.
                         return (alpha(x, y) << 24) | (0x30u * x << 8) | (0x11u * y) | 0x400000u;
                     },
                     [=](int x, int y) {
                         return Bgra{static_cast<std::uint8_t>(0x11 * y),
                                     static_cast<std::uint8_t>(0x30 * x), 0x40,
                                     static_cast<std::uint8_t>(alpha(x, y))};
                     }});
    // The counterpart of the case above: when no pixel in the file has a non-zero fourth byte, the
    // byte is taken as unused and the picture is opaque instead of invisible.
    cases.push_back({"rgb32 with alpha bytes all zero opens opaque",
                     32,
                     0,
                     40,
                     {},
                     [](int x, int y) { return (0x30u * x << 8) | (0x11u * y); },
                     [](int x, int y) {
                         return Bgra{static_cast<std::uint8_t>(0x11 * y),
                                     static_cast<std::uint8_t>(0x30 * x), 0, 255};
                     }});
    // The masks reverse the usual byte order, so a reader that assumed blue in the low byte would
    // fail. Pixel (1, 1) is stored as 0x211340C8: blue 0x21, green 0x13, red 0x40, alpha 200.
    cases.push_back(
        {"rgba32 bit fields in a v5 header",
         32,
         3,
         124,
         {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF},
         [](int x, int y) {
             return (0x21u * x << 24) | (0x13u * y << 16) | (0x40u << 8) | (x == 0 ? 0u : 200u);
         },
         [](int x, int y) {
             return Bgra{static_cast<std::uint8_t>(0x21 * x), static_cast<std::uint8_t>(0x13 * y),
                         0x40, static_cast<std::uint8_t>(x == 0 ? 0 : 200)};
         }});
    cases.push_back({"rgb32 bit fields without alpha ignore the fourth byte",
                     32,
                     3,
                     40,
                     {0x00FF0000, 0x0000FF00, 0x000000FF},
                     [](int x, int) { return 0x7F000000u | (0x30u * x); },
                     [](int x, int) {
                         return Bgra{static_cast<std::uint8_t>(0x30 * x), 0, 0, 255};
                     }});
    return cases;
}

TEST(BmpReader, DecodesEveryDepthInBothRowOrders) {
    for (const DepthCase& c : depthCases()) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bits) +
                         (topDown ? " top-down" : " bottom-up"));
            BmpFixtureFields fields;
            fields.width = kWidth;
            // A negative height marks rows stored from the top. The same sign choice goes to
            // PackBmpRows below, and the two must agree or the picture comes out flipped; the
            // decoded height stays positive either way.
            fields.height = topDown ? -kHeight : kHeight;
            fields.bits = c.bits;
            fields.compression = c.compression;
            fields.headerSize = c.headerSize;
            fields.masks = c.masks;
            if (c.bits <= 8) fields.palette = paletteBytes(1 << c.bits);
            fields.pixels = PackBmpRows(kWidth, kHeight, c.bits, topDown, c.stored);
            auto picture = DecodeBmp(BmpBytes(fields));
            // ASSERT and not EXPECT, since the lines below dereference the picture.
            ASSERT_TRUE(picture);
            ASSERT_EQ(picture->width(), kWidth);
            ASSERT_EQ(picture->height(), kHeight);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    ASSERT_EQ(PixelAt(*picture, x, y), c.expected(x, y)) << x << "," << y;
                }
            }
        }
    }
}

TEST(BmpReader, ReadsOs2HeaderWithThreeBytePalette) {
    BmpFixtureFields fields;
    fields.width = 3;
    fields.height = 2;
    fields.bits = 8;
    fields.headerSize = 12;
    // Three-byte entries go with the 12-byte header. Reading them as four bytes would still get
    // entry 0 right but shift the later ones, which is why pixel (2, 1), index 2 + 10 = 12, is
    // checked too.
    fields.palette = paletteBytes(256, 3);
    fields.pixels = PackBmpRows(
        3, 2, 8, false, [](int x, int y) { return static_cast<std::uint32_t>(x + 10 * y); });
    auto picture = DecodeBmp(BmpBytes(fields));
    ASSERT_TRUE(picture);
    EXPECT_EQ(PixelAt(*picture, 2, 1), paletteColour(12));
    EXPECT_EQ(PixelAt(*picture, 0, 0), paletteColour(0));
}

Bgra kBlack{0, 0, 0, 255};

TEST(BmpReader, DecodesRle8WithRunsLiteralsLineEndsAndDeltas) {
    BmpFixtureFields fields;
    fields.width = 6;
    fields.height = 3;
    fields.bits = 8;
    fields.compression = 1;
    fields.palette = paletteBytes(256);
    fields.pixels = {3, 5,              // three pixels of colour 5
                     0, 3, 1, 2, 3, 0,  // literal 1 2 3, padded to an even length
                     0, 0,              // end of line
                     0, 2, 2, 1,        // move 2 right and 1 up
                     1, 7,              // one pixel of colour 7
                     0, 1};             // end of bitmap
    auto picture = DecodeBmp(BmpBytes(fields));
    ASSERT_TRUE(picture);
    // Run-length rows go from the bottom up, so the first line of data lands at y = 2. The end of
    // line moves to x = 0, y = 1, and the delta from there to x = 2, y = 0, leaving the whole
    // middle row unpainted.
    const unsigned bottom[6] = {5, 5, 5, 1, 2, 3};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(PixelAt(*picture, x, 2), paletteColour(bottom[x]));
        EXPECT_EQ(PixelAt(*picture, x, 1), kBlack) << "skipped pixels are opaque black";
        EXPECT_EQ(PixelAt(*picture, x, 0), x == 2 ? paletteColour(7) : kBlack);
    }
}

TEST(BmpReader, DecodesRle4) {
    BmpFixtureFields fields;
    fields.width = 5;
    fields.height = 2;
    fields.bits = 4;
    fields.compression = 2;
    fields.palette = paletteBytes(16);
    // A run alternates the two nibbles of its colour byte: 5 of 0x12 gives 1 2 1 2 1. The literal
    // of 3 takes nibbles 3, 4 and 5 from two bytes and ignores the last nibble; two bytes are
    // already even, so no padding follows. The bitmap ends with two pixels of the top row
    // unpainted.
    fields.pixels = {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1};
    auto picture = DecodeBmp(BmpBytes(fields));
    ASSERT_TRUE(picture);
    const unsigned bottom[5] = {1, 2, 1, 2, 1};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(*picture, x, 1), paletteColour(bottom[x]));
    EXPECT_EQ(PixelAt(*picture, 0, 0), paletteColour(3));
    EXPECT_EQ(PixelAt(*picture, 2, 0), paletteColour(5));
    EXPECT_EQ(PixelAt(*picture, 3, 0), kBlack);
}

TEST(BmpReader, ClipsRunsThatOverflowTheRow) {
    BmpFixtureFields fields;
    fields.width = 2;
    fields.height = 1;
    fields.bits = 8;
    fields.compression = 1;
    fields.palette = paletteBytes(256);
    // A run of 255 in a row of 2 pixels: the excess is dropped and the file still opens, unlike
    // the damaged files refused further down.
    fields.pixels = {255, 9, 0, 1};
    auto picture = DecodeBmp(BmpBytes(fields));
    ASSERT_TRUE(picture);
    EXPECT_EQ(PixelAt(*picture, 1, 0), paletteColour(9));
}

// The sound file that the header patches below start from. Rows are 4 * 3 = 12 bytes and need no
// padding, giving 48 bytes of pixels.
BmpFixtureFields validRgb24() {
    BmpFixtureFields fields;
    fields.width = 4;
    fields.height = 4;
    fields.bits = 24;
    fields.pixels = PackBmpRows(
        4, 4, 24, false, [](int x, int y) { return static_cast<std::uint32_t>(x * 40 + y); });
    return fields;
}

TEST(BmpReader, RefusesBrokenFiles) {
    struct Case {
        const char* name;
        std::function<Bytes()> make;
    };
    // Overwrites `size` bytes at offset `at`, lowest byte first, as BMP stores numbers. The
    // offsets count from the start of the file, whose own header takes 14 bytes, so width is at
    // 18, height at 22 and bits per pixel at 28. Each call builds a new file, so patches never add
    // up.
    auto patched = [](std::size_t at, std::uint32_t value, int size) {
        return [=] {
            Bytes b = BmpBytes(validRgb24());
            for (int i = 0; i < size; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
            return b;
        };
    };
    const Case cases[] = {
        {"30000 bits per pixel", patched(28, 30000, 2)},
        {"64 bits per pixel", patched(28, 64, 2)},
        {"2 planes", patched(26, 2, 2)},
        {"zero width", patched(18, 0, 4)},
        {"negative width", patched(18, 0xFFFFFFFF, 4)},
        {"zero height", patched(22, 0, 4)},
        {"embedded JPEG", patched(30, 4, 4)},
        {"embedded PNG", patched(30, 5, 4)},
        {"RLE8 on 24 bits", patched(30, 1, 4)},
        {"unknown header size", patched(14, 20, 4)},
        {"pixel offset past the end", patched(10, 100000, 4)},
        {"100000 x 100000 pixels",
         [] {
             Bytes b = BmpBytes(validRgb24());
             // 100000 is 0x000186A0, written low byte first into both width and height. The fourth
             // byte is already 0, as the old value was 4.
             for (int i : {18, 22}) {
                 b[i] = 0xA0;
                 b[i + 1] = 0x86;
                 b[i + 2] = 0x01;
             }
             return b;
         }},
        {"truncated pixel data",
         [] {
             Bytes b = BmpBytes(validRgb24());
             // Eight bytes are less than one 12-byte row, so only the last stored row is
             // incomplete.
             b.resize(b.size() - 8);
             return b;
         }},
        {"header cut short",
         [] {
             Bytes b = BmpBytes(validRgb24());
             // 30 bytes stop just before the compression field.
             b.resize(30);
             return b;
         }},
        {"palette past the end",
         [] {
             BmpFixtureFields s;
             s.width = 1;
             s.height = 1;
             s.bits = 8;
             Bytes b = BmpBytes(s);  // no palette, no pixels
             return b;
         }},
        {"RLE8 without an end",
         [] {
             BmpFixtureFields s;
             s.width = 4;
             s.height = 4;
             s.bits = 8;
             s.compression = 1;
             s.palette = paletteBytes(256);
             // Two of the four rows are painted, then the data stops without the 0, 1 end marker.
             s.pixels = {4, 1, 0, 0, 4, 2};
             return BmpBytes(s);
         }},
        {"RLE8 literal past the end",
         [] {
             BmpFixtureFields s;
             s.width = 4;
             s.height = 1;
             s.bits = 8;
             s.compression = 1;
             s.palette = paletteBytes(256);
             // The literal announces 200 pixels but only two bytes follow.
             s.pixels = {0, 200, 1, 2};
             return BmpBytes(s);
         }},
        {"RLE stored top-down",
         [] {
             BmpFixtureFields s;
             s.width = 1;
             // Negative height with otherwise sound RLE8 data, so the row order alone is the
             // reason to refuse.
             s.height = -1;
             s.bits = 8;
             s.compression = 1;
             s.palette = paletteBytes(256);
             s.pixels = {1, 1, 0, 1};
             return BmpBytes(s);
         }},
        {"RLE header claiming far more pixels than its data",
         [] {
             BmpFixtureFields s;
             // 900 million pixels against two bytes of data, which hold nothing but the end
             // marker.
             s.width = 30000;
             s.height = 30000;
             s.bits = 8;
             s.compression = 1;
             s.palette = paletteBytes(256);
             s.pixels = {0, 1};
             return BmpBytes(s);
         }},
        {"bit fields that are not one run of bits",
         [] {
             BmpFixtureFields s;
             s.width = 1;
             s.height = 1;
             s.bits = 16;
             s.compression = 3;
             // 0x0F0F has a gap between its two groups of bits, so no single shift and width can
             // describe the channel.
             s.masks = {0x0F0F, 0x00F0, 0x0000};
             s.pixels = {0, 0, 0, 0};
             return BmpBytes(s);
         }},
    };
    for (const Case& c : cases) {
        // EXPECT lets the remaining cases run after a failure, and the name tells which one
        // opened.
        EXPECT_FALSE(DecodeBmp(c.make())) << c.name;
    }
}

}  // namespace
}  // namespace tavrel
