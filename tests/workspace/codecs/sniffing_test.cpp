/*
 * Checks that a picture's format is judged from its leading bytes, and that loading a file reports
 * why it failed. The first two tests work on byte buffers, sniffing them and then decoding some.
 * The last one writes real files into a temporary folder and goes through LoadPictureFile, where a
 * name that disagrees with the content must make no difference.
 */
#include "format_sniffer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "bmp_writer.h"
#include "fixture_builders.h"
#include "png_codec.h"
#include "temporary_folder.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

using test::Bytes;

TEST(FormatSniffing, RecognisesByContentInTheFixedOrder) {
    // Most inputs are little more than a signature, so sniffing must not depend on the rest of a
    // file. The lone B and the empty input are shorter than every signature listed and must give
    // Unknown.
    const std::pair<Bytes, SourceFormat> cases[] = {
        {{'B', 'M', 0, 0}, SourceFormat::Bmp},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, SourceFormat::Png},
        {{0xFF, 0xD8, 0xFF, 0xE0}, SourceFormat::Jpeg},
        {{0xFF, 0x4F, 0xFF, 0x51, 0}, SourceFormat::J2k},
        {{'I', 'I', 42, 0, 8, 0, 0, 0}, SourceFormat::Tiff},
        {{'M', 'M', 0, 42, 0, 0, 0, 8}, SourceFormat::Tiff},
        {{'I', 'I', 43, 0, 8, 0, 0, 0}, SourceFormat::Tiff},
        {{0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A}, SourceFormat::Jp2Container},
        {{'h', 'e', 'l', 'l', 'o'}, SourceFormat::Unknown},
        {{}, SourceFormat::Unknown},
        {{'B'}, SourceFormat::Unknown},
    };
    for (const auto& [bytes, format] : cases) EXPECT_EQ(SniffPictureFormat(bytes), format);
}

TEST(FormatSniffing, IgnoresWhatANameWouldSay) {
    // A BMP holding PNG bytes after its signature is judged a BMP, and refused as one.
    Bytes png = *EncodePng(test::PhotoLike(4, 4, false));
    Bytes fake = png;
    // Only the first two of the eight PNG signature bytes change, so the rest is still PNG data
    // and makes no valid BMP header.
    fake[0] = 'B';
    fake[1] = 'M';
    EXPECT_EQ(SniffPictureFormat(fake), SourceFormat::Bmp);
    EXPECT_FALSE(DecodePicture(fake));
    EXPECT_TRUE(DecodePicture(png));
    EXPECT_TRUE(DecodePicture(*EncodeBmp(test::PhotoLike(4, 4, false))));
}

TEST(FormatSniffing, LoadsFilesAndSaysWhyNot) {
    const test::TemporaryFolder temporary;
    const std::filesystem::path& folder = temporary.path();
    ASSERT_TRUE(
        test::WriteBytes((folder / "photo.jpg").string(), *EncodePng(test::PhotoLike(5, 3, true))));
    ASSERT_TRUE(test::WriteBytes((folder / "notes.png").string(), {'n', 'o', 't', 'e'}));
    // The file holds PNG bytes under a .jpg name; a width of 5 shows that the 5 x 3 PNG was really
    // decoded.
    LoadResult misnamed = LoadPictureFile(folder / "photo.jpg");
    ASSERT_TRUE(misnamed.picture);
    EXPECT_EQ(misnamed.picture->width(), 5);
    EXPECT_EQ(LoadPictureFile(folder / "notes.png").failure, LoadFailure::NotAPicture);
    EXPECT_FALSE(LoadPictureFile(folder / "notes.png").picture);
    EXPECT_EQ(LoadPictureFile(folder / "missing.png").failure, LoadFailure::CannotRead);
    // A folder and an empty path count as unreadable, not as files of the wrong kind.
    EXPECT_EQ(LoadPictureFile(folder).failure, LoadFailure::CannotRead);
    EXPECT_EQ(LoadPictureFile("").failure, LoadFailure::CannotRead);
    // A named pipe with no writer must not hold the open forever.
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer appears, so a regression here
    // would hang the test rather than fail an expectation.
    EXPECT_EQ(LoadPictureFile(folder / "pipe").failure, LoadFailure::CannotRead);
    EXPECT_EQ(LoadProblemText(LoadPictureFile(folder / "pipe")), "cannot read");
}

}  // namespace
}  // namespace tavrel
