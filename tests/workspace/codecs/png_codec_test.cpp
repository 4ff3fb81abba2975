/*
 * Checks the PNG reader and writer pixel by pixel and byte by byte. A table of cases pairs the
 * fields of a PNG file with a function giving the pixel expected at x, y; the decode test builds
 * each file, decodes it and compares the two. The stored samples and the expected pixels are
 * computed separately from the same formulas, so a change to a pattern must be made on both sides.
 * The writer is tested by a round trip through the reader, then by reading its chunks at their
 * byte offsets and inflating them with zlib. The refusal test damages copies of one good file,
 * each in its own way.
 */
#include "png_codec.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "byte_order.h"
#include "fixture_builders.h"

namespace tavrel {
namespace {

using test::Bgra;
using test::Bytes;
using test::PixelAt;
using test::PngBytes;
using test::PngFixtureFields;

constexpr int kW = 9;  // with 7 rows: every Adam7 pass has pixels, rows need bit packing
constexpr int kH = 7;

// The value depends on both x and y, so a shifted row or column shows up. It stays below levels,
// which packRows needs for depths under 8. With 16 levels, pixel (2, 2) gives 16 % 16 = 0; with
// 256 nothing wraps, as the largest sum is 8 * 5 + 6 * 3 = 58.
std::uint8_t greyLevel(int x, int y, int levels) {
    return static_cast<std::uint8_t>((x * 5 + y * 3) % levels);
}

// Packs samples of `bits` bits (1..16), most significant first, as PNG stores them.
Bytes packRows(int samplesPerRow, int bits, const std::function<unsigned(int, int, int)>& sample) {
    // Rounded up because each PNG row starts on a new byte: 9 samples of 1 bit take (9 + 7) / 8 =
    // 2 bytes, the last 7 bits being padding.
    int stride = (samplesPerRow * bits + 7) / 8;
    Bytes rows(static_cast<std::size_t>(stride) * kH, 0);
    for (int y = 0; y < kH; ++y) {
        for (int i = 0; i < samplesPerRow; ++i) {
            // The first argument counts samples, not pixels, so a case with several channels
            // divides it by the channel count to get x and takes the remainder as the channel.
            unsigned v = sample(i, y, i);
            std::uint8_t* row = rows.data() + stride * y;
            if (bits == 16) {
                StoreBe16(row + 2 * i, static_cast<std::uint16_t>(v));
            } else if (bits == 8) {
                // The cast keeps the low 8 bits, so a sample function may return more than 255 if
                // the expected pixel wraps the same way.
                row[i] = static_cast<std::uint8_t>(v);
            } else {
                int perByte = 8 / bits;
                // The first sample goes into the high bits: at 4 bits, sample 0 is shifted by 4
                // and sample 1 by 0. The OR relies on the rows starting as zeros and on v fitting
                // in the given bits; a larger v would spill into its neighbour.
                row[i / perByte] |= static_cast<std::uint8_t>(v << (8 - bits * (i % perByte + 1)));
            }
        }
    }
    return rows;
}

// Entries are stored red, green, blue. The three channels run differently, so a swap shows: entry
// 1 is 16, 246, 5. paletteColour in pngCases repeats these formulas in Bgra order.
Bytes paletteRgb(int entries) {
    Bytes p;
    for (int i = 0; i < entries; ++i) {
        p.insert(p.end(),
                 {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 9),
                  static_cast<std::uint8_t>(i * 5)});
    }
    return p;
}

// The rows in fields hold red first, while expected returns blue first, so the colour cases list
// their channels in reverse.
struct PngCase {
    const char* name;
    PngFixtureFields fields;
    std::function<Bgra(int, int)> expected;
};

std::vector<PngCase> pngCases() {
    std::vector<PngCase> cases;
    for (int bits : {1, 2, 4, 8}) {
        int levels = 1 << bits;
        PngFixtureFields s{kW,
                           kH,
                           PNG_COLOR_TYPE_GRAY,
                           bits,
                           false,
                           packRows(kW, bits, [&](int x, int y, int) { return greyLevel(x, y, levels); }),
                           {},
                           {}};
        cases.push_back({"grey", s, [levels](int x, int y) {
                             // Stretches the grey range so that the highest level becomes 255: at
                             // 2 bits, level 2 of 0..3 becomes 2 * 255 / 3 = 170.
                             auto v = static_cast<std::uint8_t>(greyLevel(x, y, levels) * 255 /
                                                                (levels - 1));
                             return Bgra{v, v, v, 255};
                         }});
    }
    // 16-bit samples whose two bytes are equal, so any narrowing to 8 bits agrees.
    cases.push_back(
        {"grey 16",
         {kW,
          kH,
          PNG_COLOR_TYPE_GRAY,
          16,
          false,
          packRows(kW, 16, [](int x, int y, int) { return greyLevel(x, y, 256) * 257u; }),
          {},
          {}},
         [](int x, int y) {
             auto v = greyLevel(x, y, 256);
             return Bgra{v, v, v, 255};
         }});
    cases.push_back(
        {"grey + alpha",
         {kW,
          kH,
          PNG_COLOR_TYPE_GRAY_ALPHA,
          8,
          false,
          packRows(2 * kW, 8,
                   [](int i, int y, int) { return i % 2 ? i * 25u : greyLevel(i / 2, y, 256); }),
          {},
          {}},
         [](int x, int y) {
             auto v = greyLevel(x, y, 256);
             // Sample 2 * x + 1 is the alpha of pixel x. From x = 5 the product passes 255 and is
             // cut to 8 bits, as in packRows: 11 * 25 = 275 becomes 19.
             return Bgra{v, v, v, static_cast<std::uint8_t>((2 * x + 1) * 25)};
         }});
    // c is 0 for red, 1 for green and 2 for blue. The step of 70 keeps the channels of a pixel
    // apart: (0, 0) has 0, 70, 140.
    auto rgb = [](int x, int y, int c) {
        return static_cast<unsigned>((x * 20 + y * 30 + c * 70) % 256);
    };
    cases.push_back({"rgb 8",
                     {kW,
                      kH,
                      PNG_COLOR_TYPE_RGB,
                      8,
                      false,
                      packRows(3 * kW, 8, [&](int i, int y, int) { return rgb(i / 3, y, i % 3); }),
                      {},
                      {}},
                     [&](int x, int y) {
                         return Bgra{static_cast<std::uint8_t>(rgb(x, y, 2)),
                                     static_cast<std::uint8_t>(rgb(x, y, 1)),
                                     static_cast<std::uint8_t>(rgb(x, y, 0)), 255};
                     }});
    cases.push_back(
        {"rgb 16",
         {kW,
          kH,
          PNG_COLOR_TYPE_RGB,
          16,
          false,
          packRows(3 * kW, 16, [&](int i, int y, int) { return rgb(i / 3, y, i % 3) * 257; }),
          {},
          {}},
         [&](int x, int y) {
             return Bgra{static_cast<std::uint8_t>(rgb(x, y, 2)),
                         static_cast<std::uint8_t>(rgb(x, y, 1)),
                         static_cast<std::uint8_t>(rgb(x, y, 0)), 255};
         }});
    // Both rounds use the same samples and expect the same pixels, so the interlace flag is the
    // one difference between them.
    for (bool interlaced : {false, true}) {
        cases.push_back({interlaced ? "rgba 8 interlaced" : "rgba 8",
                         {kW,
                          kH,
                          PNG_COLOR_TYPE_RGBA,
                          8,
                          interlaced,
                          packRows(4 * kW, 8,
                                   [&](int i, int y, int) {
                                       return i % 4 == 3 ? (i * 7u) % 256 : rgb(i / 4, y, i % 4);
                                   }),
                          {},
                          {}},
                         [&](int x, int y) {
                             // The colour is expected unscaled whatever the alpha: at x = 0 alpha
                             // is 3 * 7 = 21, and a reader that premultiplied would fail here.
                             return Bgra{static_cast<std::uint8_t>(rgb(x, y, 2)),
                                         static_cast<std::uint8_t>(rgb(x, y, 1)),
                                         static_cast<std::uint8_t>(rgb(x, y, 0)),
                                         static_cast<std::uint8_t>(((4 * x + 3) * 7) % 256)};
                         }});
    }
    cases.push_back({"rgba 16",
                     {kW,
                      kH,
                      PNG_COLOR_TYPE_RGBA,
                      16,
                      false,
                      packRows(4 * kW, 16,
                               [&](int i, int y, int) {
                                   return (i % 4 == 3 ? 0u : rgb(i / 4, y, i % 4)) * 257;
                               }),
                      {},
                      {}},
                     [&](int x, int y) {
                         // Fully transparent pixels must keep their colour, so clearing them to
                         // black would fail.
                         return Bgra{static_cast<std::uint8_t>(rgb(x, y, 2)),
                                     static_cast<std::uint8_t>(rgb(x, y, 1)),
                                     static_cast<std::uint8_t>(rgb(x, y, 0)), 0};
                     }});
    auto paletteColour = [](unsigned i, std::uint8_t a) {
        return Bgra{static_cast<std::uint8_t>(i * 5), static_cast<std::uint8_t>(255 - i * 9),
                    static_cast<std::uint8_t>(i * 16), a};
    };
    cases.push_back({"palette 4",
                     {kW,
                      kH,
                      PNG_COLOR_TYPE_PALETTE,
                      4,
                      false,
                      packRows(kW, 4, [](int x, int y, int) { return greyLevel(x, y, 16); }),
                      paletteRgb(16),
                      {}},
                     [=](int x, int y) { return paletteColour(greyLevel(x, y, 16), 255); }});
    // tRNS shorter than the palette: the entries it does not list stay opaque.
    cases.push_back({"palette 8 + tRNS",
                     {kW,
                      kH,
                      PNG_COLOR_TYPE_PALETTE,
                      8,
                      true,
                      packRows(kW, 8, [](int x, int y, int) { return greyLevel(x, y, 16); }),
                      paletteRgb(16),
                      {0, 100, 200}},
                     [=](int x, int y) {
                         unsigned i = greyLevel(x, y, 16);
                         // Index 0 is fully transparent yet keeps its palette colour. Pixel (2, 2)
                         // has index 16 % 16 = 0.
                         return paletteColour(i, i == 0 ? 0 : i == 1 ? 100 : i == 2 ? 200 : 255);
                     }});
    cases.push_back({"grey 8 + tRNS",
                     {kW,
                      kH,
                      PNG_COLOR_TYPE_GRAY,
                      8,
                      false,
                      packRows(kW, 8, [](int x, int y, int) { return greyLevel(x, y, 16); }),
                      {},
                      {0, 7}},
                     [](int x, int y) {
                         // For grey, tRNS holds one 16-bit sample value, high byte first, so {0,
                         // 7} makes level 7 transparent. Pixel (1, 6) has it: 23 % 16 = 7.
                         auto v = greyLevel(x, y, 16);
                         return Bgra{v, v, v, static_cast<std::uint8_t>(v == 7 ? 0 : 255)};
                     }});
    cases.push_back(
        {"rgb 8 + tRNS",
         {kW,
          kH,
          PNG_COLOR_TYPE_RGB,
          8,
          false,
          packRows(3 * kW, 8,
                   [](int i, int y, int) { return static_cast<unsigned>((i / 3 + y) % 3 * 50); }),
          {},
          {0, 50, 0, 50, 0, 50}},
         [](int x, int y) {
             // Here tRNS names one colour as three 16-bit samples, each 50. Pixel (1, 0) matches
             // and turns transparent, while (2, 0) with 100 stays opaque.
             auto v = static_cast<std::uint8_t>((x + y) % 3 * 50);
             return Bgra{v, v, v, static_cast<std::uint8_t>(v == 50 ? 0 : 255)};
         }});
    return cases;
}

TEST(PngCodec, DecodesEveryColourTypeAndDepth) {
    for (const PngCase& c : pngCases()) {
        // Several cases share the name "grey", so the depth is needed to tell which one failed.
        SCOPED_TRACE(std::string(c.name) + " depth " + std::to_string(c.fields.bitDepth));
        Bytes file = PngBytes(c.fields);
        ASSERT_FALSE(file.empty());
        auto picture = DecodePng(file);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->width(), kW);
        ASSERT_EQ(picture->height(), kH);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(PixelAt(*picture, x, y), c.expected(x, y)) << x << "," << y;
        }
    }
}

