// The shipped Blur and Sharpen tools beside OpenCV on the same photos, in one run:
// Blur against cv::GaussianBlur at the same sigma, Sharpen against OpenCV's usual unsharp
// mask (GaussianBlur, then addWeighted: original + amount * (original - blurred)).
//
// Thread counts as in edge_bench.cpp: the tools use as many threads as the process may run
// on, so each run pins the calling thread; OpenCV is told with cv::setNumThreads. Both
// blurs cut the kernel at three sigma and repeat the edge pixels. The tools' weights have
// 12 fractional bits and their sums are exact (premultiplied alpha where it varies);
// OpenCV's Gaussian on 8-bit data works in 16-bit fixed point.
//
// On a shared machine run it with --benchmark_repetitions=5 and read the _min rows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "bench_support.h"
#include "tavrel_tool.h"
#include "test_picture.h"
#include "tool_library.h"

namespace {

using tavrel::bench::AddMinimum;
using tavrel::bench::Photo;
using tavrel::bench::Pinning;
using tavrel::test::TestPicture;
using tavrel::test::ToolLibrary;

// The photo with an alpha that changes across it, as a cut-out has: the tools then blur
// premultiplied colour.
const TestPicture& PhotoWithAlpha(std::int64_t megapixels) {
    static std::map<std::int64_t, std::unique_ptr<TestPicture>> pictures;
    auto& picture = pictures[megapixels];
    if (!picture) {
        picture = std::make_unique<TestPicture>(Photo(megapixels));
        for (std::size_t i = 3; i < picture->bytes.size(); i += 4) {
            picture->bytes[i] = static_cast<std::uint8_t>(255 - (i / 4) % 97);
        }
    }
    return *picture;
}

// Runs a shipped tool with one option set on `photo`; range(0) megapixels, range(1)
// threads, range(2) the option's value in hundredths.
void RunShippedTool(benchmark::State& state, const ToolLibrary& library, const char* option,
                    const TestPicture& photo) {
    if (!library.IsLoaded()) {
        state.SkipWithError(library.LoadError().c_str());
        return;
    }
    const auto initialize = reinterpret_cast<InitializeFn>(library.Find("initialize"));
    const auto process = reinterpret_cast<ProcessFn>(library.Find("process"));
    const auto setOption = reinterpret_cast<SetToolOptionFn>(library.Find("setToolOption"));
    const std::string value = std::to_string(state.range(2) / 100.0);
    if (setOption(option, value.c_str()) != 0) {
        state.SkipWithError("the tool refused the option");
        return;
    }
    TestPicture target = photo;
    const Pinning pinning(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // Each run starts from the photo again: the tools work in place.
        state.PauseTiming();
        std::memcpy(target.bytes.data(), photo.bytes.data(), photo.bytes.size());
        state.ResumeTiming();
        initialize(target.bytes.data(), target.bytes.data(), target.width - 1, target.height - 1,
                   target.pitch(), target.byteSize(), 0, 0, nullptr);
        process();
        benchmark::DoNotOptimize(target.bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(photo.bytes.size()));
}

void ShippedBlur(benchmark::State& state) {
    static const ToolLibrary library(TAVREL_BLUR_LIBRARY);
    RunShippedTool(state, library, "radius", Photo(state.range(0)));
}

void ShippedBlurVaryingAlpha(benchmark::State& state) {
    static const ToolLibrary library(TAVREL_BLUR_LIBRARY);
    RunShippedTool(state, library, "radius", PhotoWithAlpha(state.range(0)));
}

// Sharpen at amount 100 and threshold 0 (its defaults), radius from the arguments.
void ShippedSharpen(benchmark::State& state) {
    static const ToolLibrary library(TAVREL_SHARPEN_LIBRARY);
    RunShippedTool(state, library, "radius", Photo(state.range(0)));
}

template <class Run>
void RunOpenCv(benchmark::State& state, cv::Mat& output, Run run) {
    cv::setNumThreads(static_cast<int>(state.range(1)));
    run();  // allocates the results, so the timed runs reuse memory already touched
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(output.data);
    }
    cv::setNumThreads(-1);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(Photo(state.range(0)).bytes.size()));
}

cv::Mat PhotoMat(const TestPicture& photo) {
    return cv::Mat(photo.height, photo.width, CV_8UC4,
                   const_cast<std::uint8_t*>(photo.bytes.data()));
}

void OpenCvGaussianBlur(benchmark::State& state) {
    const cv::Mat input = PhotoMat(Photo(state.range(0)));
    const double sigma = state.range(2) / 100.0;
    cv::Mat blurred;
    RunOpenCv(state, blurred, [&] {
        cv::GaussianBlur(input, blurred, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
    });
}

void OpenCvUnsharpMask(benchmark::State& state) {
    const cv::Mat input = PhotoMat(Photo(state.range(0)));
    const double sigma = state.range(2) / 100.0;
    constexpr double kAmount = 1.0;
    cv::Mat blurred, sharpened;
    RunOpenCv(state, sharpened, [&] {
        cv::GaussianBlur(input, blurred, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        cv::addWeighted(input, 1 + kAmount, blurred, -kAmount, 0, sharpened);
    });
}

// 24 megapixels, 1 and 2 threads, sigma 1, 2 (Blur's default), 5 and 20.
void Cases(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"Mpx", "threads", "sigma100"});
    for (const std::int64_t sigma : {100, 200, 500, 2000}) {
        for (const std::int64_t threads : {1, 2}) {
            benchmark->Args({24, threads, sigma});
        }
    }
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    AddMinimum(benchmark);
}

BENCHMARK(ShippedBlur)->Apply(Cases);
BENCHMARK(ShippedBlurVaryingAlpha)
    ->ArgNames({"Mpx", "threads", "sigma100"})
    ->Args({24, 1, 200})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Apply(AddMinimum);
BENCHMARK(OpenCvGaussianBlur)->Apply(Cases);
BENCHMARK(ShippedSharpen)->Apply(Cases);
BENCHMARK(OpenCvUnsharpMask)->Apply(Cases);

}  // namespace
