// The PNG writer: the file's chunks written here, its image data deflated on every core.
#include <zlib.h>

#include <algorithm>
#include <array>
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

// The filtered image data of `rows` as libpng would hand it to zlib: per row the filter
// type byte 0 (None) and the pixels in red, green, blue, alpha order.
class FilteredRows {
public:
    explicit FilteredRows(const PictureRows& rows)
        : rows_(rows), rowBytes_(1 + 4 * static_cast<std::size_t>(rows.width)) {}

    [[nodiscard]] std::size_t size() const {
        return rowBytes_ * static_cast<std::size_t>(rows_.height);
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
            SwapRedBlue(rows_.row(static_cast<int>(y)), column - 1, out.subspan(done, count));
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

    PictureRows rows_;
    std::size_t rowBytes_;
};

// A chunk: its length, type, data and CRC.
bool writeChunk(const char (&type)[5], std::span<const std::uint8_t> data, ByteSink& sink) {
    std::uint8_t head[8];
    StoreBe32(head, static_cast<std::uint32_t>(data.size()));
    std::copy_n(type, 4, head + 4);
    uLong crc = crc32(0, head + 4, 4);
    // Never with a null pointer: zlib then answers its initial value instead.
    if (!data.empty()) crc = crc32_z(crc, data.data(), data.size());
    std::uint8_t tail[4];
    StoreBe32(tail, static_cast<std::uint32_t>(crc));
    return sink.Write(head) && sink.Write(data) && sink.Write(tail);
}

std::array<std::uint8_t, 13> headerChunkData(const PictureRows& rows) {
    std::array<std::uint8_t, 13> data{};
    StoreBe32(data.data(), static_cast<std::uint32_t>(rows.width));
    StoreBe32(data.data() + 4, static_cast<std::uint32_t>(rows.height));
    // 8 bits per sample, colour type 6 (RGBA), deflate, adaptive filtering, no interlace.
    data[8] = 8;
    data[9] = 6;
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
bool writeMetadataChunks(const PictureMetadata& metadata, ByteSink& sink) {
    if (!metadata.icc.empty()) {
        std::optional<std::vector<std::uint8_t>> profile = profileChunkData(metadata.icc);
        if (!profile || !writeChunk("iCCP", *profile, sink)) return false;
    }
    return metadata.exif.empty() || writeChunk("eXIf", metadata.exif, sink);
}

// Cuts the compressed image data, as it comes, into IDAT chunks of kIdatBytes, the last
// one shorter.
class IdatChunks {
public:
    explicit IdatChunks(ByteSink& sink) : sink_(sink) { pending_.reserve(kIdatBytes); }

    bool Add(std::span<const std::uint8_t> piece) {
        while (!piece.empty()) {
            if (pending_.empty() && piece.size() >= kIdatBytes) {
                if (!writeChunk("IDAT", piece.first(kIdatBytes), sink_)) return false;
                piece = piece.subspan(kIdatBytes);
                continue;
            }
            const std::size_t taken = std::min(kIdatBytes - pending_.size(), piece.size());
            pending_.insert(pending_.end(), piece.begin(), piece.begin() + taken);
            piece = piece.subspan(taken);
            if (pending_.size() == kIdatBytes && !writePending()) return false;
        }
        return true;
    }

    bool Finish() { return pending_.empty() || writePending(); }

private:
    bool writePending() {
        const bool written = writeChunk("IDAT", pending_, sink_);
        pending_.clear();
        return written;
    }

    ByteSink& sink_;
    std::vector<std::uint8_t> pending_;  // never more than kIdatBytes: no reallocation
};

}  // namespace

bool WritePng(const PictureRows& rows, ByteSink& sink, int threads,
              const PictureMetadata& metadata) {
    if (rows.empty()) return false;
    try {
        if (!sink.Write(kSignature) || !writeChunk("IHDR", headerChunkData(rows), sink) ||
            !writeMetadataChunks(metadata, sink)) {
            return false;
        }
        const FilteredRows filtered(rows);
        IdatChunks idat(sink);
        ParallelDeflateSettings settings;
        settings.threads = threads;
        const bool deflated = DeflateInParallel(
            filtered.size(),
            [&filtered](std::size_t offset, std::span<std::uint8_t> out) {
                filtered.Read(offset, out);
            },
            [&idat](std::span<const std::uint8_t> piece) { return idat.Add(piece); }, settings);
        return deflated && idat.Finish() && writeChunk("IEND", {}, sink);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::optional<std::vector<std::uint8_t>> EncodePng(const Picture& picture, int threads,
                                                   const PictureMetadata& metadata) {
    VectorSink sink;
    if (!WritePng(RowsOf(picture), sink, threads, metadata)) return std::nullopt;
    return sink.Take();
}

}  // namespace tavrel
