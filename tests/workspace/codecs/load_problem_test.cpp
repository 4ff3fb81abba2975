// Each way a file can fail to give a picture is reported as its own case, with the
// variant or the size it names.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <string>

#include "byte_order.h"
#include "fixture_builders.h"
#include "temporary_folder.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

using test::Bytes;

// A JPEG whose frame header declares `precision` bits per sample.
Bytes jpegWithPrecision(int precision) {
    // Starts from a valid 4 x 4 file with 8-bit samples. Only the declared precision changes
    // afterwards, so the refusal has to come from reading the header.
    Bytes jpeg = test::JpegBytes({4, 4, 3, false, 90, Bytes(4 * 4 * 3, 128)});
    for (std::size_t i = 2; i + 4 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            // Precision follows the two marker bytes and the two length bytes.
            jpeg[i + 4] = static_cast<std::uint8_t>(precision);
            break;
        }
    }
    return jpeg;
}

Bytes j2kOf(int components, bool container) {
    test::J2kFixtureFields fields{8, 6, 8, container, {}};
    // Each component is a flat 8 x 6 plane of 100, since these cases turn on the component count
    // and the container and not on the pixels.
    fields.components.assign(static_cast<std::size_t>(components), std::vector<int>(8 * 6, 100));
    return test::J2kBytes(fields);
}

// A BMP header claiming width × height at 24 bits, followed by a few bytes of pixels.
Bytes bmpClaiming(std::int32_t width, std::int32_t height, std::uint16_t bits = 24,
                  std::uint32_t compression = 0) {
    // The 64 bytes are enough for a 4 x 4 image at 24 bits, which takes 4 rows of 12 bytes. A
    // claim of 70000 x 70000 would need about 14.7 GB, so its size has to be judged from the
    // header.
    return test::BmpBytes({width, height, bits, compression, 40, 0, {}, {}, Bytes(64, 7)});
}

Bytes tgaClaiming(std::uint16_t width, std::uint16_t height) {
    // An 18-byte header and 64 bytes of pixels, all zero until the fields below are set. Width and
    // height are 16-bit fields, so 65535 is the largest claim the format can make.
    Bytes tga(18 + 64, 0);
    tga[2] = 2;  // true colour, uncompressed
    StoreLe16(&tga[12], width);
    StoreLe16(&tga[14], height);
    tga[16] = 24;
    return tga;
}

Bytes cut(Bytes bytes) {
    // Two thirds keeps the header of these small files, so the format is still recognised and the
    // result is "damaged" instead of "not a picture".
    bytes.resize(bytes.size() * 2 / 3);
    return bytes;
}

