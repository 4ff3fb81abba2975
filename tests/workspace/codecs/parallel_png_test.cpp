// The PNG writer deflates on several threads: its files must still be one valid zlib
// stream, decode with libpng to the same pixels, not depend on the thread count, and be
// hardly larger than a single stream, very compressible pictures included.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "byte_order.h"
#include "fixture_builders.h"
#include "parallel_deflate.h"
#include "png_codec.h"

namespace tavrel {
namespace {

using test::Bytes;

// The concatenated IDAT data of a PNG file, with every chunk's CRC checked on the way.
Bytes imageData(const Bytes& file) {
    Bytes data;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = LoadBe32(&file[at]);
        EXPECT_LE(at + 12 + length, file.size());
        const std::uint32_t crc = LoadBe32(&file[at + 8 + length]);
        EXPECT_EQ(crc32(0, &file[at + 4], length + 4), crc) << "chunk at " << at;
        if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) {
            data.insert(data.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
        }
        at += 12 + length;
    }
    return data;
}

// What libpng hands zlib for a picture written with filter None: per row a 0 and RGBA.
Bytes filteredRows(const Picture& picture) {
    Bytes rows;
    for (int y = 0; y < picture.height(); ++y) {
        rows.push_back(0);
        const std::uint8_t* p = picture.row(y);
        for (int x = 0; x < picture.width(); ++x, p += 4)
            rows.insert(rows.end(), {p[2], p[1], p[0], p[3]});
    }
    return rows;
}

// Inflates a whole zlib stream on its own; zlib checks the Adler-32 at its end.
std::optional<Bytes> inflate(const Bytes& stream, std::size_t expectedSize) {
    Bytes out(expectedSize + 1);
    uLongf size = out.size();
    if (uncompress(out.data(), &size, stream.data(), stream.size()) != Z_OK) return std::nullopt;
    out.resize(size);
    return out;
}

// libpng's own simplified reader, independent of Tavrel's reader.
std::optional<Bytes> libpngBgra(const Bytes& file, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0)
        return std::nullopt;
    if (static_cast<int>(image.width) != width || static_cast<int>(image.height) != height) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_BGRA;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return std::nullopt;
    return pixels;
}

// Photo-like pictures far smaller than one 1 MiB chunk; 512 wide (2,049 bytes a row) just
// under and just over a chunk; a single row crossing a chunk edge; a thin tall one of two
// chunks; and one of several chunks.
struct Size {
    int width;
    int height;
};
constexpr Size kSizes[] = {{1, 1},     {3, 2},     {1, 300},    {300, 1},    {37, 21},
                           {512, 511}, {512, 512}, {262144, 1}, {1, 300000}, {1000, 700}};

TEST(ParallelPng, DecodesWithLibpngToTheSamePixelsAtEverySize) {
    for (const Size size : kSizes) {
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) +
                         (alpha ? " with alpha" : ""));
            const Picture picture = test::PhotoLike(size.width, size.height, alpha);
            const Bytes file = *EncodePng(picture);
            const std::optional<Bytes> pixels = libpngBgra(file, size.width, size.height);
            ASSERT_TRUE(pixels);
            EXPECT_TRUE(std::ranges::equal(*pixels, picture.bytes()));
            const Bytes rows = filteredRows(picture);
            const std::optional<Bytes> inflated = inflate(imageData(file), rows.size());
            ASSERT_TRUE(inflated) << "the IDAT data is one valid zlib stream";
            EXPECT_EQ(*inflated, rows);
        }
    }
}

// Two flat halves, one of them half transparent: megabytes that deflate to a few
// kilobytes, so that chunk boundaries, each a few dozen bytes, would weigh percents.
Picture twoFlatHalves(int width, int height) {
    return test::MakePicture(width, height, [width](int x, int) {
        return x < width / 2 ? test::Bgra{40, 120, 200, 255} : test::Bgra{140, 220, 20, 128};
    });
}

TEST(ParallelPng, SameFileOnAnyNumberOfThreads) {
    // Three chunks, and a picture deflated a second time in fewer chunks.
    for (const Picture& picture : {test::PhotoLike(1000, 700, true), twoFlatHalves(1500, 1000)}) {
        const Bytes one = *EncodePng(picture, 1);
        for (int threads : {2, 3, 8}) EXPECT_EQ(*EncodePng(picture, threads), one) << threads;
    }
}

