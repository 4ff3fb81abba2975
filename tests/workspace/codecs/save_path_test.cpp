#include <gtest/gtest.h>

#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

TEST(SavePathFor, AppendsTheSuffixUnlessTheLastComponentAlreadyHasIt) {
    struct Case {
        const char* chosen;
        PictureFormat format;
        const char* written;
    };
    const Case cases[] = {
        {"photo.jpeg", PictureFormat::Jpeg, "photo.jpeg.jpg"},
        {"photo.jpg", PictureFormat::Jpeg, "photo.jpg"},
        {"photo.JPG", PictureFormat::Jpeg, "photo.JPG"},
        {"photo.PNG", PictureFormat::Png, "photo.PNG"},
        {"photo.png", PictureFormat::Bmp, "photo.png.bmp"},
        {"photo", PictureFormat::Bmp, "photo.bmp"},
        {"photo.", PictureFormat::Png, "photo..png"},
        {"/home/me/my.pictures/photo", PictureFormat::Png, "/home/me/my.pictures/photo.png"},
        {"/home/me/my.png/photo", PictureFormat::Png, "/home/me/my.png/photo.png"},
        {"archive.tar.Bmp", PictureFormat::Bmp, "archive.tar.Bmp"},
        {".png", PictureFormat::Png, ".png"},
        {"été.PnG", PictureFormat::Png, "été.PnG"},
        {"photo.pngx", PictureFormat::Png, "photo.pngx.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SavePathFor(c.chosen, c.format).string(), c.written) << c.chosen;
    }
}

}  // namespace
}  // namespace tavrel
