/*
 * Checks JPEG reading and writing against pictures whose colours can be computed for each pixel.
 * Decoding tests build files from a smooth gradient and allow a small error per byte, because JPEG
 * loses detail. Writing tests cover the flattening of transparency onto white, first as arithmetic
 * on single values and whole rows, then through an encoded file that is decoded again. Some tests
 * open the file with libjpeg itself, since sampling factors and quantiser tables do not show in
 * the decoded picture. The last test patches header bytes of a good file and expects a refusal.
 */
#include "jpeg_codec.h"

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <cstdio>

#include <cstdlib>

#include "fixture_builders.h"

namespace tavrel {
namespace {

using test::Bgra;
using test::Bytes;
using test::JpegBytes;
using test::JpegFixtureFields;
using test::PixelAt;

constexpr int kW = 24;
constexpr int kH = 16;

// Neighbouring pixels differ by at most 7, which JPEG keeps closely. The largest value used is 40
// + 23 * 4 + 15 * 3 + 2 * 30 = 237, so the cast never wraps.
std::uint8_t smooth(int x, int y, int c) {
    return static_cast<std::uint8_t>(40 + x * 4 + y * 3 + c * 30);
}

// Samples are interleaved pixel by pixel, with the component index running fastest, as libjpeg
// takes its scanlines.
Bytes sampleBytes(int components, const std::function<std::uint8_t(int, int, int)>& sample) {
    Bytes out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < components; ++c) out.push_back(sample(x, y, c));
    return out;
}

// Largest difference over the picture between decoded and expected colour bytes.
int maxError(const Picture& picture, const std::function<Bgra(int, int)>& expected) {
    int worst = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            Bgra got = PixelAt(picture, x, y);
            Bgra want = expected(x, y);
            // Alpha is checked here and left out of the returned error, so a wrong alpha fails the
            // test whatever colour limit the caller sets.
            EXPECT_EQ(got.a, 255);
            worst = std::max({worst, std::abs(got.b - want.b), std::abs(got.g - want.g),
                              std::abs(got.r - want.r)});
        }
    }
    return worst;
}

TEST(JpegCodec, DecodesColourGreyAndCmyk) {
    auto colour = [](int x, int y) {
        // Component 0 is red in the file but the third byte of a Bgra, hence the order 2, 1, 0.
        return Bgra{smooth(x, y, 2), smooth(x, y, 1), smooth(x, y, 0), 255};
    };
    auto picture = DecodeJpeg(JpegBytes({kW, kH, 3, false, 98, sampleBytes(3, smooth)}));
    ASSERT_TRUE(picture);
    EXPECT_LE(maxError(*picture, colour), 4);

    picture = DecodeJpeg(JpegBytes({kW, kH, 1, false, 98, sampleBytes(1, smooth)}));
    ASSERT_TRUE(picture);
    EXPECT_LE(maxError(*picture,
                       [](int x, int y) {
                           auto v = smooth(x, y, 0);
                           return Bgra{v, v, v, 255};
                       }),
              3);

    // Adobe CMYK is stored inverted: 255 means no ink. The right half carries half black.
    auto inverted = [](int x, int y, int c) {
        return c == 3 ? static_cast<std::uint8_t>(x < kW / 2 ? 255 : 128) : smooth(x, y, c);
    };
    picture = DecodeJpeg(JpegBytes({kW, kH, 4, false, 98, sampleBytes(4, inverted)}));
    ASSERT_TRUE(picture);
    EXPECT_LE(maxError(*picture,
                       [&](int x, int y) {
                           auto k = inverted(x, y, 3);
                           auto mix = [&](int c) {
                               // With inverted inks, a colour is the product of ink and black
                               // scaled back by 255. At x 12, y 0, component 0 the ink is 88 and
                               // black is 128, so 88 * 128 / 255 = 44.
                               return static_cast<std::uint8_t>(smooth(x, y, c) * k / 255);
                           };
                           return Bgra{mix(2), mix(1), mix(0), 255};
                       }),
              5);
}

