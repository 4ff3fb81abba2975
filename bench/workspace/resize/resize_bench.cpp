// The smooth resize on a 24-megapixel picture: to a thumbnail, and one canvas-sized window
// of a 300 % zoom. OpenCV's bicubic resize runs beside it as the peer (a different filter,
// single-threaded, on the same bytes).
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <random>

#include "workspace/resize/smooth_resize.h"

namespace tavrel {
namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kCanvasWidth = 1684;
constexpr int kCanvasHeight = 1024;

// A photograph-like picture: smooth gradients with noise, opaque.
const Picture& BigPicture() {
    static const Picture picture = [] {
        Picture p = *Picture::Create(kWidth, kHeight);
        std::mt19937 random(1);
        for (int y = 0; y < kHeight; ++y) {
            std::uint8_t* row = p.row(y);
            for (int x = 0; x < kWidth; ++x) {
                row[4 * x] = static_cast<std::uint8_t>(x / 24 + random() % 16);
                row[4 * x + 1] = static_cast<std::uint8_t>(y / 16 + random() % 16);
                row[4 * x + 2] = static_cast<std::uint8_t>((x + y) / 40);
                row[4 * x + 3] = 255;
            }
        }
        return p;
    }();
    return picture;
}

cv::Mat MatOf(const Picture& picture) {
    return cv::Mat(picture.height(), picture.width(), CV_8UC4,
                   const_cast<std::uint8_t*>(picture.row(0)));
}

void BM_SmoothResize_24Mpx_ToThumbnail(benchmark::State& state) {
    const Picture& source = BigPicture();
    for (auto _ : state) benchmark::DoNotOptimize(SmoothResize(source, 128, 85));
}
BENCHMARK(BM_SmoothResize_24Mpx_ToThumbnail)->Unit(benchmark::kMillisecond);

void BM_OpenCV_Area_24Mpx_ToThumbnail(benchmark::State& state) {
    const cv::Mat source = MatOf(BigPicture());
    cv::Mat result;
    for (auto _ : state) cv::resize(source, result, cv::Size(128, 85), 0, 0, cv::INTER_AREA);
}
BENCHMARK(BM_OpenCV_Area_24Mpx_ToThumbnail)->Unit(benchmark::kMillisecond);

// The centred canvas-sized window of the picture zoomed to 300 %.
void BM_SmoothResizeWindow_24Mpx_300pct_Canvas(benchmark::State& state) {
    const Picture& source = BigPicture();
    const int width = kWidth * 3;
    const int height = kHeight * 3;
    const ResizeWindow window{width / 2 - kCanvasWidth / 2, height / 2 - kCanvasHeight / 2,
                              width / 2 + kCanvasWidth / 2, height / 2 + kCanvasHeight / 2};
    for (auto _ : state)
        benchmark::DoNotOptimize(SmoothResizeWindow(source, width, height, window));
}
BENCHMARK(BM_SmoothResizeWindow_24Mpx_300pct_Canvas)->Unit(benchmark::kMillisecond);

// OpenCV given the same task: crop the source part under the canvas (plus the filter's
// reach) and enlarge it three times.
void BM_OpenCV_Cubic_24Mpx_300pct_Canvas(benchmark::State& state) {
    const cv::Mat source = MatOf(BigPicture());
    const cv::Rect part(kWidth / 2 - kCanvasWidth / 6 - 2, kHeight / 2 - kCanvasHeight / 6 - 2,
                        kCanvasWidth / 3 + 4, kCanvasHeight / 3 + 4);
    cv::Mat result;
    for (auto _ : state) {
        cv::resize(source(part), result, cv::Size(), 3.0, 3.0, cv::INTER_CUBIC);
    }
}
BENCHMARK(BM_OpenCV_Cubic_24Mpx_300pct_Canvas)->Unit(benchmark::kMillisecond);

// The whole zoomed picture, as a redraw that resamples everything would pay.
void BM_SmoothResize_24Mpx_60pct_Whole(benchmark::State& state) {
    const Picture& source = BigPicture();
    for (auto _ : state)
        benchmark::DoNotOptimize(SmoothResize(source, kWidth * 6 / 10, kHeight * 6 / 10));
}
BENCHMARK(BM_SmoothResize_24Mpx_60pct_Whole)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tavrel

int main(int argc, char** argv) {
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
