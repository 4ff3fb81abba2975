#include "bmp_writer.h"

#include <gtest/gtest.h>

#include "bmp_reader.h"
#include "fixture_builders.h"

namespace tavrel {
namespace {

using test::Bgra;
using test::Bytes;

TEST(BmpWriter, WritesTheExactLayout) {
    // 3 × 2: every pixel different, one fully transparent with colour behind it.
    Picture picture = test::MakePicture(3, 2, [](int x, int y) {
        return Bgra{static_cast<std::uint8_t>(10 * x + y), static_cast<std::uint8_t>(100 + x),
                    static_cast<std::uint8_t>(200 + y),
                    static_cast<std::uint8_t>(x == 1 && y == 0 ? 0 : 128 + x)};
    });
    const Bytes expectedHeader = {
        'B', 'M', 78, 0, 0, 0,        // file size 54 + 24
        0,   0,   0,  0,              // reserved
        54,  0,   0,  0,              // pixel offset
        40,  0,   0,  0,              // info header size
        3,   0,   0,  0,              // width
        2,   0,   0,  0,              // positive height: bottom-up
        1,   0,                       // planes
        32,  0,                       // bits per pixel
        0,   0,   0,  0,              // no compression
        24,  0,   0,  0,              // image size 4 × 3 × 2
        0,   0,   0,  0, 0, 0, 0, 0,  // resolutions
        0,   0,   0,  0, 0, 0, 0, 0,  // colours used and important
    };
    Bytes expected = expectedHeader;
    for (int y : {1, 0}) {  // bottom row first
        for (int x = 0; x < 3; ++x) {
            Bgra c = test::PixelAt(picture, x, y);
            expected.insert(expected.end(), {c.b, c.g, c.r, c.a});
        }
    }
    auto bytes = EncodeBmp(picture);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, expected);
}

TEST(BmpWriter, RoundTripsExactlyThroughTheReader) {
    for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {64, 33}}) {
        Picture picture = test::PhotoLike(w, h, true);
        auto back = DecodeBmp(*EncodeBmp(picture));
        ASSERT_TRUE(back);
        ASSERT_EQ(back->width(), w);
        ASSERT_EQ(back->height(), h);
        EXPECT_TRUE(std::ranges::equal(back->bytes(), picture.bytes())) << w << "x" << h;
    }
}

TEST(BmpWriter, RefusesAnEmptyPicture) {
    EXPECT_FALSE(EncodeBmp(Picture{}));
}

}  // namespace
}  // namespace tavrel
