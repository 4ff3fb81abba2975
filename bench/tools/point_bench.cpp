// The shipped Grey and Invert tools, one thread, against OpenCV's counterparts (a grey
// conversion there and back to four channels; bitwise_not) and a plain copy of the same
// buffer, on a photo-like picture of 24 megapixels.
//
// On a shared machine run it with --benchmark_repetitions=5 and read the _min rows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench_support.h"
#include "tavrel_tool.h"
#include "test_picture.h"
#include "tool_library.h"

namespace {

using tavrel::bench::AddMinimum;
using tavrel::bench::Photo;
using tavrel::bench::Pinning;
using tavrel::test::TestPicture;

constexpr std::int64_t kMegapixels = 24;

// A shipped point tool, in place on a copy of the photo; only process() is timed.
void ShippedPointTool(benchmark::State& state, const char* path) {
    const tavrel::test::ToolLibrary library(path);
    if (!library.IsLoaded()) {
        state.SkipWithError(library.LoadError().c_str());
        return;
    }
    const auto initialize = reinterpret_cast<InitializeFn>(library.Find("initialize"));
    const auto process = reinterpret_cast<ProcessFn>(library.Find("process"));
    const TestPicture& photo = Photo(kMegapixels);
    TestPicture source = photo;
    TestPicture target = photo;
    const Pinning pinning(1);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(target.bytes.data(), photo.bytes.data(), photo.bytes.size());
        state.ResumeTiming();
        initialize(source.bytes.data(), target.bytes.data(), target.width - 1, target.height - 1,
                   target.pitch(), target.byteSize(), 0, 0, nullptr);
        process();
        benchmark::DoNotOptimize(target.bytes.data());
        benchmark::ClobberMemory();
    }
}

void ShippedGrey(benchmark::State& state) {
    ShippedPointTool(state, TAVREL_GREY_LIBRARY);
}

void ShippedInvert(benchmark::State& state) {
    ShippedPointTool(state, TAVREL_INVERT_LIBRARY);
}

cv::Mat PhotoMat(TestPicture& picture) {
    return {picture.height, picture.width, CV_8UC4, picture.bytes.data(),
            static_cast<std::size_t>(picture.pitch())};
}

void OpenCvGreyAndBack(benchmark::State& state) {
    cv::setNumThreads(1);
    TestPicture photo = Photo(kMegapixels);
    const cv::Mat input = PhotoMat(photo);
    cv::Mat grey;
    cv::Mat output;
    for (auto _ : state) {
        cv::cvtColor(input, grey, cv::COLOR_BGRA2GRAY);
        cv::cvtColor(grey, output, cv::COLOR_GRAY2BGRA);
        benchmark::DoNotOptimize(output.data);
    }
}

void OpenCvBitwiseNot(benchmark::State& state) {
    cv::setNumThreads(1);
    TestPicture photo = Photo(kMegapixels);
    const cv::Mat input = PhotoMat(photo);
    cv::Mat output;
    for (auto _ : state) {
        cv::bitwise_not(input, output);
        benchmark::DoNotOptimize(output.data);
    }
}

void MemcpyOnePicture(benchmark::State& state) {
    const TestPicture& photo = Photo(kMegapixels);
    TestPicture target = photo;
    for (auto _ : state) {
        std::memcpy(target.bytes.data(), photo.bytes.data(), photo.bytes.size());
        benchmark::DoNotOptimize(target.bytes.data());
        benchmark::ClobberMemory();
    }
}

void OneThread(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    AddMinimum(benchmark);
}

BENCHMARK(ShippedGrey)->Apply(OneThread);
BENCHMARK(OpenCvGreyAndBack)->Apply(OneThread);
BENCHMARK(ShippedInvert)->Apply(OneThread);
BENCHMARK(OpenCvBitwiseNot)->Apply(OneThread);
BENCHMARK(MemcpyOnePicture)->Apply(OneThread);

}  // namespace
