#include "png_codec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

namespace tavrel {
namespace {

// libpng reports errors by longjmp. Every function below that calls setjmp keeps only
// trivially destructible locals, and the C++ objects that own memory live in the
// callers, so a longjmp never skips a destructor.

// Deflate cannot expand a byte into more than 1032 bytes; a header asking for more
// pixel data than that from the whole file is not believed.
constexpr std::uint64_t kMaxInflateRatio = 1032;
// libpng's own ceiling on a row count or width, kept well under our picture limit.
constexpr png_uint_32 kMaxDimension = 1u << 20;
// No ancillary chunk we ignore is worth more than this much memory.
constexpr png_alloc_size_t kMaxChunkBytes = 16u << 20;

[[noreturn]] void OnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->pos) png_error(png, "truncated");
    std::memcpy(out, reader->data + reader->pos, length);
    reader->pos += length;
}

struct ReadHandles {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ReadHandles() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, onWarning);
        if (png != nullptr) info = png_create_info_struct(png);
    }
    ~ReadHandles() { png_destroy_read_struct(&png, &info, nullptr); }
    ReadHandles(const ReadHandles&) = delete;
    ReadHandles& operator=(const ReadHandles&) = delete;
};

struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool hasAlpha = false;
};

// Reads the header and sets up the transformations to 8-bit BGRA rows.
bool readHeader(png_structp png, png_infop info, PngHeader* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, kMaxDimension, kMaxDimension);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_read_info(png, info);
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &header->width, &header->height, &bitDepth, &colourType, &interlace,
                 nullptr, nullptr);
    header->hasAlpha =
        (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!header->hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == static_cast<png_size_t>(header->width) * 4;
}

bool readRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    (void)info;
    return true;
}

// The eXIf and iCCP chunks ahead of the image data, as libpng read and checked them.
PictureMetadata metadataOf(png_structp png, png_infop info) {
    PictureMetadata metadata;
    png_uint_32 exifSize = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(png, info, &exifSize, &exif) != 0 && exif != nullptr) {
        metadata.exif.assign(exif, exif + exifSize);
    }
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileSize = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profileSize) != 0 &&
        profile != nullptr) {
        metadata.icc.assign(profile, profile + profileSize);
    }
    return metadata;
}

bool plausible(const PngHeader& header, std::size_t fileSize) {
    // At least one byte of filtered data per row plus one per pixel for 1-bit grey.
    std::uint64_t rawBytes = std::uint64_t{header.height} * (1 + (header.width + 7) / 8);
    return rawBytes <= kMaxInflateRatio * fileSize;
}

}  // namespace

LoadResult DecodePng(std::span<const std::uint8_t> data) {
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) return std::nullopt;
    ReadHandles handles;
    if (handles.info == nullptr) return std::nullopt;
    MemoryReader reader{data.data(), data.size(), 0};
    png_set_read_fn(handles.png, &reader, readFromMemory);
    PngHeader header;
    if (!readHeader(handles.png, handles.info, &header)) return std::nullopt;
    if (auto tooLarge = SizeProblem(header.width, header.height)) return *tooLarge;
    if (!plausible(header, data.size())) return std::nullopt;
    auto picture =
        CreateDecodedPicture(static_cast<int>(header.width), static_cast<int>(header.height));
    if (!picture) return picture;
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = picture->row(static_cast<int>(y));
    if (!readRows(handles.png, handles.info, rows.data())) return std::nullopt;
    picture.metadata = metadataOf(handles.png, handles.info);
    return picture;
}

}  // namespace tavrel
