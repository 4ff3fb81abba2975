/*
 * Checks the pure rules that turn picture sizes, names and zoom values into what is displayed.
 * Most tests are tables whose rows sit on the edges of a rule: halves that round to even, clamped
 * zooms, labels exactly at the length limit. The thumbnail tests first settle the size calculation
 * and then use it as the expectation for the scaled picture.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "workspace/document/first_zoom.h"
#include "workspace/document/info_labels.h"
#include "workspace/document/thumbnail.h"

namespace tavrel {
namespace {

// The longer side becomes 128 and the other follows in proportion: 300 x 200 gives 200 * 128 / 300
// = 85.33, so 85. A side may round to 0, and a picture with a zero side gives {0, 0}.
TEST(ThumbnailSizeTest, FitsIntoTheSquareRoundingHalvesToEven) {
    struct Case {
        int width, height;
        ThumbnailSize size;
    };
    const Case cases[] = {
        {300, 200, {128, 85}},  // 85.33
        {64, 32, {128, 64}},    // small pictures are enlarged
        {1000, 500, {128, 64}},   {128, 128, {128, 128}},
        {12000, 8000, {128, 85}}, {256, 5, {128, 2}},  // 2.5 goes to 2
        {256, 7, {128, 4}},                            // 3.5 goes to 4
        {5, 256, {2, 128}},       {1, 300, {0, 128}},  // 0.43 rounds to 0: no picture
        {0, 10, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThumbnailSizeFor(c.width, c.height), c.size) << c.width << " x " << c.height;
    }
    // One non-zero side is not enough: 1 x 300 gives {0, 128}, which has no pixels.
    EXPECT_FALSE(ThumbnailSizeFor(1, 300).holdsPicture());
    EXPECT_TRUE(ThumbnailSizeFor(300, 200).holdsPicture());
}

TEST(ThumbnailTest, ScalesTheWholePictureToTheThumbnailSize) {
    // One picture is shrunk, to 128 x 85, and one enlarged, to 128 x 64, so both directions of the
    // resize are covered.
    for (auto [width, height] : {std::pair{300, 200}, std::pair{64, 32}}) {
        Picture solid = *Picture::Create(width, height);
        // Four different channel values, so that a swapped channel cannot pass as the right
        // colour.
        for (std::size_t i = 0; i < solid.bytes().size(); i += 4) {
            solid.bytes()[i] = 40;
            solid.bytes()[i + 1] = 80;
            solid.bytes()[i + 2] = 120;
            solid.bytes()[i + 3] = 255;
        }
        Picture thumbnail = MakeThumbnail(solid);
        ThumbnailSize expected = ThumbnailSizeFor(width, height);
        ASSERT_EQ(thumbnail.width(), expected.width);
        ASSERT_EQ(thumbnail.height(), expected.height);
        // A smooth resize of one colour is that colour everywhere.
        for (std::size_t i = 0; i < thumbnail.bytes().size(); i += 4) {
            // Equality is exact, with no tolerance: rounding in the resize must not move a flat
            // colour by even one level, including at the borders.
            ASSERT_EQ(thumbnail.bytes()[i], 40);
            ASSERT_EQ(thumbnail.bytes()[i + 1], 80);
            ASSERT_EQ(thumbnail.bytes()[i + 2], 120);
            ASSERT_EQ(thumbnail.bytes()[i + 3], 255);
        }
    }
}

TEST(ThumbnailTest, HoldsNoPictureForAZeroSide) {
    Picture thin = *Picture::Create(1, 300);
    // The size for 1 x 300 has width 0, and the result must then be an empty picture.
    EXPECT_TRUE(MakeThumbnail(thin).empty());
    EXPECT_TRUE(MakeThumbnail(Picture()).empty());
}

// The zoom is the preview height divided by the larger picture side, rounded half to even to a
// multiple of 10 % and then clamped to 10 to 300. For 1000 x 500 in 596 that is 59.6 %, so 60. The
// height is used even when the width is the larger side. Clamping comes after rounding, which is
// how 2.98 % ends at 10 and not at 0.
TEST(FirstZoomTest, UsesThePreviewHeightForBothSides) {
    struct Case {
        int width, height, previewHeight, zoom;
    };
    const Case cases[] = {
        {1000, 500, 596, 60},    // fit 0.596
        {100, 100, 596, 300},    // 600 % clamped
        {2000, 1000, 500, 20},   // 2.5 goes to the even 2, not 3
        {1000, 1000, 750, 80},   // 7.5 goes to the even 8
        {1000, 800, 1250, 120},  // 12.5 goes to 12
        {20000, 100, 596, 10},   // 0.298 becomes 0, clamped to 10
        {500, 2000, 500, 20},    // the larger side decides, whichever it is
        {596, 596, 596, 100},   {1, 1, 596, 300},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstZoomPercent(c.width, c.height, c.previewHeight), c.zoom)
            << c.width << " x " << c.height << " in " << c.previewHeight;
    }
}

TEST(InfoLabelsTest, CountsCharactersNotBytes) {
    // Eight characters in nine bytes, as the accented letter takes two in UTF-8. The next line has
    // two characters in 3 + 4 bytes.
    EXPECT_EQ(CountCharacters("Proc\u00E9der"), 8u);
    EXPECT_EQ(CountCharacters("\u20AC\U0001F600"), 2u);
    EXPECT_EQ(CountCharacters(""), 0u);
    // Bytes outside a well-formed sequence count one each.
    EXPECT_EQ(CountCharacters("\xFF\xFE"), 2u);
    // A lead byte with no continuation byte after it counts as one, beside the letter before it.
    EXPECT_EQ(CountCharacters("a\xC3"), 2u);
    EXPECT_EQ(CountCharacters("\xED\xA0\x80"), 3u);  // an encoded surrogate is not a character
}

// A label of up to 24 characters is shown whole; a longer one keeps its first 21 and gains three
// dots, so it is 24 long again. "Image : " takes 8, which leaves 13 for "holiday_photo". Both
// slash and backslash end a folder name, and a path ending in one has an empty file name.
TEST(InfoLabelsTest, ShortensFileNameAndDimensionsAfterTwentyFourCharacters) {
    struct Case {
        std::string label;
        std::string shown;
    };
    const Case cases[] = {
        {FileNameLabel("Image", "C:\\photos\\holiday_photo_2012.png"), "Image : holiday_photo..."},
        {FileNameLabel("Image", "/home/me/holiday_photo_2012.png"), "Image : holiday_photo..."},
        {FileNameLabel("Image", "/a.b\\c/photo.png"), "Image : photo.png"},
        {FileNameLabel("Image", "photo.png"), "Image : photo.png"},
        {FileNameLabel("Image", "/folder/"), "Image : "},
        {DimensionsLabel("Dimensions", 12000, 8000), "Dimensions : 12000 x ..."},
        {DimensionsLabel("Dimensions", 1920, 1080), "Dimensions : 1920 x 1080"},  // exactly 24
        // 24 characters in 25 bytes: shown whole.
        {FileNameLabel("Proc\u00E9der", "/x/abcdefghijklm"), "Proc\u00E9der : abcdefghijklm"},
        // 25 characters: cut after 21 characters, never inside one.
        {FileNameLabel("Proc\u00E9der", "/x/abcdefghijklmn"), "Proc\u00E9der : abcdefghij..."},
        {FileNameLabel("Image",
                       "/\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"
                       "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9.png"),
         "Image : \u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"
         "\u00E9\u00E9\u00E9..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.label, c.shown);
        // Counted in characters because bytes may exceed the limit: the last label has 24
        // characters in 37 bytes.
        EXPECT_LE(CountCharacters(c.label), kLabelMaxCharacters);
    }
}

TEST(InfoLabelsTest, NeverShortensTheZoom) {
    EXPECT_EQ(ZoomLabel("Zoom", 60), "Zoom : 60%");
    // This label has 33 characters and still appears whole, so the limit of the other labels must
    // not be applied here.
    EXPECT_EQ(ZoomLabel("Agrandissement de l'aper\u00E7u", 300),
              "Agrandissement de l'aper\u00E7u : 300%");
}

}  // namespace
}  // namespace tavrel
