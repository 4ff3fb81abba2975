// The PNG writer: the file's chunks written here, its image data deflated on every core.
#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <new>

#include "byte_order.h"
#include "parallel_deflate.h"
#include "png_codec.h"

namespace tavrel {
namespace {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The compressed stream is cut into IDAT chunks of this size, a common choice of writers.
constexpr std::size_t kIdatBytes = std::size_t{1} << 20;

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

void appendChunk(const char (&type)[5], std::span<const std::uint8_t> data,
                 std::vector<std::uint8_t>& out) {
    AppendBe32(out, static_cast<std::uint32_t>(data.size()));
    const auto* typeBytes = reinterpret_cast<const std::uint8_t*>(type);
    out.insert(out.end(), typeBytes, typeBytes + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, typeBytes, 4);
    // Never with a null pointer: zlib then answers its initial value instead.
    if (!data.empty()) crc = crc32_z(crc, data.data(), data.size());
    AppendBe32(out, static_cast<std::uint32_t>(crc));
}

std::vector<std::uint8_t> headerChunkData(const Picture& picture) {
    std::vector<std::uint8_t> data;
    AppendBe32(data, static_cast<std::uint32_t>(picture.width()));
    AppendBe32(data, static_cast<std::uint32_t>(picture.height()));
    // 8 bits per sample, colour type 6 (RGBA), deflate, adaptive filtering, no interlace.
    data.insert(data.end(), {8, 6, 0, 0, 0});
    return data;
}

// The iCCP payload: a profile name, its terminating zero, compression method 0 (zlib),
// then the deflated profile. Nothing when zlib fails.
std::optional<std::vector<std::uint8_t>> profileChunkData(std::span<const std::uint8_t> icc) {
    constexpr char kName[] = "ICC profile";
    std::vector<std::uint8_t> data(std::begin(kName), std::end(kName));  // with its zero
    data.push_back(0);
    const std::size_t start = data.size();
    uLongf size = compressBound(static_cast<uLong>(icc.size()));
    data.resize(start + size);
    if (compress2(data.data() + start, &size, icc.data(), static_cast<uLong>(icc.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return std::nullopt;
    }
    data.resize(start + size);
    return data;
}

// iCCP and eXIf, both of which must come before the image data.
bool appendMetadataChunks(const PictureMetadata& metadata, std::vector<std::uint8_t>& out) {
    if (!metadata.icc.empty()) {
        std::optional<std::vector<std::uint8_t>> profile = profileChunkData(metadata.icc);
        if (!profile) return false;
        appendChunk("iCCP", *profile, out);
    }
    if (!metadata.exif.empty()) appendChunk("eXIf", metadata.exif, out);
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodePng(const Picture& picture, int threads,
                                                   const PictureMetadata& metadata) {
    if (picture.empty()) return std::nullopt;
    const FilteredRows rows(picture);
    ParallelDeflateSettings settings;
    settings.threads = threads;
    std::optional<std::vector<std::uint8_t>> image = DeflateInParallel(
        rows.size(),
        [&rows](std::size_t offset, std::span<std::uint8_t> out) { rows.Read(offset, out); },
        settings);
    if (!image) return std::nullopt;
    try {
        std::vector<std::uint8_t> out;
        out.reserve(image->size() + image->size() / kIdatBytes * 12 + 64);
        out.insert(out.end(), std::begin(kSignature), std::end(kSignature));
        appendChunk("IHDR", headerChunkData(picture), out);
        if (!appendMetadataChunks(metadata, out)) return std::nullopt;
        const std::span<const std::uint8_t> stream(*image);
        for (std::size_t at = 0; at < stream.size(); at += kIdatBytes) {
            appendChunk("IDAT", stream.subspan(at, std::min(kIdatBytes, stream.size() - at)), out);
        }
        appendChunk("IEND", {}, out);
        return out;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace tavrel
