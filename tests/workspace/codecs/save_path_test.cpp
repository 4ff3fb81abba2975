/*
 * Pins down the path and format a picture is saved under for a name the user chose. The first
 * table forces the suffix of a given format onto the name; the second lets a recognised typed
 * extension override the entry's format and falls back to that format otherwise. Both loops pass
 * the chosen name as the failure message, so a broken row can be found from the output. The tests
 * compare only paths and formats and write no picture.
 */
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
    // Only .jpg counts as the Jpeg suffix here, so photo.jpeg gains a second one. Letter case is
    // ignored when matching, and the typed spelling is kept. A bare .png counts as already having
    // its suffix, although std::filesystem reports an empty extension for such a name. Dots in
    // folder names count for nothing.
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

TEST(SaveTargetFor, ATypedPictureExtensionChoosesTheFormatOtherwiseTheEntryRules) {
    struct Case {
        const char* chosen;
        PictureFormat entry;
        const char* written;
        PictureFormat format;
    };
    constexpr PictureFormat kBmp = PictureFormat::Bmp;
    constexpr PictureFormat kPng = PictureFormat::Png;
    constexpr PictureFormat kJpeg = PictureFormat::Jpeg;
    // Unlike in the table above, .jpeg is accepted as it stands. Only the last extension decides:
    // photo.jpg.txt with kPng becomes photo.jpg.txt.png, and an unknown ending such as .2024 stays
    // in the name before the entry's suffix.
    const Case cases[] = {
        {"result.jpg", kPng, "result.jpg", kJpeg},
        {"photo.jpeg", kJpeg, "photo.jpeg", kJpeg},
        {"photo.JPEG", kBmp, "photo.JPEG", kJpeg},
        {"photo.Jpg", kPng, "photo.Jpg", kJpeg},
        {"scan.BMP", kJpeg, "scan.BMP", kBmp},
        {"scan.png", kBmp, "scan.png", kPng},
        {"scan.png", kPng, "scan.png", kPng},
        {".png", kJpeg, ".png", kPng},
        {"photo", kJpeg, "photo.jpg", kJpeg},
        {"photo", kBmp, "photo.bmp", kBmp},
        {"photo.", kPng, "photo..png", kPng},
        {"photo.tif", kPng, "photo.tif.png", kPng},
        {"photo.pngx", kJpeg, "photo.pngx.jpg", kJpeg},
        {"photo.jpg.txt", kPng, "photo.jpg.txt.png", kPng},
        {"holiday.2024", kBmp, "holiday.2024.bmp", kBmp},
        {"/home/me/my.png/photo", kJpeg, "/home/me/my.png/photo.jpg", kJpeg},
        {"/home/me/my.pictures/photo.BmP", kPng, "/home/me/my.pictures/photo.BmP", kBmp},
        {"\xc3\xa9t\xc3\xa9.JPG", kBmp, "\xc3\xa9t\xc3\xa9.JPG", kJpeg},
    };
    for (const Case& c : cases) {
        const SaveTarget target = SaveTargetFor(c.chosen, c.entry);
        EXPECT_EQ(target.path.string(), c.written) << c.chosen;
        EXPECT_EQ(target.format, c.format) << c.chosen;
    }
}

}  // namespace
}  // namespace tavrel
