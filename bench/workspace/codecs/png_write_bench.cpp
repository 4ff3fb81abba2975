// PNG writing at 24 megapixels: libpng with one zlib stream (how the file used to be
// written) against Tavrel's writer, which deflates chunks of the same stream on 1, 2 and
// every available thread, and against the writer's earlier cutting (256 KiB chunks, never
// regrouped). Two pictures: a photo and the Edge tool's result of it, whose few grey
// levels give zlib's level 9 long hash chains to search.
//
// Each case runs once (a single-stream write takes many seconds); CPU time counts every
// thread of the process. Counters: the file size and, for the parallel writer, its size
// against the single-stream file of the same picture (written by the libpng case, which
// runs first).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "bare_library_calls.h"
#include "bench_pictures.h"
#include "common/threads/available_cores.h"
#include "edge_filter.h"
#include "parallel_deflate.h"
#include "png_codec.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel::bench {
namespace {

std::int32_t TAVREL_CALL IgnoreProgress(std::int32_t) {
    return 0;
}

// The Edge tool's result of the photo, as the window would save it.
Picture MakeEdgeResult() {
    const Picture& photo = LargePhotoPicture();
    Picture result = photo;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(photo.byteSize()));
    const auto pitch = static_cast<std::size_t>(photo.pitch());
    const int maxY = photo.height() - 1;
    for (int y = 0; y <= maxY; ++y) {
        std::memcpy(bottomUp.data() + (maxY - y) * pitch, photo.row(y), pitch);
    }
    ImageJob job;
    job.sourceBuffer = bottomUp.data();
    job.targetBuffer = bottomUp.data();
    job.maxX = photo.width() - 1;
    job.maxY = maxY;
    job.pitch = photo.pitch();
    job.byteSize = photo.byteSize();
    job.progress = IgnoreProgress;
    EdgeSettings settings;
    settings.threadCount = AvailableCores();
    RunEdgeFilter(job, settings);
    for (int y = 0; y <= maxY; ++y) {
        std::memcpy(result.row(y), bottomUp.data() + (maxY - y) * pitch, pitch);
    }
    return result;
}

const Picture& Subject(const std::string& name) {
    if (name == "photo") return LargePhotoPicture();
    static const Picture edge = MakeEdgeResult();
    return edge;
}

std::map<std::string, double>& SingleStreamSizes() {
    static std::map<std::string, double> sizes;
    return sizes;
}

void SingleStreamLibpng(benchmark::State& state, const std::string& subject) {
    const Picture& picture = Subject(subject);
    std::size_t size = 0;
    for (auto _ : state) {
        Bytes file = BarePngEncode(picture);
        size = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    SingleStreamSizes()[subject] = static_cast<double>(size);
    state.counters["bytes"] = static_cast<double>(size);
}

void ParallelWriter(benchmark::State& state, const std::string& subject) {
    const Picture& picture = Subject(subject);
    const auto threads = static_cast<int>(state.range(0));
    std::size_t size = 0;
    for (auto _ : state) {
        auto file = EncodePng(picture, threads);
        if (!file) state.SkipWithError("the writer failed");
        size = file ? file->size() : 0;
        benchmark::DoNotOptimize(file);
    }
    state.counters["bytes"] = static_cast<double>(size);
    if (auto single = SingleStreamSizes().find(subject); single != SingleStreamSizes().end()) {
        state.counters["vs_single_%"] = 100.0 * (static_cast<double>(size) / single->second - 1);
    }
}

// What the writer hands to deflate: per row the filter byte 0, then RGBA.
Bytes FilteredRows(const Picture& picture) {
    Bytes rows;
    rows.reserve((1 + static_cast<std::size_t>(picture.pitch())) *
                 static_cast<std::size_t>(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        rows.push_back(0);
        const std::uint8_t* p = picture.row(y);
        for (int x = 0; x < picture.width(); ++x, p += 4)
            rows.insert(rows.end(), {p[2], p[1], p[0], p[3]});
    }
    return rows;
}

// The image data alone, cut as the writer cut it before: 256 KiB chunks, kept however
// small they deflate. The rows are made before the clock starts.
void EarlierCutting(benchmark::State& state, const std::string& subject) {
    const Bytes rows = FilteredRows(Subject(subject));
    ParallelDeflateSettings settings;
    settings.chunkBytes = std::size_t{256} << 10;
    settings.minCompressedBytesPerChunk = 0;
    settings.threads = static_cast<int>(state.range(0));
    std::size_t size = 0;
    for (auto _ : state) {
        auto stream = DeflateInParallel(
            rows.size(),
            [&rows](std::size_t offset, std::span<std::uint8_t> out) {
                std::memcpy(out.data(), rows.data() + offset, out.size());
            },
            settings);
        if (!stream) state.SkipWithError("the deflater failed");
        size = stream ? stream->size() : 0;
        benchmark::DoNotOptimize(stream);
    }
    state.counters["stream_bytes"] = static_cast<double>(size);
}

void ThreadCounts(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(2);
    if (AvailableCores() > 2) b->Arg(AvailableCores());
    b->ArgName("threads");
}

#define TAVREL_PNG_BENCH(function, subject, ...)                \
    BENCHMARK_CAPTURE(function, subject, std::string(#subject)) \
    __VA_ARGS__->Unit(benchmark::kMillisecond)                  \
        ->UseRealTime()                                         \
        ->MeasureProcessCPUTime()                               \
        ->Iterations(1)

TAVREL_PNG_BENCH(SingleStreamLibpng, photo, );
TAVREL_PNG_BENCH(ParallelWriter, photo, ->Apply(ThreadCounts));
TAVREL_PNG_BENCH(EarlierCutting, photo, ->Arg(AvailableCores())->ArgName("threads"));
TAVREL_PNG_BENCH(SingleStreamLibpng, edge, );
TAVREL_PNG_BENCH(ParallelWriter, edge, ->Apply(ThreadCounts));
TAVREL_PNG_BENCH(EarlierCutting, edge, ->Arg(AvailableCores())->ArgName("threads"));

}  // namespace
}  // namespace tavrel::bench

BENCHMARK_MAIN();
