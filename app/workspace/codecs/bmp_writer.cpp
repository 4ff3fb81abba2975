#include "bmp_writer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "byte_order.h"

namespace tavrel {
namespace {

constexpr std::uint32_t kPixelOffset = 54;
constexpr std::uint32_t kInfoHeaderSize = 40;
// Short rows are gathered into writes of about this size rather than written one by one.
constexpr std::size_t kGatherBytes = std::size_t{256} << 10;

std::array<std::uint8_t, kPixelOffset> headerOf(const PictureRows& rows, std::uint32_t imageSize) {
    std::array<std::uint8_t, kPixelOffset> h{};
    h[0] = 'B';
    h[1] = 'M';
    StoreLe32(&h[2], kPixelOffset + imageSize);
    StoreLe32(&h[10], kPixelOffset);
    StoreLe32(&h[14], kInfoHeaderSize);
    StoreLe32(&h[18], static_cast<std::uint32_t>(rows.width));
    StoreLe32(&h[22], static_cast<std::uint32_t>(rows.height));
    StoreLe16(&h[26], 1);
    StoreLe16(&h[28], 32);
    StoreLe32(&h[34], imageSize);
    // Compression, resolutions and colour counts stay 0.
    return h;
}

// The rows bottom to top: in one piece when they lie that way in memory (a tool's
// bottom-up buffer), else a row at a time, short rows gathered.
bool writeRowsBottomUp(const PictureRows& rows, ByteSink& sink) {
    const auto pitch = 4 * static_cast<std::size_t>(rows.width);
    const auto height = static_cast<std::size_t>(rows.height);
    if (rows.stride == -static_cast<std::ptrdiff_t>(pitch)) {
        return sink.Write({rows.row(rows.height - 1), pitch * height});
    }
    if (pitch >= kGatherBytes) {
        for (int y = rows.height - 1; y >= 0; --y) {
            if (!sink.Write({rows.row(y), pitch})) return false;
        }
        return true;
    }
    std::vector<std::uint8_t> gathered(std::min(kGatherBytes / pitch, height) * pitch);
    std::size_t used = 0;
    for (int y = rows.height - 1; y >= 0; --y) {
        std::copy_n(rows.row(y), pitch, gathered.data() + used);
        used += pitch;
        if (used == gathered.size() || y == 0) {
            if (!sink.Write({gathered.data(), used})) return false;
            used = 0;
        }
    }
    return true;
}

}  // namespace

bool WriteBmp(const PictureRows& rows, ByteSink& sink) {
    if (rows.empty() || !Picture::SizeAllowed(rows.width, rows.height)) return false;
    // At most Picture::kMaxByteSize, so the file size fits the 32-bit field.
    const auto imageSize = static_cast<std::uint32_t>(std::int64_t{4} * rows.width * rows.height);
    return sink.Write(headerOf(rows, imageSize)) && writeRowsBottomUp(rows, sink);
}

std::optional<std::vector<std::uint8_t>> EncodeBmp(const Picture& picture) {
    VectorSink sink;
    if (!WriteBmp(RowsOf(picture), sink)) return std::nullopt;
    return sink.Take();
}

}  // namespace tavrel
