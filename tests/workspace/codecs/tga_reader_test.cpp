/*
 * Builds TGA files in memory and checks what the reader makes of them. A table of pixel kinds
 * supplies, for each position, both the bytes to store and the colour expected back; the main test
 * writes each kind raw and run-length encoded, from four origins, and compares every pixel. The
 * later tests start from a small valid file and break one thing at a time. Inconsistent headers
 * must be turned down by both LooksLikeTga and DecodeTga, while damaged data behind a header is
 * checked against DecodeTga alone.
 */
#include "tga_reader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fixture_builders.h"

namespace tavrel {
namespace {

using test::Bgra;
using test::Bytes;
using test::PixelAt;
using test::TgaBytes;
using test::TgaFixtureFields;

constexpr int kW = 7;
constexpr int kH = 5;

// A few repeated colours, so run-length packets of both kinds occur.
Bgra colourAt(int x, int y) {
    int i = (x / 3 + y) % 4;
    // Alpha runs from 10 to 190, so it is never 0 or 255. A decoder that drops it or forces it
    // opaque is therefore caught by the cases that keep alpha.
    return {static_cast<std::uint8_t>(40 * i + 8), static_cast<std::uint8_t>(200 - 30 * i),
            static_cast<std::uint8_t>(x * 30 + 16), static_cast<std::uint8_t>(60 * i + 10)};
}

// Drops the low three bits, as 15- and 16-bit pixels do, so expected colours must go through from5
// as well: 200 becomes 25, and 25 comes back as 206, not 200.
std::uint8_t to5(std::uint8_t v) {
    return static_cast<std::uint8_t>(v >> 3);
}
std::uint8_t from5(std::uint8_t v5) {
    // Scales 0..31 onto the full 0..255 with rounding, so 31 gives exactly 255. A plain shift left
    // by three would stop at 248.
    return static_cast<std::uint8_t>(std::lround(v5 * 255.0 / 31));
}

struct TgaCase {
    const char* name;
    std::uint8_t type;  // raw type; RLE adds 8
    std::uint8_t bits;
    int mapEntryBits;  // 0: no colour map
    // Returns the stored bytes of the pixel at x, y in picture coordinates, whereas expected
    // returns the colour the decoder must give at that same place.
    std::function<Bytes(int, int)> pixel;
    std::function<Bgra(int, int)> expected;
};

constexpr std::uint16_t kMapFirst = 3;  // the map starts at index 3, to test the offset

Bytes mapEntry(int bits, Bgra c) {
    if (bits == 24) return {c.b, c.g, c.r};
    if (bits == 32) return {c.b, c.g, c.r, c.a};
    // Blue sits in the lowest five bits, green above it, red above that, and the top bit stays
    // clear. The low byte is stored first: colourAt(0, 0) is b 8, g 200, r 16, which packs to 1 |
    // 25 << 5 | 2 << 10 = 0x0B21 and is written as 21 0B.
    auto v = static_cast<std::uint16_t>(to5(c.b) | (to5(c.g) << 5) | (to5(c.r) << 10));
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}

Bgra mapColour(int i) {
    // Entries 0 to 5 all differ in red, even after reduction to five bits, so a wrong index shows
    // up as a wrong colour. For i of 3 and more the red value passes 255 and wraps in the cast: 9
    // * 30 + 16 = 286 becomes 30.
    return colourAt(i * 3, i);
}
int mapIndex(int x, int y) {
    // Stays within 0..5, matching the six map entries the test writes. Row 0 reads 0 1 2 3 4 5 0,
    // and each further row starts two entries later.
    return (x + 2 * y) % 6;
}

std::vector<TgaCase> tgaCases() {
    // The expected functions run after tgaCases has returned, so they must capture opaque, five
    // and mapBits by copy; a reference would dangle.
    auto opaque = [](Bgra c) {
        c.a = 255;
        return c;
    };
    auto five = [](Bgra c) { return Bgra{from5(to5(c.b)), from5(to5(c.g)), from5(to5(c.r)), 255}; };
    std::vector<TgaCase> cases = {
        {"true-colour 24", 2, 24, 0,
         [](int x, int y) {
             Bgra c = colourAt(x, y);
             return Bytes{c.b, c.g, c.r};
         },
         [=](int x, int y) { return opaque(colourAt(x, y)); }},
        {"true-colour 32 keeps alpha", 2, 32, 0,
         [](int x, int y) {
             Bgra c = colourAt(x, y);
             return Bytes{c.b, c.g, c.r, c.a};
         },
         [](int x, int y) { return colourAt(x, y); }},
        {"true-colour 16", 2, 16, 0, [](int x, int y) { return mapEntry(16, colourAt(x, y)); },
         [=](int x, int y) { return five(colourAt(x, y)); }},
        {"true-colour 15", 2, 15, 0, [](int x, int y) { return mapEntry(16, colourAt(x, y)); },
         [=](int x, int y) { return five(colourAt(x, y)); }},
        {"grey 8", 3, 8, 0, [](int x, int y) { return Bytes{colourAt(x, y).g}; },
         [](int x, int y) {
             auto v = colourAt(x, y).g;
             return Bgra{v, v, v, 255};
         }},
        {"grey 16 with alpha", 3, 16, 0,
         [](int x, int y) {
             return Bytes{colourAt(x, y).g, colourAt(x, y).a};
         },
         [](int x, int y) {
             auto v = colourAt(x, y).g;
             return Bgra{v, v, v, colourAt(x, y).a};
         }},
    };
    for (int mapBits : {16, 24, 32}) {
        cases.push_back({"colour-mapped", 1, 8, mapBits,
                         [](int x, int y) {
                             // The file stores 3..8 for entries 0..5, so the reader has to
                             // subtract the map's first index before looking up a colour.
                             return Bytes{static_cast<std::uint8_t>(mapIndex(x, y) + kMapFirst)};
                         },
                         [=](int x, int y) {
                             Bgra c = mapColour(mapIndex(x, y));
                             // The depth of the map entry, not the 8-bit index, decides what
                             // survives: 32 keeps alpha, 24 is opaque, and 16 is also cut to five
                             // bits per channel.
                             return mapBits == 32 ? c : mapBits == 24 ? opaque(c) : five(c);
                         }});
    }
    return cases;
}

TEST(TgaReader, DecodesEveryKindRawAndRunLengthFromEveryOrigin) {
    for (const TgaCase& c : tgaCases()) {
        for (bool rle : {false, true}) {
            // Descriptor bit 0x10 means columns run right to left and 0x20 means rows run top to
            // bottom, so these are the four corners a file can start from.
            for (std::uint8_t origin : {0x00, 0x10, 0x20, 0x30}) {
                SCOPED_TRACE(std::string(c.name) + " map " + std::to_string(c.mapEntryBits) +
                             (rle ? " rle" : " raw") + " origin " + std::to_string(origin));
                // Rounds up to whole bytes, so 15-bit pixels take two bytes just as 16-bit ones
                // do.
                int bytesPerPixel = (c.bits + 7) / 8;
                TgaFixtureFields fields;
                fields.id = {'t', 'e', 's', 't'};
                fields.imageType = static_cast<std::uint8_t>(c.type + (rle ? 8 : 0));
                fields.width = kW;
                fields.height = kH;
                fields.bits = c.bits;
                // The low descriptor bits give the number of alpha bits, set to 8 for the kinds
                // that carry alpha. For colour-mapped files the map entries carry it, hence the
                // check on mapEntryBits.
                bool alpha = c.bits == 32 || (c.type == 3 && c.bits == 16) || c.mapEntryBits == 32;
                fields.descriptor = static_cast<std::uint8_t>(origin | (alpha ? 8 : 0));
                if (c.mapEntryBits != 0) {
                    fields.colourMapType = 1;
                    fields.mapFirst = kMapFirst;
                    fields.mapLength = 6;
                    fields.mapEntryBits = static_cast<std::uint8_t>(c.mapEntryBits);
                    for (int i = 0; i < 6; ++i) {
                        Bytes e = mapEntry(c.mapEntryBits, mapColour(i));
                        fields.colourMap.insert(fields.colourMap.end(), e.begin(), e.end());
                    }
                }
                // The pixels are packed in the order the origin asks for, so the expected picture
                // is the same for all four origins.
                Bytes raw = test::PackTgaPixels(kW, kH, origin, bytesPerPixel, c.pixel);
                fields.pixels = rle ? test::TgaRle(raw, bytesPerPixel) : raw;
                Bytes file = TgaBytes(fields);
                ASSERT_TRUE(LooksLikeTga(file));
                auto picture = DecodeTga(file);
                ASSERT_TRUE(picture);
                ASSERT_EQ(picture->width(), kW);
                ASSERT_EQ(picture->height(), kH);
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        ASSERT_EQ(PixelAt(*picture, x, y), c.expected(x, y)) << x << "," << y;
            }
        }
    }
}

TEST(TgaReader, OpensOpaqueWhenEveryAlphaByteIsZero) {
    TgaFixtureFields fields;
    fields.width = 2;
    fields.height = 1;
    fields.bits = 32;
    // Two BGRA pixels, both with alpha 0. Taken literally the picture would be invisible, so the
    // colours must stay and alpha must read 255.
    fields.pixels = {1, 2, 3, 0, 4, 5, 6, 0};
    auto picture = DecodeTga(TgaBytes(fields));
    ASSERT_TRUE(picture);
    EXPECT_EQ(PixelAt(*picture, 1, 0), (Bgra{4, 5, 6, 255}));
}

TgaFixtureFields valid24() {
    TgaFixtureFields fields;
    fields.width = 4;
    fields.height = 4;
    fields.bits = 24;
    // Exactly the 48 bytes that 4 x 4 pixels of three bytes need, so taking away a single byte
    // already makes the file too short.
    fields.pixels = Bytes(4 * 4 * 3, 77);
    return fields;
}

TEST(TgaReader, DoesNotTakeInconsistentHeadersForTga) {
    // Each case changes a fresh copy of the valid fields, so changes do not pile up from one case
    // to the next.
    auto with = [](const std::function<void(TgaFixtureFields&)>& change) {
        TgaFixtureFields fields = valid24();
        change(fields);
        return TgaBytes(fields);
    };
    const std::pair<const char*, Bytes> cases[] = {
        {"image type 0", with([](TgaFixtureFields& s) { s.imageType = 0; })},
        {"image type 4", with([](TgaFixtureFields& s) { s.imageType = 4; })},
        {"image type 32", with([](TgaFixtureFields& s) { s.imageType = 32; })},
        {"colour map type 2", with([](TgaFixtureFields& s) { s.colourMapType = 2; })},
        {"zero width", with([](TgaFixtureFields& s) { s.width = 0; })},
        {"zero height", with([](TgaFixtureFields& s) { s.height = 0; })},
        {"12-bit true colour", with([](TgaFixtureFields& s) { s.bits = 12; })},
        {"colour-mapped without a map", with([](TgaFixtureFields& s) {
             s.imageType = 1;
             // Eight bits is a proper index size, which leaves the absent map as the only thing
             // wrong with this header.
             s.bits = 8;
         })},
        {"map length without a map", with([](TgaFixtureFields& s) { s.mapLength = 5; })},
        {"interleaved rows", with([](TgaFixtureFields& s) { s.descriptor = 0x40; })},
        {"24-bit grey", with([](TgaFixtureFields& s) { s.imageType = 3; })},
        {"shorter than a header", Bytes(17, 0)},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_FALSE(LooksLikeTga(bytes)) << name;
        EXPECT_FALSE(DecodeTga(bytes)) << name;
    }
}

TEST(TgaReader, RefusesTruncatedAndOverflowingData) {
    Bytes raw = TgaBytes(valid24());
    raw.pop_back();
    TgaFixtureFields rle = valid24();
    rle.imageType = 10;
    // The high bit of a packet's first byte marks a run, and the low seven bits hold the count
    // less one, so 0x80 | 15 repeats one pixel 16 times.
    rle.pixels = {0x80 | 15, 1, 2, 3};  // one run covering all 16 pixels
    // Shows that the unchanged run-length file decodes, so the refusals below come from the
    // changes made to it.
    ASSERT_TRUE(DecodeTga(TgaBytes(rle)));
    TgaFixtureFields overrun = rle;
    overrun.pixels = {0x80 | 16, 1, 2, 3};  // 17 pixels into 16
    TgaFixtureFields shortRle = rle;
    // A run of 8 pixels where the header promises 16.
    shortRle.pixels = {0x80 | 7, 1, 2, 3};
    TgaFixtureFields literalCut = rle;
    // Without the high bit this is a literal packet of 16 pixels, which needs 48 bytes, but only
    // three follow.
    literalCut.pixels = {15, 1, 2, 3};
    TgaFixtureFields bomb = rle;
    // The header asks for 4,294,836,225 pixels while the data still describes 16. That count does
    // not fit a signed 32-bit integer, so sizes must be worked out in a wider type.
    bomb.width = bomb.height = 65535;
    const std::pair<const char*, Bytes> cases[] = {
        {"raw pixels cut short", raw},
        {"run past the last pixel", TgaBytes(overrun)},
        {"runs end early", TgaBytes(shortRle)},
        {"literal packet cut short", TgaBytes(literalCut)},
        {"65535 x 65535 from 4 bytes", TgaBytes(bomb)},
        {"colour map cut short",
         [] {
             TgaFixtureFields s = valid24();
             s.imageType = 1;
             s.bits = 8;
             s.colourMapType = 1;
             s.mapLength = 200;
             s.mapEntryBits = 24;
             // The map claims 200 entries of three bytes, 600 in all. With the pixels cleared too,
             // no other bytes can be mistaken for map entries.
             s.pixels.clear();
             return TgaBytes(s);
         }()},
    };
    for (const auto& [name, bytes] : cases) EXPECT_FALSE(DecodeTga(bytes)) << name;
}

}  // namespace
}  // namespace tavrel