TEST(LoadProblem, EachFailureNamesItsCase) {
    const Bytes tiffRgb(4 * 4 * 3, 90);
    // Failure and text are checked separately, because several cases share Unsupported and differ
    // only in the variant named. The two TIFF rows take a valid uncompressed file and change just
    // its compression tag, so the number in the text must come from that tag. Both huge rows
    // expect the claimed size in the message.
    const struct {
        const char* name;
        Bytes bytes;
        LoadFailure failure;
        std::string text;
    } cases[] = {
        {"text", {'h', 'e', 'l', 'l', 'o', '\n'}, LoadFailure::NotAPicture, "not a picture"},
        {"12-bit JPEG", jpegWithPrecision(12), LoadFailure::Unsupported,
         "unsupported variant: 12-bit JPEG"},
        {"JP2 container", j2kOf(3, true), LoadFailure::Unsupported,
         "unsupported variant: JPEG 2000 file container"},
        {"grey codestream", j2kOf(1, false), LoadFailure::Unsupported,
         "unsupported variant: single-component codestream"},
        {"two-component codestream", j2kOf(2, false), LoadFailure::Unsupported,
         "unsupported variant: 2-component codestream"},
        {"old-style JPEG TIFF",
         test::WithTiffCompressionTag(test::TiffBytes({4, 4, 3, 1, false, tiffRgb}), 6),
         LoadFailure::Unsupported, "unsupported variant: TIFF compression 6"},
        {"TIFF scheme not built in",
         test::WithTiffCompressionTag(test::TiffBytes({4, 4, 3, 1, false, tiffRgb}), 34712),
         LoadFailure::Unsupported, "unsupported variant: TIFF compression 34712"},
        {"BMP holding a JPEG", bmpClaiming(4, 4, 0, 4), LoadFailure::Unsupported,
         "unsupported variant: BMP compression 4"},
        {"64-bit BMP", bmpClaiming(4, 4, 64), LoadFailure::Unsupported,
         "unsupported variant: 64-bit BMP"},
        {"truncated JPEG", cut(test::JpegBytes({16, 12, 3, false, 90, Bytes(16 * 12 * 3, 50)})),
         LoadFailure::Damaged, "damaged or truncated"},
        {"truncated PNG",
         cut(test::PngBytes({16, 12, 2, 8, false, Bytes(12 * (1 + 48), 3), {}, {}})),
         LoadFailure::Damaged, "damaged or truncated"},
        {"BMP of zero width", bmpClaiming(0, 4), LoadFailure::Damaged, "damaged or truncated"},
        {"huge BMP", bmpClaiming(70000, 70000), LoadFailure::TooLarge, "too large (70000 x 70000)"},
        {"huge TGA", tgaClaiming(65535, 65535), LoadFailure::TooLarge, "too large (65535 x 65535)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadResult result = DecodePicture(c.bytes);
        // A failed assertion leaves the whole test, so the cases after it do not run; the trace
        // names the one that failed.
        ASSERT_FALSE(result);
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_EQ(LoadProblemText(result), c.text);
    }
}

TEST(LoadProblem, FilesThatCannotBeReadAreNotCalledPicturesAndSayWhy) {
    const test::TemporaryFolder temporary;
    const std::filesystem::path& folder = temporary.path();
    std::filesystem::create_directories(folder / "a folder.png");
    ASSERT_TRUE(test::WriteBytes((folder / "locked.png").string(), {'x'}));
    ASSERT_TRUE(test::WriteBytes((folder / "file").string(), {'x'}));
    // Permissions are removed after the byte is written, as an ordinary user could not open the
    // file for writing afterwards.
    std::filesystem::permissions(folder / "locked.png", std::filesystem::perms::none);
    // Opening a pipe for reading normally waits for a writer, and none comes here. The load has to
    // return with a problem instead of hanging the test.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // A path that goes through a regular file counts as missing, like a name that does not exist,
    // and so does an empty path. The pipe exists and may be read by its owner, so it falls under
    // the general "cannot read".
    const struct {
        std::filesystem::path path;
        ReadProblem read;
        const char* text;
    } cases[] = {
        {folder / "missing.png", ReadProblem::Missing, "no such file"},
        {folder / "file" / "below a file.png", ReadProblem::Missing, "no such file"},
        {"", ReadProblem::Missing, "no such file"},
        {folder / "a folder.png", ReadProblem::Folder, "is a folder"},
        {folder / "locked.png", ReadProblem::NoPermission, "permission denied"},
        {folder / "pipe", ReadProblem::Other, "cannot read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.read == ReadProblem::NoPermission && ::geteuid() == 0) continue;  // root reads all
        const LoadResult result = LoadPictureFile(c.path);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.failure, LoadFailure::CannotRead);
        EXPECT_EQ(result.read, c.read);
        EXPECT_EQ(LoadProblemText(result), c.text);
    }
}

// Root opens every file, so the refused permission is shown on the mapping itself.
TEST(LoadProblem, SystemErrorsOfAReadNameTheirProblem) {
    // ENOTDIR is what the system reports for a path running through a regular file, hence Missing.
    // EACCES and EPERM share one problem. Errors without a case of their own, such as EIO, become
    // Other.
    const struct {
        int error;
        ReadProblem read;
    } cases[] = {
        {ENOENT, ReadProblem::Missing},     {ENOTDIR, ReadProblem::Missing},
        {EISDIR, ReadProblem::Folder},      {EACCES, ReadProblem::NoPermission},
        {EPERM, ReadProblem::NoPermission}, {EIO, ReadProblem::Other},
        {ENAMETOOLONG, ReadProblem::Other}, {ELOOP, ReadProblem::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadProblemFromError(c.error), c.read) << c.error;
    EXPECT_EQ(LoadProblemText(LoadProblem::CannotRead(ReadProblem::NoPermission)),
              "permission denied");
}

}  // namespace
}  // namespace tavrel
