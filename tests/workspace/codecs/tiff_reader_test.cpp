/*
 * Drives DecodeTiff with small TIFF files built in memory and checks both what it accepts and what
 * it refuses. A sample function gives the value at any x, y and channel; pixelBytes lays those
 * values out as file data, TiffBytes wraps them into a TIFF, and the decoded picture is compared
 * with the same function. The files therefore need no stored reference pictures. The last test
 * starts from a file known to decode and damages or relabels it.
 */
#include "tiff_reader.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>

#include "fixture_builders.h"

namespace tavrel {
namespace {

using test::Bgra;
using test::Bytes;
using test::PixelAt;
using test::TiffBytes;
using test::TiffFixtureFields;

constexpr int kW = 10;
constexpr int kH = 9;

std::uint8_t sampleAt(int x, int y, int c) {
    // The factors make neighbouring columns, rows and channels differ, so a shifted or swapped
    // sample shows. Sums past 255 wrap: x 9, y 8, c 2 gives 207 + 56 + 122 = 385, stored as 129.
    return static_cast<std::uint8_t>((x * 23 + y * 7 + c * 61) % 256);
}

// Samples are interleaved, rows top-down: three samples give 10 * 9 * 3 = 270 bytes.
Bytes pixelBytes(int samples, const std::function<std::uint8_t(int, int, int)>& sample = sampleAt) {
    Bytes out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < samples; ++c) out.push_back(sample(x, y, c));
    return out;
}

TEST(TiffReader, DecodesRgbAndGreyWithEveryCommonCompression) {
    for (int compression :
         {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_PACKBITS}) {
        SCOPED_TRACE(compression);
        auto rgb = DecodeTiff(TiffBytes({kW, kH, 3, compression, false, pixelBytes(3)}));
        ASSERT_TRUE(rgb);
        ASSERT_EQ(rgb->width(), kW);
        ASSERT_EQ(rgb->height(), kH);
        // The file stores red first and Bgra lists blue first, hence the channel order 2, 1, 0.
        // Pixel (1, 0) is stored as 23, 84, 145 and expected as {145, 84, 23, 255}.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(PixelAt(*rgb, x, y),
                          (Bgra{sampleAt(x, y, 2), sampleAt(x, y, 1), sampleAt(x, y, 0), 255}));
        auto grey = DecodeTiff(TiffBytes({kW, kH, 1, compression, false, pixelBytes(1)}));
        ASSERT_TRUE(grey);
        // The single grey sample must fill all three colour channels; here it is 69 + 28 = 97.
        EXPECT_EQ(PixelAt(*grey, 3, 4),
                  (Bgra{sampleAt(3, 4, 0), sampleAt(3, 4, 0), sampleAt(3, 4, 0), 255}));
    }
}

TEST(TiffReader, KeepsStraightAlpha) {
    // Colours that survive premultiplying and back exactly: alpha 255, 0 (colour lost) and
    // 51 with multiples of 5.
    auto sample = [](int x, int y, int c) -> std::uint8_t {
        if (c == 3) return x % 3 == 0 ? 255 : x % 3 == 1 ? 51 : 0;
        // The sum x + y + c stays at 19 or less, so colours run from 0 to 95. At alpha 51 a colour
        // of 95 premultiplies to exactly 19.
        return static_cast<std::uint8_t>(5 * ((x + y + c) % 50));
    };
    for (bool associated : {false, true}) {
        SCOPED_TRACE(associated ? "associated" : "unassociated");
        Bytes pixels = pixelBytes(4, sample);
        if (associated) {  // store premultiplied, as associated alpha means
            for (std::size_t i = 0; i < pixels.size(); i += 4)
                for (int c = 0; c < 3; ++c)
                    pixels[i + c] =
                        static_cast<std::uint8_t>((pixels[i + c] * pixels[i + 3] + 127) / 255);
        }
        auto picture = DecodeTiff(TiffBytes({kW, kH, 4, COMPRESSION_NONE, associated, pixels}));
        ASSERT_TRUE(picture);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                Bgra got = PixelAt(*picture, x, y);
                std::uint8_t a = sample(x, y, 3);
                ASSERT_EQ(got.a, a);
                // With alpha 0 the associated file holds only zero colours, so there is nothing
                // left to compare.
                if (a == 0) continue;
                for (int c = 0; c < 3; ++c) {
                    int want = sample(x, y, c);
                    int have = c == 0 ? got.r : c == 1 ? got.g : got.b;
                    // Opaque pixels must match exactly. At alpha 51 one premultiplied level is
                    // worth 5 straight levels, so an error of one whole level exceeds the
                    // tolerance of 3.
                    ASSERT_LE(std::abs(have - want), a == 255 ? 0 : 3)
                        << x << "," << y << " c" << c;
                }
            }
        }
    }
}

TEST(TiffReader, RefusesOldJpegOldDeflateAndDamage) {
    Bytes good = TiffBytes({kW, kH, 3, COMPRESSION_NONE, false, pixelBytes(3)});
    // Proves the base file decodes, so that a refusal below comes from the change made to it.
    ASSERT_TRUE(DecodeTiff(good));
    Bytes oldDeflate = TiffBytes({kW, kH, 3, COMPRESSION_DEFLATE, false, pixelBytes(3)});
    // An empty fixture would be refused as well and the case would prove nothing about the
    // compression.
    ASSERT_FALSE(oldDeflate.empty());
    Bytes cut = TiffBytes({kW, kH, 3, COMPRESSION_LZW, false, pixelBytes(3)});
    cut.resize(cut.size() / 3);
    Bytes badDirectory = good;
    badDirectory[4] = 0xF0;  // first directory far past the end
    const std::pair<const char*, Bytes> cases[] = {
        {"compression 32946", oldDeflate},
        {"compression 6", test::WithTiffCompressionTag(good, 6)},
        {"compression 32946 by tag", test::WithTiffCompressionTag(good, 32946)},
        {"cut short", cut},
        {"directory past the end", badDirectory},
        {"header only", Bytes(good.begin(), good.begin() + 8)},
    };
    for (const auto& [name, bytes] : cases) EXPECT_FALSE(DecodeTiff(bytes)) << name;
}

}  // namespace
}  // namespace tavrel
