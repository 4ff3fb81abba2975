// tavrel-batch's quickest answers as a user gets them, as a child process: --help, which
// reads no tool, against --list-tools, which describes every tool beside the program, with
// a cold cache of tool descriptions (an empty cache folder: each library is loaded by a
// runner) and with a warm one (no runner at all). Time is the wall time of the whole run;
// cpu_ms is the CPU time of the program and its runners (user + system; the runners are
// reaped by the program, so theirs is included). The cache lives in a temporary folder of
// the benchmark's own ($XDG_CACHE_HOME), never in the user's.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The benchmark's own cache folder, made once and named to every child.
const fs::path& CacheFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "tavrel-list-tools-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        setenv("XDG_CACHE_HOME", pattern.c_str(), 1);
        return fs::path(pattern);
    }();
    return folder;
}

void emptyCache() {
    for (const fs::directory_entry& entry : fs::directory_iterator(CacheFolder())) {
        fs::remove_all(entry.path());
    }
}

struct Took {
    double wallSeconds = 0, cpuMs = 0;
};

// Runs tavrel-batch with `option`, its output to /dev/null; what it took. Sets `error`
// when it did not end as it should.
Took runOnce(const char* option, bool& error) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(TAVREL_BATCH_PROGRAM, TAVREL_BATCH_PROGRAM, option, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) error = true;
    return {wall.count(),
            static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3};
}

// One timed run per iteration, `before` each (untimed); the mean CPU time as cpu_ms.
void timeRuns(benchmark::State& state, const char* option, void (*before)()) {
    bool error = false;
    double cpuMs = 0;
    for (auto _ : state) {
        if (before != nullptr) before();
        const Took took = runOnce(option, error);
        state.SetIterationTime(took.wallSeconds);
        cpuMs += took.cpuMs;
    }
    if (error) state.SkipWithError("tavrel-batch ended unexpectedly");
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}

void Help(benchmark::State& state) {
    CacheFolder();
    timeRuns(state, "--help", nullptr);
}

void ListToolsColdCache(benchmark::State& state) {
    CacheFolder();
    timeRuns(state, "--list-tools", emptyCache);
}

void ListToolsWarmCache(benchmark::State& state) {
    emptyCache();
    bool error = false;
    runOnce("--list-tools", error);  // fills the cache
    timeRuns(state, "--list-tools", nullptr);
}

void Timing(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

BENCHMARK(Help)->Apply(Timing);
BENCHMARK(ListToolsColdCache)->Apply(Timing);
BENCHMARK(ListToolsWarmCache)->Apply(Timing);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(CacheFolder());
    return 0;
}
