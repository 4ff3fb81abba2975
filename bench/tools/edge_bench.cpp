// The shipped Edge tool against the literal operator, OpenCV's usual edge pipeline and a
// plain copy of the same buffer, on photo-like pictures of 1, 12 and 24 megapixels.
//
// Thread counts: Edge uses as many threads as the process may run on, so each run pins
// the calling thread (whose mask new threads inherit) to that many processors; OpenCV is
// told with cv::setNumThreads.
//
// On a shared machine run it with --benchmark_repetitions=5 and read the _min rows.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <thread>

#include "bench_support.h"
#include "literal_edge.h"
#include "tavrel_tool.h"
#include "test_picture.h"
#include "tool_library.h"

namespace {

using tavrel::bench::AddMinimum;
using tavrel::bench::Photo;
using tavrel::bench::Pinning;
using tavrel::test::TestPicture;

void ShippedEdge(benchmark::State& state) {
    static const tavrel::test::ToolLibrary library(TAVREL_EDGE_LIBRARY);
    if (!library.IsLoaded()) {
        state.SkipWithError(library.LoadError().c_str());
        return;
    }
    const auto initialize = reinterpret_cast<InitializeFn>(library.Find("initialize"));
    const auto process = reinterpret_cast<ProcessFn>(library.Find("process"));
    const TestPicture& photo = Photo(state.range(0));
    TestPicture source = photo;
    TestPicture target = photo;
    const Pinning pinning(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // Each run starts from the photo again: Edge works in place and its result, all grey,
        // would be a different (easier) input.
        state.PauseTiming();
        std::memcpy(target.bytes.data(), photo.bytes.data(), photo.bytes.size());
        state.ResumeTiming();
        initialize(source.bytes.data(), target.bytes.data(), target.width - 1, target.height - 1,
                   target.pitch(), target.byteSize(), 0, 0, nullptr);
        process();
        benchmark::DoNotOptimize(target.bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(photo.bytes.size()));
}

void LiteralOracle(benchmark::State& state) {
    const TestPicture& photo = Photo(state.range(0));
    for (auto _ : state) {
        TestPicture result = tavrel::test::LiteralEdge(photo);
        benchmark::DoNotOptimize(result.bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(photo.bytes.size()));
}

// What a user would write with OpenCV: grey, Sobel in x and y, gradient magnitude.
template <int Depth>
void OpenCvPipeline(benchmark::State& state) {
    const TestPicture& photo = Photo(state.range(0));
    const cv::Mat input(photo.height, photo.width, CV_8UC4,
                        const_cast<std::uint8_t*>(photo.bytes.data()));
    cv::setNumThreads(static_cast<int>(state.range(1)));
    cv::Mat grey, gx, gy, gxFloat, gyFloat, magnitude;
    const auto run = [&] {
        cv::cvtColor(input, grey, cv::COLOR_BGRA2GRAY);
        cv::Sobel(grey, gx, Depth, 1, 0, 3);
        cv::Sobel(grey, gy, Depth, 0, 1, 3);
        if constexpr (Depth == CV_32F) {
            cv::magnitude(gx, gy, magnitude);
        } else {
            gx.convertTo(gxFloat, CV_32F);
            gy.convertTo(gyFloat, CV_32F);
            cv::magnitude(gxFloat, gyFloat, magnitude);
        }
    };
    run();  // allocates the results, so the timed runs reuse memory already touched
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(magnitude.data);
    }
    cv::setNumThreads(-1);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(photo.bytes.size()));
}

// The floor: copying the picture's bytes once, split over the given number of threads.
void MemcpyFloor(benchmark::State& state) {
    const TestPicture& photo = Photo(state.range(0));
    std::vector<std::uint8_t> copy(photo.bytes.size(), 1);
    const auto threads = static_cast<std::size_t>(state.range(1));
    const std::size_t share = photo.bytes.size() / threads;
    for (auto _ : state) {
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threads; ++t) {
            helpers.emplace_back([&, t] {
                const std::size_t end = t + 1 == threads ? photo.bytes.size() : (t + 1) * share;
                std::memcpy(copy.data() + t * share, photo.bytes.data() + t * share,
                            end - t * share);
            });
        }
        std::memcpy(copy.data(), photo.bytes.data(), threads == 1 ? photo.bytes.size() : share);
        helpers.clear();
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(photo.bytes.size()));
}

void SizesAndThreads(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"Mpx", "threads"});
    for (const std::int64_t megapixels : {1, 12, 24}) {
        for (const std::int64_t threads : {1, 2}) {
            benchmark->Args({megapixels, threads});
        }
    }
    // Real time is what a user waits; the CPU column adds up all threads of the process,
    // which stays meaningful when other work shares the machine.
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    AddMinimum(benchmark);
}

BENCHMARK(ShippedEdge)->Apply(SizesAndThreads);
BENCHMARK_TEMPLATE(OpenCvPipeline, CV_32F)->Apply(SizesAndThreads);
BENCHMARK_TEMPLATE(OpenCvPipeline, CV_16S)->Apply(SizesAndThreads);
BENCHMARK(MemcpyFloor)->Apply(SizesAndThreads);
// About 2 s a run at 24 megapixels: one run each.
BENCHMARK(LiteralOracle)
    ->ArgNames({"Mpx"})
    ->Arg(1)
    ->Arg(12)
    ->Arg(24)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(AddMinimum);

}  // namespace

BENCHMARK_MAIN();
