#include "png_codec.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <iterator>
#include <new>

#include "parallel_deflate.h"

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

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The compressed stream is cut into IDAT chunks of this size, a common choice of writers.
constexpr std::size_t kIdatBytes = std::size_t{1} << 20;

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->pos) png_error(png, "truncated");
    std::memcpy(out, reader->data + reader->pos, length);
    reader->pos += length;
}

struct ReadHandles {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ReadHandles() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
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
bool ReadHeader(png_structp png, png_infop info, PngHeader* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, kMaxDimension, kMaxDimension);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_read_info(png, info);
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &header->width, &header->height, &bitDepth, &colourType, &interlace,
                 nullptr, nullptr);
    header->hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 ||
                       png_get_valid(png, info, PNG_INFO_tRNS) != 0;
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

bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    (void)info;
    return true;
}

bool Plausible(const PngHeader& header, std::size_t fileSize) {
    // At least one byte of filtered data per row plus one per pixel for 1-bit grey.
    std::uint64_t rawBytes = std::uint64_t{header.height} * (1 + (header.width + 7) / 8);
    return rawBytes <= kMaxInflateRatio * fileSize;
}

// The filtered image data of `picture` as libpng would hand it to zlib: per row the
// filter type byte 0 (None) and the pixels in red, green, blue, alpha order.
class FilteredRows {
public:
    explicit FilteredRows(const Picture& picture)
        : picture_(picture), rowBytes_(1 + static_cast<std::size_t>(picture.pitch())) {}

    [[nodiscard]] std::size_t size() const {
        return rowBytes_ * static_cast<std::size_t>(picture_.height());
    }

    // Bytes [offset, offset + out.size()) of the filtered data.
    void Read(std::size_t offset, std::span<std::uint8_t> out) const {
        std::size_t y = offset / rowBytes_;
        std::size_t column = offset % rowBytes_;
        std::size_t done = 0;
        while (done < out.size()) {
            if (column == 0) {
                out[done++] = 0;
                column = 1;
                continue;
            }
            const std::size_t count = std::min(rowBytes_ - column, out.size() - done);
            SwapRedBlue(picture_.row(static_cast<int>(y)), column - 1, out.subspan(done, count));
            done += count;
            column += count;
            if (column == rowBytes_) {
                column = 0;
                ++y;
            }
        }
    }

private:
    // out[i] = the RGBA byte at position first + i of a BGRA row.
    static void SwapRedBlue(const std::uint8_t* bgra, std::size_t first,
                            std::span<std::uint8_t> out) {
        std::size_t i = 0;
        auto byteAt = [bgra](std::size_t position) {
            const std::size_t channel = position & 3;
            return bgra[(position & ~std::size_t{3}) + (channel == 3 ? 3 : 2 - channel)];
        };
        for (; i < out.size() && ((first + i) & 3) != 0; ++i) out[i] = byteAt(first + i);
        const std::uint8_t* pixel = bgra + first + i;
        for (; i + 4 <= out.size(); i += 4, pixel += 4) {
            out[i] = pixel[2];
            out[i + 1] = pixel[1];
            out[i + 2] = pixel[0];
            out[i + 3] = pixel[3];
        }
        for (; i < out.size(); ++i) out[i] = byteAt(first + i);
    }

    const Picture& picture_;
    std::size_t rowBytes_;
};

void AppendBigEndian32(std::uint32_t value, std::vector<std::uint8_t>& out) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

void AppendChunk(const char (&type)[5], std::span<const std::uint8_t> data,
                 std::vector<std::uint8_t>& out) {
    AppendBigEndian32(static_cast<std::uint32_t>(data.size()), out);
    const auto* typeBytes = reinterpret_cast<const std::uint8_t*>(type);
    out.insert(out.end(), typeBytes, typeBytes + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, typeBytes, 4);
    // Never with a null pointer: zlib then answers its initial value instead.
    if (!data.empty()) crc = crc32_z(crc, data.data(), data.size());
    AppendBigEndian32(static_cast<std::uint32_t>(crc), out);
}

std::vector<std::uint8_t> HeaderChunkData(const Picture& picture) {
    std::vector<std::uint8_t> data;
    AppendBigEndian32(static_cast<std::uint32_t>(picture.width()), data);
    AppendBigEndian32(static_cast<std::uint32_t>(picture.height()), data);
    // 8 bits per sample, colour type 6 (RGBA), deflate, adaptive filtering, no interlace.
    data.insert(data.end(), {8, 6, 0, 0, 0});
    return data;
}

}  // namespace

LoadResult DecodePng(std::span<const std::uint8_t> data) {
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) return std::nullopt;
    ReadHandles handles;
    if (handles.info == nullptr) return std::nullopt;
    MemoryReader reader{data.data(), data.size(), 0};
    png_set_read_fn(handles.png, &reader, ReadFromMemory);
    PngHeader header;
    if (!ReadHeader(handles.png, handles.info, &header)) return std::nullopt;
    if (auto tooLarge = SizeProblem(header.width, header.height)) return *tooLarge;
    if (!Plausible(header, data.size())) return std::nullopt;
    auto picture =
        CreateDecodedPicture(static_cast<int>(header.width), static_cast<int>(header.height));
    if (!picture) return picture;
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = picture->row(static_cast<int>(y));
    if (!ReadRows(handles.png, handles.info, rows.data())) return std::nullopt;
    return picture;
}

std::optional<std::vector<std::uint8_t>> EncodePng(const Picture& picture, int threads) {
    if (picture.empty()) return std::nullopt;
    const FilteredRows rows(picture);
    ParallelDeflateSettings settings;
    settings.threads = threads;
    std::optional<std::vector<std::uint8_t>> image = DeflateInParallel(
        rows.size(), [&rows](std::size_t offset, std::span<std::uint8_t> out) {
            rows.Read(offset, out);
        },
        settings);
    if (!image) return std::nullopt;
    try {
        std::vector<std::uint8_t> out;
        out.reserve(image->size() + image->size() / kIdatBytes * 12 + 64);
        out.insert(out.end(), std::begin(kSignature), std::end(kSignature));
        AppendChunk("IHDR", HeaderChunkData(picture), out);
        const std::span<const std::uint8_t> stream(*image);
        for (std::size_t at = 0; at < stream.size(); at += kIdatBytes) {
            AppendChunk("IDAT", stream.subspan(at, std::min(kIdatBytes, stream.size() - at)), out);
        }
        AppendChunk("IEND", {}, out);
        return out;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace tavrel
