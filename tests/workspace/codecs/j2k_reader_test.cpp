/*
 * Builds JPEG 2000 codestreams from known sample planes and compares the decoded pixels with those
 * same planes. The comparison is exact, so the fixtures have to be encoded without loss. Planes
 * are stored row by row, which is why a pixel's sample is found at y * kW + x. The refusal cases
 * alter a good codestream or its fields and must fail both in the direct decoder and through the
 * general entry point.
 */
#include "j2k_reader.h"

#include <gtest/gtest.h>

#include "fixture_builders.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

using test::Bgra;
using test::Bytes;
using test::J2kBytes;
using test::J2kFixtureFields;
using test::PixelAt;

constexpr int kW = 19;
constexpr int kH = 11;

// The 101 per channel keeps the planes apart, so swapped channels show up. With maxValue 255, x
// 10, y 0 and channel 0 give 370 % 256 = 114.
std::vector<int> planeSamples(int channel, int maxValue) {
    std::vector<int> plane;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            plane.push_back((x * 37 + y * 11 + channel * 101) % (maxValue + 1));
    return plane;
}

J2kFixtureFields j2kFields(int components, int precision = 8) {
    J2kFixtureFields fields{kW, kH, precision, false, {}};
    for (int c = 0; c < components; ++c)
        fields.components.push_back(planeSamples(c, (1 << precision) - 1));
    return fields;
}

TEST(J2kReader, DecodesThreeComponentsExactly) {
    auto picture = DecodeJ2k(J2kBytes(j2kFields(3)));
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), kW);
    ASSERT_EQ(picture->height(), kH);
    auto r = planeSamples(0, 255), g = planeSamples(1, 255), b = planeSamples(2, 255);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * kW + x;
            ASSERT_EQ(PixelAt(*picture, x, y),
                      (Bgra{static_cast<std::uint8_t>(b[i]), static_cast<std::uint8_t>(g[i]),
                            static_cast<std::uint8_t>(r[i]), 255}));
        }
    }
}

TEST(J2kReader, KeepsTheFourthComponentAsAlpha) {
    auto picture = DecodeJ2k(J2kBytes(j2kFields(4)));
    ASSERT_TRUE(picture);
    auto a = planeSamples(3, 255);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(PixelAt(*picture, x, y).a, a[static_cast<std::size_t>(y) * kW + x]);
}

TEST(J2kReader, KeepsTheTopEightBitsOfDeepSamples) {
    auto picture = DecodeJ2k(J2kBytes(j2kFields(3, 12)));
    ASSERT_TRUE(picture);
    auto r = planeSamples(0, 4095);
    // Twelve bits become eight by dropping the low four: the last pixel's red is 18 * 37 + 10 * 11
    // = 776, and 776 >> 4 = 48.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(PixelAt(*picture, x, y).r, r[static_cast<std::size_t>(y) * kW + x] >> 4);
}

TEST(J2kReader, RefusesOtherComponentCountsContainersAndDamage) {
    Bytes good = J2kBytes(j2kFields(3));
    ASSERT_FALSE(good.empty());
    J2kFixtureFields container = j2kFields(3);
    container.container = true;
    Bytes cut = good;
    cut.resize(good.size() * 3 / 4);
    Bytes zeroWidth = good;  // SIZ: FF51, Lsiz, Rsiz, then Xsiz at offset 8
    std::fill(zeroWidth.begin() + 8, zeroWidth.begin() + 12, 0);
    Bytes huge = good;  // Xsiz = Ysiz = 20000 from a few hundred bytes
    // Xsiz and Ysiz are big-endian 32-bit fields, and 0x00004E20 is 20000.
    for (std::size_t at : {8u, 12u}) {
        huge[at] = 0;
        huge[at + 1] = 0;
        huge[at + 2] = 0x4E;
        huge[at + 3] = 0x20;
    }
    const std::pair<const char*, Bytes> cases[] = {
        {"one component", J2kBytes(j2kFields(1))},
        {"two components", J2kBytes(j2kFields(2))},
        {"five components", J2kBytes(j2kFields(5))},
        {"JP2 container", J2kBytes(container)},
        {"cut short", cut},
        {"zero width", zeroWidth},
        {"far more pixels than data", huge},
        {"magic only", Bytes(good.begin(), good.begin() + 4)},
    };
    for (const auto& [name, bytes] : cases) {
        // A builder that failed and gave no bytes would be refused too, and the case would then
        // prove nothing.
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_FALSE(DecodeJ2k(bytes)) << name;
        EXPECT_FALSE(DecodePicture(bytes)) << name;
    }
}

}  // namespace
}  // namespace tavrel
