// A phone photo in the window: it opens the right way up, and saving keeps what the camera
// wrote about it and its colour profile, with the orientation now that of upright pixels.

#include <QFile>

#include "document_window_fixture.h"
#include "fixture_builders.h"
#include "workspace/codecs/jpeg_codec.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

class PhotoWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override { StartSized(); }
};

TEST_F(PhotoWindowTest, APhotoTakenSidewaysOpensUprightAndSavesItsMetadata) {
    // 60 × 40 as stored, to be turned a quarter clockwise (EXIF Orientation 6).
    const Picture stored = test::MakePicture(60, 40, [](int x, int y) {
        return test::Bgra{static_cast<std::uint8_t>(4 * x), static_cast<std::uint8_t>(6 * y), 90,
                          255};
    });
    const PictureMetadata camera{.exif = test::ExifBlock(6), .icc = test::IccProfile(4096)};
    const auto jpeg = EncodeJpeg(stored, camera);
    ASSERT_TRUE(jpeg);
    const QString path = PathInTestFolder("phone.jpg");
    ASSERT_TRUE(test::WriteBytes(QFile::encodeName(path).toStdString(), *jpeg));

    OpenThroughRequester(path);
    ASSERT_TRUE(app_.document().isOpen());
    EXPECT_EQ(LabelText(TextImageDimensions), "Dimensions : 40 x 60");

    for (const auto& [name, entry] : {std::pair{"saved.jpg", 2}, std::pair{"saved.png", 1}}) {
        SCOPED_TRACE(name);
        const QString target = PathInTestFolder(QString::fromUtf8(name));
        test::AnswerNextRequester({.path = target, .patternIndex = entry});
        Post(ButtonSave);
        HandlePending();
        const LoadResult saved = LoadPictureFile(QFile::encodeName(target).toStdString());
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->width(), 40);  // upright, and not turned a second time
        EXPECT_EQ(test::ExifOrientationTag(saved.metadata.exif), 1);
        EXPECT_EQ(test::ExifMakeTag(saved.metadata.exif), test::kExifMake);
        EXPECT_EQ(saved.metadata.icc, camera.icc);
    }
}

}  // namespace
}  // namespace tavrel
