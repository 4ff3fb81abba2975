// tavrel-batch over 24 camera-like JPEGs of 12 megapixels (4000 × 3000, 4:2:0), the Edge
// tool, results saved as JPEG, with --jobs 1 and --jobs 2: the program as a user runs it,
// as a child process. Time is the wall time of the whole run; counters give the child's
// CPU time (user + system, every thread) and its peak resident memory.
//
// Results are saved as JPEG: as PNG at level 9 the Edge results take the writer over ten
// seconds of CPU each, which would measure the PNG writer (png_write_bench) instead.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 24;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A photo-like picture (gradients, waves, noise) as a 4:2:0 JPEG of quality 92.
std::vector<unsigned char> CameraJpeg(unsigned seed) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    std::mt19937 random(seed);
    for (int y = 0; y < kHeight; ++y) {
        const double v = static_cast<double>(y) / kHeight;
        for (int x = 0; x < kWidth; ++x) {
            const double u = static_cast<double>(x) / kWidth;
            const double wave = 40 * std::sin(u * (20 + seed) + v * 7) * std::cos(v * 17);
            const int noise = static_cast<int>(random() % 9) - 4;
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            p[0] = static_cast<unsigned char>(std::clamp(60 + 180 * u - wave + noise, 0.0, 255.0));
            p[1] = static_cast<unsigned char>(std::clamp(90 + 120 * u * v + wave / 2 + noise, 0.0, 255.0));
            p[2] = static_cast<unsigned char>(std::clamp(200 * (1 - v) + wave + noise, 0.0, 255.0));
        }
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 92, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &rgb[static_cast<std::size_t>(cinfo.next_scanline) * kWidth * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<unsigned char> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// The folder of the 24 inputs, written once.
const fs::path& InputFolder() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / "tavrel-batch-bench";
        fs::create_directories(path);
        for (int i = 0; i < kFiles; ++i) {
            const fs::path file = path / ("photo" + std::to_string(i) + ".jpg");
            if (fs::exists(file)) continue;
            const std::vector<unsigned char> bytes = CameraJpeg(static_cast<unsigned>(i));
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
    std::vector<std::string> arguments{TAVREL_BATCH_PROGRAM, "--jobs", jobs, "--tool", "Edge",
                                       "--format", "jpeg", "-o", output.string()};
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
        state.counters["cpu_s"] = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB
    }
    fs::remove_all(output);
}
BENCHMARK(Batch)->ArgName("jobs")->Arg(1)->Arg(2)->UseManualTime()->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