TEST(PngCodec, RoundTripsExactlyWithAlpha) {
    for (bool alpha : {false, true}) {
        Picture picture = test::PhotoLike(37, 21, alpha);
        auto back = DecodePng(*EncodePng(picture));
        ASSERT_TRUE(back);
        EXPECT_TRUE(std::ranges::equal(back->bytes(), picture.bytes()));
    }
}

TEST(PngCodec, WritesRgbaUninterlacedUnfilteredAtLevel9) {
    const int w = 13, h = 6;
    Bytes file = *EncodePng(test::PhotoLike(w, h, true));
    // The 8-byte signature and the 4-byte chunk length come first, so the type is at 12 and the
    // IHDR data starts at 16.
    ASSERT_EQ(std::string(file.begin() + 12, file.begin() + 16), "IHDR");
    EXPECT_EQ(file[24], 8) << "bit depth";
    EXPECT_EQ(file[25], 6) << "colour type RGBA";
    EXPECT_EQ(file[28], 0) << "no interlacing";
    Bytes compressed;
    // Image data may be split over several IDAT chunks that form one zlib stream, so they are
    // joined before inflating. Each chunk adds 12 bytes to its data: length, type and CRC.
    for (std::size_t at = 8; at + 8 <= file.size();) {
        std::uint32_t length = LoadBe32(&file[at]);
        if (std::string(file.begin() + at + 4, file.begin() + at + 8) == "IDAT") {
            compressed.insert(compressed.end(), file.begin() + at + 8,
                              file.begin() + at + 8 + length);
        }
        at += 12 + length;
    }
    ASSERT_GE(compressed.size(), 2u);
    EXPECT_EQ(compressed[1] >> 6, 3) << "the zlib header says maximum compression";
    // One filter byte and 4 bytes a pixel for each row: 6 * (1 + 4 * 13) = 318 bytes.
    Bytes raw(static_cast<std::size_t>(h) * (1 + 4 * w));
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, compressed.data(), compressed.size()), Z_OK);
    // uncompress reports a stream too long for the buffer as an error, but a shorter one shows
    // only in the size.
    ASSERT_EQ(rawSize, raw.size());
    for (int y = 0; y < h; ++y)
        EXPECT_EQ(raw[static_cast<std::size_t>(y) * (1 + 4 * w)], 0) << "row " << y;
}

