// Decode and encode of a 12-megapixel photo-like picture, format by format: through our
// codecs, through the bare library call doing the same work, and through OpenCV. And the
// save of a 24-megapixel photo to a file, from a picture and from a tool's bottom-up buffer:
// wall and CPU time (every thread of the process), and the save's peak memory on top of the
// picture ("extra_MB": the process's high-water mark reset just before the save).

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <string>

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

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when it cannot be read.
double statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
    }
    return 0;
}

// Sets the high-water mark of the resident memory back to what is resident now.
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The picture's rows as a tool leaves them: bottom-up, 4 × width bytes a row.
const Bytes& BottomUpPhoto() {
    static const Bytes buffer = [] {
        const Picture& photo = LargePhotoPicture();
        Bytes bottomUp(static_cast<std::size_t>(photo.byteSize()));
        const auto pitch = static_cast<std::size_t>(photo.pitch());
        for (int y = 0; y < photo.height(); ++y) {
            std::memcpy(bottomUp.data() + (photo.height() - 1 - y) * pitch, photo.row(y), pitch);
        }
        return bottomUp;
    }();
    return buffer;
}

void Save(benchmark::State& state, PictureFormat format, bool fromBottomUp) {
    const Picture& photo = LargePhotoPicture();
    const PictureRows rows =
        fromBottomUp ? RowsOfBottomUp(BottomUpPhoto().data(), photo.width(), photo.height())
                     : RowsOf(photo);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("tavrel-save-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path target = folder / "photo";
    double extraKilobytes = 0;
    for (auto _ : state) {
        ::malloc_trim(0);  // memory freed earlier would be found again without counting
        const double before = statusKilobytes("VmRSS");
        resetPeakMemory();
        const SaveResult saved =
            fromBottomUp ? SavePicture(rows, format, target) : SavePicture(photo, format, target);
        extraKilobytes = std::max(extraKilobytes, statusKilobytes("VmHWM") - before);
        if (!saved) state.SkipWithError(SaveFailureText(saved).c_str());
    }
    state.counters["extra_MB"] = extraKilobytes / 1024;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(target)) / 1e6;
    std::filesystem::remove_all(folder);
}

#define TAVREL_SAVE_BENCH(name, ...)           \
    BENCHMARK_CAPTURE(Save, name, __VA_ARGS__) \
        ->Unit(benchmark::kMillisecond)        \
        ->UseRealTime()                        \
        ->MeasureProcessCPUTime()              \
        ->Iterations(1)                        \
        ->Repetitions(2)

TAVREL_SAVE_BENCH(Bmp24MP, PictureFormat::Bmp, false);
TAVREL_SAVE_BENCH(Bmp24MPBottomUp, PictureFormat::Bmp, true);
TAVREL_SAVE_BENCH(Png24MP, PictureFormat::Png, false);
TAVREL_SAVE_BENCH(Png24MPBottomUp, PictureFormat::Png, true);
TAVREL_SAVE_BENCH(Jpeg24MP, PictureFormat::Jpeg, false);
TAVREL_SAVE_BENCH(Jpeg24MPBottomUp, PictureFormat::Jpeg, true);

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