TEST(JpegCodec, ProgressiveDecodesLikeBaseline) {
    Bytes samples = sampleBytes(3, smooth);
    auto baseline = DecodeJpeg(JpegBytes({kW, kH, 3, false, 90, samples}));
    auto progressive = DecodeJpeg(JpegBytes({kW, kH, 3, true, 90, samples}));
    ASSERT_TRUE(baseline);
    ASSERT_TRUE(progressive);
    // Progressive mode only reorders how the coefficients are stored, so the same samples at the
    // same quality must decode to identical bytes.
    EXPECT_TRUE(std::ranges::equal(baseline->bytes(), progressive->bytes()));
}

TEST(JpegCodec, FlattensOntoWhiteWithIntegerDivision) {
    struct Case {
        std::uint8_t v, a, expected;
    };
    // (a × (v − 255) + 65025) ÷ 255, worked by hand.
    const Case cases[] = {{0, 0, 255},   {0, 255, 0}, {100, 128, 177}, {255, 17, 255},
                          {200, 1, 254}, {0, 1, 254}, {254, 254, 254}, {10, 200, 62}};
    for (const Case& c : cases) {
        EXPECT_EQ(FlattenOntoWhite(c.v, c.a), c.expected) << int(c.v) << " " << int(c.a);
    }
}

TEST(JpegCodec, FlattensRowsExactlyLikeTheFormulaForEveryValueAndAlpha) {
    Bytes bgra;
    for (int a = 0; a < 256; ++a) {
        for (int v = 0; v < 256; ++v) {
            // The three colour bytes differ for nearly all pixels, so a row routine that mixes up
            // channels is caught. The two loops give 65536 pixels, one for each pair of value and
            // alpha.
            bgra.insert(bgra.end(),
                        {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v),
                         static_cast<std::uint8_t>(v / 2), static_cast<std::uint8_t>(a)});
        }
    }
    // Filled with 77 so that the check for 0 in the fourth byte proves the routine writes it.
    Bytes bgrx(bgra.size(), 77);
    FlattenRowOntoWhite(bgra, bgrx);
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            // The literal formula, in signed arithmetic, as written for the writer.
            int expected = (bgra[i + 3] * (bgra[i + c] - 255) + 65025) / 255;
            ASSERT_EQ(bgrx[i + c], expected)
                << "v " << int(bgra[i + c]) << " a " << int(bgra[i + 3]);
        }
        ASSERT_EQ(bgrx[i + 3], 0);
    }
}

TEST(JpegCodec, WritesFlattenedFullResolutionColour) {
    // Flat 8 × 8 blocks survive JPEG almost exactly.
    Picture picture = test::MakePicture(16, 16, [](int x, int y) {
        if (x < 8 && y < 8) return Bgra{100, 100, 100, 128};  // flattens to 177
        if (x >= 8 && y < 8) return Bgra{30, 60, 90, 0};      // invisible: white
        return Bgra{20, 140, 220, 255};
    });
    auto file = EncodeJpeg(picture);
    ASSERT_TRUE(file);
    auto back = DecodeJpeg(*file);
    ASSERT_TRUE(back);
    EXPECT_LE(maxError(*back,
                       [](int x, int y) {
                           if (x < 8 && y < 8) return Bgra{177, 177, 177, 255};
                           if (x >= 8 && y < 8) return Bgra{255, 255, 255, 255};
                           return Bgra{20, 140, 220, 255};
                       }),
              3);

    // The header is read with libjpeg directly because the decoded picture does not tell how the
    // colour was stored. Sampling factors of 1 in all three components mean that chroma keeps full
    // resolution.
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before the decompressor is created, because creation
    // already reports its errors through it.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file->data(), file->size());
    jpeg_read_header(&cinfo, TRUE);
    EXPECT_EQ(cinfo.num_components, 3);
    EXPECT_EQ(cinfo.jpeg_color_space, JCS_YCbCr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cinfo.comp_info[i].h_samp_factor, 1);
        EXPECT_EQ(cinfo.comp_info[i].v_samp_factor, 1);
    }
    jpeg_destroy_decompress(&cinfo);
}

