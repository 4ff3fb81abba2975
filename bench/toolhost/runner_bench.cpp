// Edge over a photo-like picture of 1 and 24 megapixels, run as the window runs it
// (RunTool: initialize, process, the result copied into the working picture), loaded into
// this process and through its runner, in the same run. The difference is the runner's cost
// per run: the request and its answer on the socket, the progress reports carried over,
// the buffers' mappings (made once per picture, then reused).
//
// Wall time is the measure (UseRealTime). CPU time counts this process only; the
// counter runner_cpu_ms gives the runner's own CPU time per run, read from /proc.
//
// On a shared machine run it with --benchmark_repetitions=5 and read the _min rows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "bench_support.h"
#include "in_process/in_process_session.h"
#include "test_picture.h"
#include "toolhost/discover_tools.h"
#include "toolhost/run_tool.h"
#include "toolhost/tool_runner.h"

namespace {

using tavrel::bench::AddMinimum;

// A document holding the photo of that many megapixels.
std::unique_ptr<tavrel::ImageDocument> PhotoDocument(std::int64_t megapixels) {
    const tavrel::test::TestPicture& photo = tavrel::bench::Photo(megapixels);
    std::optional<tavrel::Picture> picture = tavrel::Picture::Create(photo.width, photo.height);
    for (int y = 0; y < photo.height; ++y) {
        std::memcpy(picture->row(y), photo.bytes.data() + std::size_t{4} * photo.width * y,
                    std::size_t{4} * photo.width);
    }
    auto document = std::make_unique<tavrel::ImageDocument>();
    (void)document->OpenPicture(std::move(*picture), "photo.png");
    return document;
}

// User plus system time of a process so far, in milliseconds.
double CpuMilliseconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    unsigned long long ticks = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stoull(field);
    }
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void EdgeRun(benchmark::State& state) {
    const bool throughRunner = state.range(1) != 0;
    static tavrel::ToolRegistry registry;
    static tavrel::ToolSessions runners(tavrel::RunnerSessions(TAVREL_RUNNER_PROGRAM));
    static tavrel::ToolSessions inside(tavrel::test::InProcessSessions());
    static const bool discovered =
        !tavrel::DiscoverTools(registry, TAVREL_PROGRAM_FOLDER, runners).empty();
    if (!discovered || registry.Find("Edge") == nullptr) {
        state.SkipWithError("no Edge tool");
        return;
    }
    std::unique_ptr<tavrel::ImageDocument> document = PhotoDocument(state.range(0));
    // A first run outside the timing: starts the runner and maps the picture, once per
    // picture as in the window.
    tavrel::ToolSessions& sessions = throughRunner ? runners : inside;
    (void)tavrel::RunTool(registry, sessions, "Edge", *document);
    const auto* runnerSession =
        dynamic_cast<tavrel::ToolRunner*>(runners.For(*registry.Find("Edge")));
    const pid_t runner = runnerSession != nullptr ? runnerSession->pid() : 0;
    double runnerCpu = 0;
    for (auto _ : state) {
        // Each run starts from the photo again: Edge on its own result is another input.
        state.PauseTiming();
        std::memcpy(document->targetBuffer().data(), document->sourceBuffer().data(),
                    document->sourceBuffer().size());
        const double before = throughRunner ? CpuMilliseconds(runner) : 0;
        state.ResumeTiming();
        (void)tavrel::RunTool(registry, sessions, "Edge", *document);
        state.PauseTiming();
        if (throughRunner) runnerCpu += CpuMilliseconds(runner) - before;
        state.ResumeTiming();
    }
    state.counters["runner_cpu_ms"] =
        benchmark::Counter(runnerCpu / static_cast<double>(state.iterations()));
    state.SetLabel(throughRunner ? "through the runner" : "loaded in this process");
}

BENCHMARK(EdgeRun)
    ->ArgNames({"MP", "runner"})
    ->ArgsProduct({{1, 24}, {0, 1}})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(AddMinimum);

}  // namespace

BENCHMARK_MAIN();