// Rewrites a chunk's bytes and its CRC, so only the meaning is wrong.
Bytes withIhdr(Bytes file, std::size_t offset, std::uint8_t value) {
    // Offsets count from the start of the IHDR data: width 0 to 3, height 4 to 7, both high byte
    // first, then bit depth 8 and colour type 9. The file is taken by value, so calls can be
    // nested without changing the original.
    file[16 + offset] = value;
    // The CRC covers the 4 type bytes and the 13 data bytes, not the length, and is stored high
    // byte first at 29.
    std::uint32_t crc = crc32(0, &file[12], 17);
    for (int i = 0; i < 4; ++i) file[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return file;
}

TEST(PngCodec, RefusesBrokenFiles) {
    Bytes good = *EncodePng(test::PhotoLike(40, 30, true));
    // The undamaged file must decode first, or the refusals below would prove nothing.
    ASSERT_TRUE(DecodePng(good));
    Bytes badCrc = good;
    badCrc[20] ^= 1;
    Bytes cut = good;
    cut.resize(good.size() / 2);
    Bytes noEnd = good;
    // An IEND chunk has no data, so it is exactly 12 bytes long.
    noEnd.resize(good.size() - 12);
    Bytes huge =
        withIhdr(withIhdr(good, 1, 0x75), 5, 0x75);  // 30000+ on each side from a tiny file
    // Offset 1 is worth 65536 a unit, so the width becomes 32 * 65536 + 40.
    Bytes tooWide = withIhdr(good, 1, 0x20);         // 2 097 192 columns
    const std::pair<const char*, Bytes> cases[] = {
        {"IHDR CRC damaged", badCrc},
        {"cut in the middle of the data", cut},
        {"IEND missing", noEnd},
        {"bit depth 3", withIhdr(good, 8, 3)},
        {"colour type 5", withIhdr(good, 9, 5)},
        {"zero width", withIhdr(withIhdr(good, 2, 0), 3, 0)},
        {"dimensions far beyond the data", huge},
        {"wider than the reader allows", tooWide},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
    };
    for (const auto& [name, bytes] : cases) EXPECT_FALSE(DecodePng(bytes)) << name;
}

}  // namespace
}  // namespace tavrel