TEST(ParallelPng, WithinHalfAPercentOfOneStream) {
    for (const Picture& picture : {test::PhotoLike(1000, 700, false), twoFlatHalves(1500, 1000)}) {
        SCOPED_TRACE(std::to_string(picture.width()) + " x " + std::to_string(picture.height()));
        const Bytes rows = filteredRows(picture);
        Bytes single(compressBound(rows.size()));
        uLongf singleSize = single.size();
        ASSERT_EQ(compress2(single.data(), &singleSize, rows.data(), rows.size(), 9), Z_OK);
        const Bytes stream = imageData(*EncodePng(picture));
        EXPECT_LE(static_cast<double>(stream.size()), 1.005 * static_cast<double>(singleSize));
        EXPECT_EQ(inflate(stream, rows.size()), rows);
    }
}

// Runs and repeats a few kilobytes back, so matches cross the chunk edges.
Bytes repetitiveData() {
    std::mt19937 random(5);
    Bytes data(200000);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = i > 5000 && random() % 4 != 0 ? data[i - 1 - random() % 4000]
                                                : static_cast<std::uint8_t>(random() % 7);
    }
    return data;
}

// The chunking itself, with chunks small enough that the edges fall everywhere: on the
// first and last byte, inside the dictionary's reach, and with a lone short last chunk.
TEST(ParallelDeflate, InflatesToTheInputForEveryCutAndSize) {
    const Bytes data = repetitiveData();
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{999}, std::size_t{1000},
                             std::size_t{1001}, std::size_t{65537}, data.size()}) {
        for (std::size_t chunk : {std::size_t{1}, std::size_t{1000}, std::size_t{40000}}) {
            if (chunk == 1 && size > 1001) continue;
            SCOPED_TRACE("size " + std::to_string(size) + ", chunk " + std::to_string(chunk));
            ParallelDeflateSettings settings;
            settings.chunkBytes = chunk;
            settings.minCompressedBytesPerChunk = 0;  // keep every cut, however small
            settings.threads = 3;
            auto stream = DeflateInParallel(
                size,
                [&data](std::size_t offset, std::span<std::uint8_t> out) {
                    std::memcpy(out.data(), data.data() + offset, out.size());
                },
                settings);
            ASSERT_TRUE(stream);
            const std::optional<Bytes> back = inflate(*stream, size);
            ASSERT_TRUE(back);
            EXPECT_TRUE(std::ranges::equal(*back, std::span(data).first(size)));
        }
    }
}

// The stream goes out piece by piece, in order, as its chunks are done; an output that
// refuses a piece stops the compression there, whichever piece it is and however many
// chunks wait on other threads.
TEST(ParallelDeflate, HandsTheStreamOutInOrderAndStopsWhenRefused) {
    const Bytes data = repetitiveData();
    const DeflateSource source = [&data](std::size_t offset, std::span<std::uint8_t> out) {
        std::memcpy(out.data(), data.data() + offset, out.size());
    };
    ParallelDeflateSettings settings;
    settings.chunkBytes = 1000;
    settings.minCompressedBytesPerChunk = 0;
    settings.threads = 3;
    const std::optional<Bytes> whole = DeflateInParallel(data.size(), source, settings);
    ASSERT_TRUE(whole);

    Bytes joined;
    std::size_t pieces = 0;
    ASSERT_TRUE(DeflateInParallel(
        data.size(), source,
        [&](std::span<const std::uint8_t> piece) {
            joined.insert(joined.end(), piece.begin(), piece.end());
            ++pieces;
            return true;
        },
        settings));
    EXPECT_EQ(joined, *whole);
    EXPECT_GT(pieces, data.size() / settings.chunkBytes) << "a piece a chunk at least";

    for (const std::size_t refused :
         {std::size_t{0}, std::size_t{1}, std::size_t{77}, pieces - 1}) {
        std::size_t offered = 0;
        EXPECT_FALSE(DeflateInParallel(
            data.size(), source,
            [&](std::span<const std::uint8_t>) { return offered++ != refused; }, settings));
        EXPECT_EQ(offered, refused + 1) << "nothing offered after the refusal";
    }
}

}  // namespace
}  // namespace tavrel
