// Decode and encode of a 12-megapixel photo-like picture, format by format: through our
// codecs, through the bare library call doing the same work, and through OpenCV.

#include <benchmark/benchmark.h>

#include <opencv2/imgcodecs.hpp>

#include "bare_library_calls.h"
#include "bench_pictures.h"
#include "bmp_reader.h"
#include "j2k_reader.h"
#include "jpeg_codec.h"
#include "png_codec.h"
#include "tga_reader.h"
#include "tiff_reader.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel::bench {
namespace {

using FileMaker = const Bytes& (*)();

void Ours(benchmark::State& state, FileMaker file) {
    const Bytes& bytes = file();
    for (auto _ : state) {
        auto picture = DecodePicture(bytes);
        if (!picture) state.SkipWithError("no picture");
        benchmark::DoNotOptimize(picture);
    }
}

// The bare call writes into memory that is already faulted in: the library's time alone.
void Bare(benchmark::State& state, FileMaker file, void (*decode)(const Bytes&, Bytes&)) {
    const Bytes& bytes = file();
    Bytes out(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (auto _ : state) {
        decode(bytes, out);
        benchmark::DoNotOptimize(out.data());
    }
}

void OpenCv(benchmark::State& state, FileMaker file) {
    const Bytes& bytes = file();
    for (auto _ : state) {
        cv::Mat m = cv::imdecode(cv::_InputArray(bytes.data(), static_cast<int>(bytes.size())),
                                 cv::IMREAD_UNCHANGED);
        if (m.empty()) state.SkipWithError("OpenCV could not decode");
        benchmark::DoNotOptimize(m.data);
    }
}

void Encode(benchmark::State& state, PictureFormat format) {
    const Picture& picture = PhotoPicture(true);
    for (auto _ : state) benchmark::DoNotOptimize(EncodePicture(picture, format));
}

void BareEncode(benchmark::State& state, Bytes (*encode)(const Picture&)) {
    const Picture& picture = PhotoPicture(true);
    for (auto _ : state) benchmark::DoNotOptimize(encode(picture));
}

void OpenCvEncode(benchmark::State& state, const char* extension, std::vector<int> parameters) {
    const Picture& picture = PhotoPicture(true);
    cv::Mat m(picture.height(), picture.width(), CV_8UC4,
              const_cast<std::uint8_t*>(picture.bytes().data()));
    for (auto _ : state) {
        std::vector<std::uint8_t> out;
        cv::imencode(extension, m, out, parameters);
        benchmark::DoNotOptimize(out.data());
    }
}

// What every reader pays besides decoding: a fresh 12-megapixel picture, faulted in (one
// byte written per 4 KiB page, as a decoder's first pass over it would).
void AllocatePicture(benchmark::State& state) {
    for (auto _ : state) {
        auto picture = Picture::Create(kWidth, kHeight);
        auto bytes = picture->bytes();
        for (std::size_t i = 0; i < bytes.size(); i += 4096) bytes[i] = 1;
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(AllocatePicture)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

#define TAVREL_BENCH(name, ...) \
    BENCHMARK_CAPTURE(name, __VA_ARGS__)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)

TAVREL_BENCH(Ours, DecodeBmp, &BmpFile);
TAVREL_BENCH(OpenCv, DecodeBmp, &BmpFile);
TAVREL_BENCH(Ours, DecodePng, &PngFile);
TAVREL_BENCH(Bare, DecodePng, &PngFile, &BarePngDecode);
TAVREL_BENCH(OpenCv, DecodePng, &PngFile);
TAVREL_BENCH(Ours, DecodeJpeg, &JpegFile);
TAVREL_BENCH(Bare, DecodeJpeg, &JpegFile, &BareJpegDecode);
TAVREL_BENCH(OpenCv, DecodeJpeg, &JpegFile);
TAVREL_BENCH(Ours, DecodeJ2k, &J2kFile);
TAVREL_BENCH(Bare, DecodeJ2k, &J2kFile, &BareJ2kDecode);
TAVREL_BENCH(OpenCv, DecodeJ2k, &J2kFile);
TAVREL_BENCH(Ours, DecodeTiff, &TiffFile);
TAVREL_BENCH(Bare, DecodeTiff, &TiffFile, &BareTiffDecode);
TAVREL_BENCH(OpenCv, DecodeTiff, &TiffFile);
TAVREL_BENCH(Ours, DecodeTga, &TgaFile);

TAVREL_BENCH(Encode, Bmp, PictureFormat::Bmp);
TAVREL_BENCH(OpenCvEncode, Bmp, ".bmp", {});
TAVREL_BENCH(Encode, Png, PictureFormat::Png);
TAVREL_BENCH(BareEncode, Png, &BarePngEncode);
TAVREL_BENCH(OpenCvEncode, Png, ".png",
             {cv::IMWRITE_PNG_COMPRESSION, 9, cv::IMWRITE_PNG_STRATEGY,
              cv::IMWRITE_PNG_STRATEGY_DEFAULT});
TAVREL_BENCH(Encode, Jpeg, PictureFormat::Jpeg);
TAVREL_BENCH(BareEncode, Jpeg, &BareJpegEncode);
TAVREL_BENCH(OpenCvEncode, Jpeg, ".jpg",
             {cv::IMWRITE_JPEG_QUALITY, 90, cv::IMWRITE_JPEG_OPTIMIZE, 1});

}  // namespace
}  // namespace tavrel::bench

BENCHMARK_MAIN();
