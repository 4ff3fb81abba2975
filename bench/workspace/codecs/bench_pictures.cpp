/*
 * Computes the benchmark pictures from a formula and turns them into files, with Tavrel's encoder
 * for BMP, PNG and JPEG and the test fixture builders for the rest. Pictures and files are
 * function-local statics, so the first call pays for making them, and a benchmark should fetch
 * them before its timed loop.
 */
#include "bench_pictures.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "fixture_builders.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel::bench {
namespace {

Picture MakePhoto(int width, int height, bool withAlpha) {
    Picture p = *Picture::Create(width, height);
    // The fixed seed gives the same noise, and so the same picture, on every run.
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = p.row(y);
        double v = static_cast<double>(y) / height;
        for (int x = 0; x < width; ++x) {
            double u = static_cast<double>(x) / width;
            // Ranges from -4 to 4, one draw shared by the three colour channels.
            int noise = static_cast<int>(random() % 9) - 4;
            double wave = 40 * std::sin(u * 23 + v * 7) * std::cos(v * 17);
            auto clamp = [](double c) {
                return static_cast<std::uint8_t>(std::clamp(c, 0.0, 255.0));
            };
            // Channels are stored blue, green, red, alpha. At the top-left pixel the wave is 0, so
            // blue is 200 plus noise, 196 to 204. Lower down the sum can fall below 0, hence the
            // clamp before narrowing.
            row[4 * x] = clamp(200 * (1 - v) + wave + noise);
            row[4 * x + 1] = clamp(90 + 120 * u * v + wave / 2 + noise);
            row[4 * x + 2] = clamp(60 + 180 * u - wave + noise);
            // Alpha varies by column only, from 255 at the left edge to about 0 near column 1396
            // of 4000.
            row[4 * x + 3] = withAlpha ? clamp(255 * (0.5 + 0.5 * std::cos(9 * u))) : 255;
        }
    }
    return p;
}

Bytes MakeJ2k() {
    return test::J2kBytes(test::J2kFieldsOf(PhotoPicture(false), 3));
}

Bytes MakeTiff() {
    return test::TiffBytes({kWidth, kHeight, 3, 1 /* uncompressed */, false,
                            test::Interleaved(PhotoPicture(false), {2, 1, 0})});
}

// TGA stores blue first, so the channels keep the picture's order, unlike the TIFF above.
Bytes MakeTga() {
    test::TgaFixtureFields fields;
    fields.imageType = 10;  // true colour, run-length encoded
    fields.width = kWidth;
    fields.height = kHeight;
    fields.bits = 24;
    fields.descriptor = 0x20;  // top-left origin
    fields.pixels = test::TgaRle(test::Interleaved(PhotoPicture(false), {0, 1, 2}), 3);
    return test::TgaBytes(fields);
}

}  // namespace

Bytes CameraJpeg(const Picture& picture) {
    return test::JpegBytes(
        {picture.width(), picture.height(), 3, false, 92, test::Interleaved(picture, {2, 1, 0})});
}

// The first call builds both pictures, whichever is asked for, at 48 million bytes of pixels each.
const Picture& PhotoPicture(bool withAlpha) {
    static const Picture opaque = MakePhoto(kWidth, kHeight, false);
    static const Picture alpha = MakePhoto(kWidth, kHeight, true);
    return withAlpha ? alpha : opaque;
}

const Picture& LargePhotoPicture() {
    static const Picture photo = MakePhoto(kLargeWidth, kLargeHeight, false);
    return photo;
}

const Bytes& BmpFile() {
    static const Bytes file = *EncodePicture(PhotoPicture(true), PictureFormat::Bmp);
    return file;
}
const Bytes& PngFile() {
    static const Bytes file = *EncodePicture(PhotoPicture(true), PictureFormat::Png);
    return file;
}
const Bytes& JpegFile() {
    static const Bytes file = *EncodePicture(PhotoPicture(false), PictureFormat::Jpeg);
    return file;
}
const Bytes& J2kFile() {
    static const Bytes file = MakeJ2k();
    return file;
}
const Bytes& TiffFile() {
    static const Bytes file = MakeTiff();
    return file;
}
const Bytes& TgaFile() {
    static const Bytes file = MakeTga();
    return file;
}

}  // namespace tavrel::bench
