// A photo's EXIF block and colour profile: read with the picture, written with it, and read
// back with the libraries themselves.

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "byte_order.h"
#include "exif_tags.h"
#include "fixture_builders.h"
#include "jpeg_codec.h"
#include "png_codec.h"
#include "temporary_folder.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

using test::Bytes;
using test::ExifBlock;
using test::ExifMakeTag;
using test::ExifOrientationTag;
using test::IccProfile;
using test::kExifMake;

// A profile larger than one JPEG segment holds, so that it is split and put together.
PictureMetadata photoMetadata(int orientation) {
    return {ExifBlock(orientation), IccProfile(70000)};
}

// Read back with libjpeg: the first APP1 segment with EXIF, and the profile.
PictureMetadata jpegMetadata(const Bytes& file) {
    PictureMetadata metadata;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), file.size());
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 &&
            std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            metadata.exif.assign(m->data + 6, m->data + m->data_length);
            break;
        }
    }
    JOCTET* icc = nullptr;
    unsigned int iccSize = 0;
    if (jpeg_read_icc_profile(&cinfo, &icc, &iccSize)) metadata.icc.assign(icc, icc + iccSize);
    std::free(icc);
    jpeg_destroy_decompress(&cinfo);
    return metadata;
}

struct PngSource {
    const Bytes* file;
    std::size_t at;
};

void readPng(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->file->size() - source->at) png_error(png, "truncated");
    std::memcpy(out, source->file->data() + source->at, length);
    source->at += length;
}

bool readPngInfo(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    return true;
}

// Read back with libpng: the eXIf and iCCP chunks, as libpng checks and unpacks them.
PictureMetadata pngMetadata(const Bytes& file) {
    PictureMetadata metadata;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngSource source{&file, 0};
    png_set_read_fn(png, &source, readPng);
    if (readPngInfo(png, info)) {
        png_uint_32 exifSize = 0;
        png_bytep exif = nullptr;
        if (png_get_eXIf_1(png, info, &exifSize, &exif) != 0) {
            metadata.exif.assign(exif, exif + exifSize);
        }
        png_charp name = nullptr;
        int compression = 0;
        png_bytep icc = nullptr;
        png_uint_32 iccSize = 0;
        if (png_get_iCCP(png, info, &name, &compression, &icc, &iccSize) != 0) {
            metadata.icc.assign(icc, icc + iccSize);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return metadata;
}

// The types of a PNG file's chunks in order.
std::vector<std::string> chunkTypes(const Bytes& png) {
    std::vector<std::string> types;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        types.emplace_back(reinterpret_cast<const char*>(&png[at + 4]), 4);
        at += 12 + LoadBe32(&png[at]);
    }
    return types;
}

Bytes readFile(const std::filesystem::path& path) {
    Bytes bytes(std::filesystem::file_size(path));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    return bytes;
}

TEST(PictureMetadata, JpegAndPngSavesKeepTheTagsWithOrientationOneAndTheProfile) {
    const test::TemporaryFolder folder;
    const Picture picture = test::PhotoLike(9, 6, false);
    const PictureMetadata metadata = photoMetadata(6);
    const struct {
        PictureFormat format;
        PictureMetadata (*readBack)(const Bytes&);
    } cases[] = {{PictureFormat::Jpeg, jpegMetadata}, {PictureFormat::Png, pngMetadata}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        const std::filesystem::path file = folder.path() / "saved";
        ASSERT_TRUE(SavePicture(picture, c.format, file, metadata));
        const Bytes bytes = readFile(file);
        const PictureMetadata written = c.readBack(bytes);
        EXPECT_EQ(ExifOrientationTag(written.exif), 1);
        EXPECT_EQ(ExifMakeTag(written.exif), kExifMake);
        EXPECT_EQ(written.icc, metadata.icc);
        // Opened again, the picture is not turned a second time and brings the same back.
        LoadResult opened = LoadPictureFile(file);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->width(), 9);
        EXPECT_EQ(opened->height(), 6);
        EXPECT_EQ(opened.metadata, written);
    }
}

