// Opening a 24-megapixel camera-like JPEG (6000 × 4000, 4:2:0, quality 92), step by step
// as the window does it once the open requester has closed: reading and decoding the file,
// taking it into the document (original, working copy and the two tool buffers), the
// thumbnail, and the first view of the preview (1684 × 1024 canvas at the first zoom).
// WholeOpen is all of it in a row, on fresh memory each time, as a user meets it.
// OpenCV's imread of the same file stands beside the decode.
//
// CPU time counts every thread of the process. On a shared machine run it with
// --benchmark_repetitions=5 and read the _min rows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>

#include "bench_pictures.h"
#include "workspace/codecs/picture_codecs.h"
#include "workspace/document/first_zoom.h"
#include "workspace/document/image_document.h"
#include "workspace/document/thumbnail.h"
#include "workspace/preview/preview_renderer.h"

namespace tavrel::bench {
namespace {

constexpr int kPw = 1688;
constexpr int kPh = 1028;

const std::string& JpegPath() {
    static const std::string path = [] {
        std::string name =
            (std::filesystem::temp_directory_path() / "tavrel-open-bench.jpg").string();
        Bytes file = CameraJpeg(LargePhotoPicture());
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        return name;
    }();
    return path;
}

struct Canvas {
    std::vector<std::uint8_t> bytes =
        std::vector<std::uint8_t>(std::size_t{kPw - 4} * (kPh - 4) * 4, 0xFF);
    Surface surface() { return {bytes.data(), kPw - 4, kPh - 4, 4 * (kPw - 4)}; }
};

void DrawFirstView(const Picture& working, Canvas& canvas) {
    PreviewRenderer renderer;
    renderer.Redraw(canvas.surface(), PreviewScene{.previewWidth = kPw,
                                                   .previewHeight = kPh,
                                                   .picture = &working,
                                                   .pictureVersion = 1,
                                                   .zoomPercent = FirstZoomPercent(
                                                       working.width(), working.height(), kPh)});
}

void ReadAndDecode(benchmark::State& state) {
    const std::string& path = JpegPath();
    for (auto _ : state) {
        LoadResult loaded = LoadPictureFile(path);
        if (!loaded.picture) state.SkipWithError("no picture");
        benchmark::DoNotOptimize(loaded);
    }
}

void OpenCvImread(benchmark::State& state) {
    const std::string& path = JpegPath();
    for (auto _ : state) {
        cv::Mat m = cv::imread(path, cv::IMREAD_COLOR);
        benchmark::DoNotOptimize(m.data);
    }
}

void TakeIntoDocument(benchmark::State& state) {
    const Picture decoded = *LoadPictureFile(JpegPath()).picture;
    for (auto _ : state) {
        state.PauseTiming();
        Picture picture = decoded;
        auto document = std::make_unique<ImageDocument>();
        state.ResumeTiming();
        if (document->OpenPicture(std::move(picture), "photo.jpg") != OpenOutcome::Opened) {
            state.SkipWithError("not opened");
        }
        benchmark::DoNotOptimize(document->targetBuffer().data());
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}

void Thumbnail(benchmark::State& state) {
    const Picture decoded = *LoadPictureFile(JpegPath()).picture;
    for (auto _ : state) benchmark::DoNotOptimize(MakeThumbnail(decoded));
}

void FirstView(benchmark::State& state) {
    const Picture decoded = *LoadPictureFile(JpegPath()).picture;
    Canvas canvas;
    for (auto _ : state) {
        DrawFirstView(decoded, canvas);
        benchmark::DoNotOptimize(canvas.bytes.data());
    }
}

void WholeOpen(benchmark::State& state) {
    const std::string& path = JpegPath();
    Canvas canvas;
    for (auto _ : state) {
        auto document = std::make_unique<ImageDocument>();
        if (document->Open(path) != OpenOutcome::Opened) state.SkipWithError("not opened");
        Picture thumbnail = MakeThumbnail(document->originalImage());
        DrawFirstView(document->workingImage(), canvas);
        benchmark::DoNotOptimize(thumbnail);
        benchmark::DoNotOptimize(canvas.bytes.data());
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}

#define TAVREL_OPEN_BENCH(name)         \
    BENCHMARK(name)                     \
        ->Unit(benchmark::kMillisecond) \
        ->UseRealTime()                 \
        ->MeasureProcessCPUTime()       \
        ->MinTime(2.0)

TAVREL_OPEN_BENCH(ReadAndDecode);
TAVREL_OPEN_BENCH(OpenCvImread);
TAVREL_OPEN_BENCH(TakeIntoDocument);
TAVREL_OPEN_BENCH(Thumbnail);
TAVREL_OPEN_BENCH(FirstView);
TAVREL_OPEN_BENCH(WholeOpen);

}  // namespace
}  // namespace tavrel::bench

BENCHMARK_MAIN();
