// Photos come out upright: each of the eight orientations, on its own and in every format
// that has one.

#include "workspace/codecs/exif_orientation.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>

#include "exif_tags.h"
#include "fixture_builders.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

using test::Bgra;
using test::Bytes;
using test::ExifBlock;
using test::Interleaved;
using test::MakePicture;
using test::PixelAt;

// Wider than tall, and more rows than a strip of the TIFF fixtures, so that a turn, a
// mirror and a band read each show.
constexpr int kW = 7;
constexpr int kH = 5;

// Every pixel its own colour, so a misplaced one shows.
Picture uprightPicture() {
    return MakePicture(kW, kH, [](int x, int y) {
        return Bgra{static_cast<std::uint8_t>(30 * x + 10), static_cast<std::uint8_t>(50 * y + 20),
                    static_cast<std::uint8_t>(7 * x * y + 5), 255};
    });
}

// The pixels a camera stores for `upright` seen with `orientation`, from what each value
// means: which side of the picture seen the stored row 0 and column 0 are.
Picture storedFor(const Picture& upright, int orientation) {
    const int w = upright.width();
    const int h = upright.height();
    const bool turned = orientation >= 5 && orientation <= 8;
    return MakePicture(turned ? h : w, turned ? w : h, [&](int c, int r) {
        switch (orientation) {
        case 2:  // row 0 the top, column 0 the right
            return PixelAt(upright, w - 1 - c, r);
        case 3:  // the bottom, the right
            return PixelAt(upright, w - 1 - c, h - 1 - r);
        case 4:  // the bottom, the left
            return PixelAt(upright, c, h - 1 - r);
        case 5:  // the left, the top
            return PixelAt(upright, r, c);
        case 6:  // the right, the top
            return PixelAt(upright, w - 1 - r, c);
        case 7:  // the right, the bottom
            return PixelAt(upright, w - 1 - r, h - 1 - c);
        case 8:  // the left, the bottom
            return PixelAt(upright, r, h - 1 - c);
        default:  // the top, the left
            return PixelAt(upright, c, r);
        }
    });
}

bool samePixels(const Picture& a, const Picture& b) {
    return a.width() == b.width() && a.height() == b.height() &&
           std::ranges::equal(a.bytes(), b.bytes());
}

TEST(ExifOrientation, TurnsEachOfTheEightUpright) {
    // The photo-like picture is larger than the blocks a turn is copied in.
    for (const Picture& upright : {uprightPicture(), test::PhotoLike(150, 70, true)}) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(orientation);
            std::optional<Picture> turned =
                UprightPicture(storedFor(upright, orientation), orientation);
            ASSERT_TRUE(turned);
            EXPECT_TRUE(samePixels(*turned, upright));
        }
    }
    for (int unknown : {0, 9, -1, 65535}) {
        EXPECT_TRUE(samePixels(*UprightPicture(uprightPicture(), unknown), uprightPicture()));
    }
    EXPECT_TRUE(UprightPicture(Picture{}, 6)->empty());
}

TEST(ExifOrientation, IsReadFromTheExifBlockWithLibexif) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
        EXPECT_EQ(ExifOrientation(ExifBlock(orientation)), orientation);
    }
    // Missing, out of range or unreadable: as stored.
    EXPECT_EQ(ExifOrientation(ExifBlock(0)), 1);
    EXPECT_EQ(ExifOrientation(ExifBlock(9)), 1);
    EXPECT_EQ(ExifOrientation(Bytes{'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0xFF}), 1);
    EXPECT_EQ(ExifOrientation(Bytes{}), 1);
    Bytes cut = ExifBlock(6);
    cut.resize(cut.size() / 2);
    const int fromCut = ExifOrientation(cut);  // whatever libexif still finds, in range
    EXPECT_TRUE(fromCut == 1 || fromCut == 6) << fromCut;
}

TEST(ExifOrientation, PngWithAnEXifChunkOpensUpright) {
    const Picture upright = uprightPicture();
    for (int orientation = 0; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const Picture stored = storedFor(upright, orientation);
        const test::PngFixtureFields png{stored.width(),
                                         stored.height(),
                                         6,
                                         8,
                                         false,
                                         Interleaved(stored, {2, 1, 0, 3}),
                                         {},
                                         {}};
        LoadResult opened = DecodePicture(test::PngBytes(png, {ExifBlock(orientation), {}}));
        ASSERT_TRUE(opened);
        EXPECT_TRUE(samePixels(*opened, upright));
    }
}

TEST(ExifOrientation, TiffOpensUprightByItsOwnTag) {
    const Picture upright = uprightPicture();
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const Picture stored = storedFor(upright, orientation);
        const test::TiffFixtureFields tiff{
            stored.width(),  stored.height(), 3,
            COMPRESSION_LZW, false,           Interleaved(stored, {2, 1, 0})};
        LoadResult opened = DecodePicture(test::TiffBytes(tiff, orientation));
        ASSERT_TRUE(opened);
        EXPECT_TRUE(samePixels(*opened, upright));
    }
}

TEST(ExifOrientation, JpegWithAnExifSegmentOpensUpright) {
    // JPEG is lossy: the same stream decoded without its EXIF segment is what the turned
    // picture is compared with, pixel for pixel.
    const Picture upright = uprightPicture();
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const Picture stored = storedFor(upright, orientation);
        const test::JpegFixtureFields jpeg{
            stored.width(), stored.height(), 3, false, 95, Interleaved(stored, {2, 1, 0})};
        LoadResult plain = DecodePicture(test::JpegBytes(jpeg));
        LoadResult opened = DecodePicture(test::JpegBytes(jpeg, {ExifBlock(orientation), {}}));
        ASSERT_TRUE(plain && opened);
        EXPECT_EQ(opened->width(), kW);
        EXPECT_EQ(opened->height(), kH);
        EXPECT_TRUE(samePixels(storedFor(*opened, orientation), *plain));
    }
}

}  // namespace
}  // namespace tavrel
