#include "bomb_files.h"

#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "fixture_builders.h"
#include "workspace/codecs/byte_order.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel::test {
namespace {

std::size_t findMarker(const Bytes& bytes, std::initializer_list<std::uint8_t> marker) {
    auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    if (at == bytes.end()) throw std::runtime_error("marker missing from the seed file");
    return static_cast<std::size_t>(at - bytes.begin());
}

constexpr int kSeed = static_cast<int>(kBombSeedSide);

Picture seedPicture() {
    return PhotoLike(kSeed, kSeed, false);
}

// IHDR is the first chunk: its width and height, then its CRC over type and data.
Bytes pngBomb(std::uint32_t side) {
    Bytes png = *EncodePicture(seedPicture(), PictureFormat::Png);
    StoreBe32(png.data() + 16, side);
    StoreBe32(png.data() + 20, side);
    const auto crc = crc32(0, png.data() + 12, 17);
    StoreBe32(png.data() + 29, static_cast<std::uint32_t>(crc));
    return png;
}

// The start-of-frame segment: FF C0, length, precision, height, width.
Bytes jpegBomb(std::uint16_t side) {
    Bytes jpeg = *EncodePicture(seedPicture(), PictureFormat::Jpeg);
    std::size_t sof = findMarker(jpeg, {0xFF, 0xC0});
    StoreBe16(jpeg.data() + sof + 5, side);
    StoreBe16(jpeg.data() + sof + 7, side);
    return jpeg;
}

// The size segment right after the start of the codestream: FF 51, length, capabilities,
// width, height, origin x and y, tile width and height. One tile covers the picture.
Bytes j2kBomb(std::uint32_t side) {
    J2kFixtureFields fields{kSeed, kSeed, 8, false, {}};
    for (int c = 0; c < 3; ++c) {
        std::vector<int> plane;
        for (int i = 0; i < kSeed * kSeed; ++i) plane.push_back((i * (c + 5)) % 256);
        fields.components.push_back(plane);
    }
    Bytes j2k = J2kBytes(fields);
    std::size_t siz = findMarker(j2k, {0xFF, 0x51});
    StoreBe32(j2k.data() + siz + 6, side);
    StoreBe32(j2k.data() + siz + 10, side);
    StoreBe32(j2k.data() + siz + 22, side);
    StoreBe32(j2k.data() + siz + 26, side);
    return j2k;
}

// A one-strip Deflate TIFF (libtiff writes it little-endian) whose width (256), length
// (257) and rows-per-strip (278) entries then get the new size, whatever their field type.
Bytes oneStripTiff() {
    char path[] = "/tmp/tavrel-bomb-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) throw std::runtime_error("no temporary file");
    close(fd);
    TIFF* tiff = TIFFOpen(path, "w");
    if (tiff == nullptr) throw std::runtime_error("libtiff cannot write");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kSeed);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kSeed);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kSeed);
    std::vector<std::uint8_t> row(3 * kSeed, 0x80);
    for (int y = 0; y < kSeed; ++y)
        TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0);
    TIFFClose(tiff);
    std::ifstream in(path, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(path);
    return bytes;
}

Bytes tiffBomb(std::uint32_t side) {
    Bytes tiff = oneStripTiff();
    std::size_t ifd = LoadLe32(&tiff[4]);
    const unsigned entries = LoadLe16(&tiff[ifd]);
    for (unsigned i = 0; i < entries; ++i) {
        std::size_t entry = ifd + 2 + 12 * i;
        unsigned tag = LoadLe16(&tiff[entry]);
        if (tag != 256 && tag != 257 && tag != 278) continue;
        unsigned type = LoadLe16(&tiff[entry + 2]);
        std::uint8_t* value = tiff.data() + entry + 8;
        if (type == 3) {  // SHORT
            StoreLe16(value, static_cast<std::uint16_t>(side));
        } else {  // LONG
            StoreLe32(value, side);
        }
    }
    return tiff;
}

// RLE8: a few runs and the end-of-bitmap escape; everything else would stay black.
Bytes bmpBomb(std::int32_t side) {
    BmpFixtureFields fields;
    fields.width = side;
    fields.height = side;
    fields.bits = 8;
    fields.compression = 1;
    fields.colorsUsed = 16;
    for (int i = 0; i < 16; ++i)
        fields.palette.insert(fields.palette.end(), {std::uint8_t(16 * i), 0, 0, 0});
    fields.pixels = {255, 7, 255, 9, 0, 0, 0, 1};
    return BmpBytes(fields);
}

// Run-length true colour: two runs of 128 pixels, then nothing.
Bytes tgaBomb(std::uint16_t side) {
    TgaFixtureFields fields;
    fields.imageType = 10;
    fields.width = side;
    fields.height = side;
    fields.bits = 24;
    fields.descriptor = 0x20;
    fields.pixels = {0xFF, 10, 20, 30, 0xFF, 10, 20, 30};
    return TgaBytes(fields);
}

}  // namespace

std::vector<BombFile> MakeBombFiles(std::uint32_t side) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    return {
        {"png-" + size + ".png", pngBomb(side)},
        {"jpeg-" + size + ".jpg", jpegBomb(static_cast<std::uint16_t>(side))},
        {"j2k-" + size + ".j2k", j2kBomb(side)},
        {"tiff-" + size + ".tif", tiffBomb(side)},
        {"bmp-rle8-" + size + ".bmp", bmpBomb(static_cast<std::int32_t>(side))},
        {"tga-rle-" + size + ".tga", tgaBomb(static_cast<std::uint16_t>(side))},
    };
}

}  // namespace tavrel::test
