// The BMP writer round trip: whatever picture we hold, writing it as BMP and reading the
// file back gives the same pixels, alpha included. The one sanctioned change: a picture
// whose alpha bytes are all 0 reads back opaque, since such a bitmap was written without
// alpha in mind.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fuzz_target.h"
#include "picture_checks.h"
#include "workspace/codecs/bmp_reader.h"
#include "workspace/codecs/bmp_writer.h"
#include "workspace/codecs/picture_codecs.h"

namespace {

using tavrel::Picture;

// Beyond this the round trip only costs time: the writer's loop is the same for every row.
constexpr std::int32_t kMaxRoundTripBytes = 16 << 20;

// Bytes that are no picture file still make one: the first byte chooses the width, the
// rest are the B, G, R, A bytes, row after row.
std::optional<Picture> PictureFromRawBytes(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return std::nullopt;
    const int width = 1 + data[0] % 64;
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
    const auto height = static_cast<int>((size - 1) / rowBytes);
    if (height == 0) return std::nullopt;
    auto picture = Picture::Create(width, height);
    if (!picture) return std::nullopt;
    std::memcpy(picture->bytes().data(), data + 1, rowBytes * static_cast<std::size_t>(height));
    return picture;
}

bool AllAlphaZero(const Picture& picture) {
    auto bytes = picture.bytes();
    for (std::size_t i = 3; i < bytes.size(); i += 4) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

// What reading the written file must give back.
Picture Expected(const Picture& written) {
    Picture expected = written;
    if (AllAlphaZero(written)) {
        auto bytes = expected.bytes();
        for (std::size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 255;
    }
    return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<Picture> picture = tavrel::DecodePicture({data, size});
    if (!picture) picture = PictureFromRawBytes(data, size);
    if (!picture || picture->byteSize() > kMaxRoundTripBytes) return 0;

    auto file = tavrel::EncodeBmp(*picture);
    if (!file) std::abort();  // every non-empty picture within the limit can be written
    if (file->size() != 54 + static_cast<std::size_t>(picture->byteSize())) std::abort();
    auto back = tavrel::DecodeBmp(*file);
    tavrel::fuzz::CheckDecoded(back);
    if (!back || back->width() != picture->width() || back->height() != picture->height()) {
        std::abort();
    }
    Picture expected = Expected(*picture);
    if (!std::ranges::equal(back->bytes(), expected.bytes())) std::abort();
    return 0;
}