TEST(JpegCodec, RoundTripStaysClose) {
    Picture picture = test::PhotoLike(64, 48, false);
    auto back = DecodeJpeg(*EncodeJpeg(picture));
    ASSERT_TRUE(back);
    long total = 0;
    for (std::size_t i = 0; i < picture.bytes().size(); ++i) {
        total += std::abs(picture.bytes()[i] - back->bytes()[i]);
    }
    // The limit is on the mean difference over all bytes, alpha included, so single bytes may be
    // further off.
    EXPECT_LT(static_cast<double>(total) / picture.bytes().size(), 3.0);
}

// The first entry of the luminance quantisation table a JPEG file carries.
int firstLuminanceQuantiser(const Bytes& file) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), file.size());
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header has already loaded the tables, as they come before the scan data; no
    // pixels need decoding. The struct owns the table, so the value is copied out before the
    // destroy call.
    const int first = cinfo.quant_tbl_ptrs[0]->quantval[0];
    jpeg_destroy_decompress(&cinfo);
    return first;
}

TEST(JpegCodec, QualityScalesTheQuantisersAndOutOfRangeValuesAreClamped) {
    // The standard luminance table starts at 16 (quality 50); libjpeg scales it by
    // 5000 / q below 50 and by 200 - 2q above, keeping each entry within 1..255.
    const Picture picture = test::PhotoLike(32, 24, false);
    // Quality 25 scales by 5000 / 25 = 200 percent, giving 32. Quality 90 scales by 20 percent,
    // and (16 * 20 + 50) / 100 = 3. Quality 1 would give 800 and is held at 255, while quality 100
    // would give 0 and is raised to 1. The rows outside 1 to 100 must match the nearest end.
    const struct {
        int quality;
        int firstQuantiser;
    } cases[] = {{1, 255}, {25, 32},  {50, 16}, {90, 3},  {100, 1},
                 {0, 255}, {-7, 255}, {101, 1}, {1000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        const auto file = EncodeJpeg(picture, {}, c.quality);
        ASSERT_TRUE(file);
        EXPECT_EQ(firstLuminanceQuantiser(*file), c.firstQuantiser);
        EXPECT_TRUE(DecodeJpeg(*file));
    }
    EXPECT_EQ(*EncodeJpeg(picture), *EncodeJpeg(picture, {}, 90)) << "the default stays 90";
    EXPECT_LT(EncodeJpeg(picture, {}, 30)->size(), EncodeJpeg(picture, {}, 95)->size());
}

// Returns the offset of the 0xFF of the first baseline (C0) or progressive (C2) frame marker. The
// search starts after the two-byte start marker, so 0 can stand for "not found".
std::size_t findFrameHeader(const Bytes& file) {
    for (std::size_t i = 2; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) return i;
    }
    return 0;
}

TEST(JpegCodec, RefusesBrokenFiles) {
    Bytes good = JpegBytes({kW, kH, 3, false, 90, sampleBytes(3, smooth)});
    ASSERT_TRUE(DecodeJpeg(good));
    std::size_t sof = findFrameHeader(good);
    ASSERT_NE(sof, 0u);
    // Offsets count from the marker's 0xFF: two marker bytes, two length bytes, precision at 4,
    // height at 5, width at 7 and the component count at 9. Each call works on a fresh copy, so
    // the patches do not add up.
    auto patched = [&](std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + sof + offset);
        return b;
    };
    Bytes cut = good;
    cut.resize(good.size() * 2 / 3);
    // "Header only" stops just before the frame header, so the file never states a size. The
    // oversized cases change nothing but the four size bytes, so the file keeps its few hundred
    // bytes of data.
    const std::pair<const char*, Bytes> cases[] = {
        {"cut short", cut},
        {"header only", Bytes(good.begin(), good.begin() + sof)},
        {"12-bit precision", patched(4, {12})},
        {"zero height", patched(5, {0, 0})},
        {"zero width", patched(7, {0, 0})},
        {"20000 x 20000 from a few hundred bytes", patched(5, {0x4E, 0x20, 0x4E, 0x20})},
        {"65535 x 65535", patched(5, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"two components", patched(9, {2})},
    };
    for (const auto& [name, bytes] : cases) EXPECT_FALSE(DecodeJpeg(bytes)) << name;
}

}  // namespace
}  // namespace tavrel
