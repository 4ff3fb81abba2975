// tavrel-batch over 24 camera-like JPEGs of 12 megapixels (4000 × 3000, 4:2:0; one
// photo-like picture under 24 names), the Edge tool, results saved as JPEG, with --jobs 1
// and --jobs 2: the program as a user runs it, as a child process. Time is the wall time of the
// whole run; counters give the child's CPU time (user + system, every thread) and its peak resident
// memory.
//
// Results are saved as JPEG: as PNG at level 9 the Edge results take the writer over ten
// seconds of CPU each, which would measure the PNG writer (png_write_bench) instead.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_pictures.h"

namespace {

namespace fs = std::filesystem;
using tavrel::bench::Bytes;
using tavrel::bench::CameraJpeg;
using tavrel::bench::PhotoPicture;

constexpr int kFiles = 24;

// The folder of the 24 inputs, written once per run.
const fs::path& InputFolder() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / "tavrel-batch-bench";
        fs::create_directories(path);
        for (int i = 0; i < kFiles; ++i) {
            const fs::path file = path / ("photo" + std::to_string(i) + ".jpg");
            static const Bytes bytes = CameraJpeg(PhotoPicture(false));
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        return path;
    }();
    return folder;
}

void Batch(benchmark::State& state) {
    const fs::path& inputs = InputFolder();
    const fs::path output = fs::temp_directory_path() / "tavrel-batch-bench-out";
    const std::string jobs = std::to_string(state.range(0));
    std::vector<std::string> arguments{TAVREL_BATCH_PROGRAM, "--jobs", jobs, "--tool",       "Edge",
                                       "--format",           "jpeg",   "-o", output.string()};
    for (int i = 0; i < kFiles; ++i) {
        arguments.push_back((inputs / ("photo" + std::to_string(i) + ".jpg")).string());
    }
    for (auto _ : state) {
        fs::remove_all(output);
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            std::vector<char*> argv;
            for (std::string& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            std::freopen("/dev/null", "w", stdout);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(wall.count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the batch failed");
        state.counters["cpu_s"] =
            static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB
    }
    fs::remove_all(output);
}
BENCHMARK(Batch)->ArgName("jobs")->Arg(1)->Arg(2)->UseManualTime()->Iterations(1)->Unit(
    benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