TEST(PictureMetadata, ReadersGiveTheBlocksAsTheFileHasThem) {
    const PictureMetadata metadata = photoMetadata(3);
    const Bytes rgb(4 * 2 * 3, 90);
    const Bytes jpeg = test::JpegBytes({4, 2, 3, false, 90, rgb}, metadata);
    const Bytes png = test::PngBytes({4, 2, 2, 8, false, Bytes(2 * (1 + 12), 0), {}, {}}, metadata);
    const Bytes tiff = test::TiffBytes({4, 2, 3, COMPRESSION_NONE, false, rgb}, 1, metadata.icc);
    EXPECT_EQ(DecodePicture(jpeg).metadata, metadata);
    EXPECT_EQ(DecodePicture(png).metadata, metadata);
    EXPECT_EQ(DecodePicture(tiff).metadata, (PictureMetadata{{}, metadata.icc}));
    // Files without any.
    EXPECT_TRUE(DecodePicture(*EncodeJpeg(test::PhotoLike(3, 3, false))).metadata.empty());
    EXPECT_TRUE(DecodePicture(*EncodePng(test::PhotoLike(3, 3, false))).metadata.empty());
}

TEST(PictureMetadata, APhotoOpenedTurnedIsSavedUprightAndStaysSo) {
    LoadResult opened = DecodePicture(
        test::JpegBytes({6, 4, 3, false, 95, Bytes(6 * 4 * 3, 128)}, {ExifBlock(8), {}}));
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->width(), 4);
    for (PictureFormat format : {PictureFormat::Jpeg, PictureFormat::Png}) {
        LoadResult again = DecodePicture(*EncodePicture(*opened, format, opened.metadata));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->width(), 4);
        EXPECT_EQ(again->height(), 6);
        EXPECT_EQ(ExifOrientationTag(again.metadata.exif), 1);
    }
}

TEST(PictureMetadata, OnlyWhatCanBeWrittenSafelyIsWritten) {
    const Picture picture = test::PhotoLike(5, 4, true);
    const PictureMetadata metadata = photoMetadata(6);
    // BMP carries none.
    EXPECT_EQ(*EncodePicture(picture, PictureFormat::Bmp, metadata),
              *EncodePicture(picture, PictureFormat::Bmp));
    // Without metadata the PNG writer's file is unchanged; with it, the two chunks come
    // ahead of the same image data.
    const Bytes plain = *EncodePicture(picture, PictureFormat::Png);
    EXPECT_EQ(plain, *EncodePng(picture));
    EXPECT_EQ(chunkTypes(plain), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    const Bytes kept = *EncodePicture(picture, PictureFormat::Png, metadata);
    EXPECT_EQ(chunkTypes(kept), (std::vector<std::string>{"IHDR", "iCCP", "eXIf", "IDAT", "IEND"}));
    const std::size_t imageData = plain.size() - 33;  // after the signature and IHDR
    EXPECT_TRUE(std::equal(plain.end() - static_cast<long>(imageData), plain.end(),
                           kept.end() - static_cast<long>(imageData)));
    // A block without an Orientation keeps having none.
    const Bytes noOrientation = *EncodePicture(picture, PictureFormat::Png, {ExifBlock(0), {}});
    EXPECT_EQ(ExifOrientationTag(pngMetadata(noOrientation).exif), 0);
    EXPECT_EQ(ExifMakeTag(pngMetadata(noOrientation).exif), kExifMake);
    // A block libexif cannot read, or one too large for a JPEG segment, could be claiming an
    // orientation the pixels no longer have: it is left out, the profile kept.
    Bytes tooLarge = ExifBlock(6);
    tooLarge.resize(kMaxExifBytes + 1);
    for (const Bytes& exif : {Bytes{'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0xFF}, tooLarge}) {
        const PictureMetadata unsafe{exif, metadata.icc};
        const PictureMetadata fromJpeg =
            jpegMetadata(*EncodePicture(picture, PictureFormat::Jpeg, unsafe));
        const PictureMetadata fromPng =
            pngMetadata(*EncodePicture(picture, PictureFormat::Png, unsafe));
        EXPECT_EQ(fromJpeg, (PictureMetadata{{}, metadata.icc}));
        EXPECT_EQ(fromPng, (PictureMetadata{{}, metadata.icc}));
    }
    // The profile of a CMYK or grey source does not describe the RGB pixels written.
    for (const char* space : {"CMYK", "GRAY"}) {
        SCOPED_TRACE(space);
        PictureMetadata other = metadata;
        std::memcpy(&other.icc[16], space, 4);
        EXPECT_TRUE(jpegMetadata(*EncodePicture(picture, PictureFormat::Jpeg, other)).icc.empty());
        EXPECT_TRUE(pngMetadata(*EncodePicture(picture, PictureFormat::Png, other)).icc.empty());
    }
}

}  // namespace
}  // namespace tavrel
