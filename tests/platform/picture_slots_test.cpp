// Picture pictures: files from the medias folder, made pictures, and empty pictures.

#include "platform/picture_slots.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrel {
namespace {

// Covers each way a slot gets its picture: decoded from a file, made in code, or copied from
// another slot. It also covers the two ways a file slot stays empty.
TEST(PictureSlots, LoadsFilesMakesTheBackgroundAndCopiesThePlaceholder) {
    QTemporaryDir medias;
    ASSERT_TRUE(medias.isValid());
    QImage placeholder(40, 30, QImage::Format_ARGB32);
    // Half transparent, so the check further down shows that a picture's own alpha survives
    // loading. ARGB32 keeps colours unmultiplied, so 10, 20, 30 come back exactly.
    placeholder.fill(qRgba(10, 20, 30, 128));
    ASSERT_TRUE(placeholder.save(medias.filePath("pictures.png")));
    // Saved without an alpha channel, so the ARGB32 format and the alpha of 255 expected below can
    // only come from a conversion while loading.
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(logo.save(medias.filePath("wnd_logo.png")));
    QFile junk(medias.filePath("open.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();

    PictureSlots pictures;
    pictures.LoadInterfacePictures(medias.path());

    EXPECT_EQ(pictures.at(SlotLogo).size(), QSize(200, 100));
    EXPECT_EQ(pictures.at(SlotLogo).format(), QImage::Format_ARGB32);
    EXPECT_EQ(pictures.at(SlotLogo).pixel(5, 5), qRgba(1, 2, 3, 255));
    // No background file was written above. Pixel (31, 31) is the last one, so the fill must reach
    // the far corner.
    EXPECT_EQ(pictures.at(SlotBackground).size(), QSize(32, 32));
    EXPECT_EQ(pictures.at(SlotBackground).pixel(31, 31), qRgba(0, 0, 0, 255));
    EXPECT_EQ(pictures.at(ThumbnailPlaceholderImage).pixel(0, 0), qRgba(10, 20, 30, 128));
    EXPECT_EQ(pictures.at(ThumbnailImage), pictures.at(ThumbnailPlaceholderImage));
    EXPECT_TRUE(pictures.at(SlotOpen).isNull());     // unreadable
    EXPECT_TRUE(pictures.at(SlotSave).isNull());     // missing
    EXPECT_TRUE(pictures.at(SlotBusyDot).isNull());  // missing
}

TEST(PictureSlots, AMissingFolderLeavesEveryFileSlotEmpty) {
    PictureSlots pictures;
    pictures.LoadInterfacePictures(QStringLiteral("/nonexistent/medias"));
    for (const int slot : {2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) {
        EXPECT_TRUE(pictures.at(slot).isNull()) << "slot " << slot;
    }
    // The background needs no file, so a missing folder must not stop it from being made.
    EXPECT_FALSE(pictures.at(SlotBackground).isNull());
}

}  // namespace
}  // namespace tavrel
