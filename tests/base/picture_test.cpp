/*
 * Checks the pixel buffer's size limit, its packed and zeroed rows, and how copies and moves own
 * their pixels. Each test makes its own pictures and shares no state with the others. Because
 * creation can give nothing, a picture is asserted to exist before its pixels are touched.
 */
#include "base/picture.h"

#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

namespace tavrel {
namespace {

TEST(PictureTest, SizeAllowedStopsAtTheLargestSigned32BitBuffer) {
    struct Case {
        std::int64_t width, height;
        bool allowed;
    };
    // At four bytes a pixel, 16384 x 32767 takes 2147418112 bytes and fits, while one more row
    // makes 2^31. 60000 x 60000 takes 14400000000 bytes, which cut to 32 bits would be 1515098112
    // and look allowed, so the check has to count wider.
    const Case cases[] = {
        {1, 1, true},         {0, 5, false},         {5, 0, false},         {-1, 5, false},
        {5, -1, false},       {16384, 32767, true},  {16384, 32768, false},  // exactly 2^31 bytes
        {536870911, 1, true}, {536870912, 1, false}, {1, 536870911, true},  {60000, 60000, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Picture::SizeAllowed(c.width, c.height), c.allowed)
            << c.width << " x " << c.height;
    }
}

TEST(PictureTest, CreateGivesTransparentBlackWithTightRows) {
    auto picture = Picture::Create(3, 2);
    ASSERT_TRUE(picture);
    // Three pixels of four bytes make 12 with no padding, and two rows make 24.
    EXPECT_EQ(picture->pitch(), 12);
    EXPECT_EQ(picture->byteSize(), 24);
    EXPECT_TRUE(std::ranges::all_of(picture->bytes(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(picture->row(1) - picture->row(0), 12);
    EXPECT_FALSE(Picture::Create(0, 2));
}

TEST(PictureTest, CopiesOwnTheirPixelsAndMovedFromPicturesAreEmpty) {
    auto picture = Picture::Create(4, 4);
    ASSERT_TRUE(picture);
    picture->row(2)[5] = 77;

    Picture copy = *picture;
    copy.row(2)[5] = 1;
    EXPECT_EQ(picture->row(2)[5], 77);

    Picture moved = std::move(copy);
    EXPECT_EQ(moved.row(2)[5], 1);
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): the point of the test
    EXPECT_EQ(copy.bytes().size(), 0u);
}

TEST(PictureTest, LargeBlocksAreZeroAndIndependent) {
    // Large enough to come from a huge-page mapping rather than the heap.
    auto picture = Picture::Create(1500, 1001);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(std::ranges::all_of(picture->bytes(), [](std::uint8_t b) { return b == 0; }));
    // The last byte is written and read back so that the copy is shown to reach the block's end.
    picture->bytes().back() = 9;
    Picture copy = *picture;
    EXPECT_EQ(copy.bytes().back(), 9);
    EXPECT_EQ(copy.byteSize(), 1500 * 4 * 1001);
}

}  // namespace
}  // namespace tavrel
