// tavrel-batch as a user runs it, as a child process:
//  - Photo and its peer PhotoVips: one photo-like camera JPEG of 24 megapixels (6000 ×
//    4000, 4:2:0), side by side with vips in the same run: no tool saved as BMP (vips:
//    `copy in.jpg out.v`, its own uncompressed format), no tool saved as JPEG (`copy in.jpg
//    out.jpg`), and Blur at radius 1 and 5 saved as JPEG (`gaussblur in.jpg out.jpg 1`,
//    and 5: the Blur's radius is its sigma). Counter picture_x: tree_MB over the size of
//    the picture in memory (4 bytes a pixel, 96 MB).
//  - Batch: 24 camera-like JPEGs of 12 megapixels (4000 × 3000, 4:2:0; one photo-like
//    picture under 24 names) through Blur at radius 3, saved as JPEG, with --jobs 1 and 2;
//  - HungTool: 4 small pictures through a tool that never returns, --timeout 2, with
//    --jobs 1, 2 and 4: each file waits out its own timeout, so the wall time shows how many
//    wait at once.
// Time is the wall time of the whole run. Counters: cpu_s, the CPU time of the program and
// its runners (user + system, every thread; the runners are reaped by the program, so
// theirs is included); max_process_MB, the largest resident memory of any one of those
// processes; tree_MB, the most the whole process tree held at once (the proportional
// resident memory of the program and its runners, sampled every 20 ms, so shared pixel
// buffers are counted once).
//
// Results are saved as JPEG: as PNG at level 9 the writer takes over ten seconds of CPU per
// picture, which would measure the PNG writer (png_write_bench) instead.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench_pictures.h"

namespace {

namespace fs = std::filesystem;
using tavrel::bench::Bytes;
using tavrel::bench::CameraJpeg;
using tavrel::bench::kLargeHeight;
using tavrel::bench::kLargeWidth;
using tavrel::bench::LargePhotoPicture;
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

// The parent of every process, from /proc.
std::map<pid_t, pid_t> parents() {
    std::map<pid_t, pid_t> parentOf;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "pid (command) state ppid ...": the command may hold spaces and parentheses.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2) {
            parentOf[std::stoi(name)] = parent;
        }
    }
    return parentOf;
}

// The proportional resident memory of `root` and its descendants, in KiB.
long treeKib(pid_t root) {
    const std::map<pid_t, pid_t> parentOf = parents();
    std::set<pid_t> tree{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, parent] : parentOf) {
            if (tree.contains(parent) && tree.insert(pid).second) grew = true;
        }
    }
    long total = 0;
    for (pid_t pid : tree) {
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        for (std::string line; std::getline(rollup, line);) {
            long kib = 0;
            if (std::sscanf(line.c_str(), "Pss: %ld kB", &kib) == 1) total += kib;
        }
    }
    return total;
}

// Runs `arguments` (the program first) with its output to /dev/null and fills the counters.
void runOnce(benchmark::State& state, std::vector<std::string> arguments, int expectedExit) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::atomic<bool> done = false;
    long peakKib = 0;
    std::thread sampler([&] {
        while (!done) {
            peakKib = std::max(peakKib, treeKib(child));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    done = true;
    sampler.join();
    state.SetIterationTime(wall.count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedExit) {
        state.SkipWithError("the batch ended unexpectedly");
    }
    state.counters["cpu_s"] = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    state.counters["max_process_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB
    state.counters["tree_MB"] = static_cast<double>(peakKib) / 1024.0;
}

// The 24-megapixel photo's file, written once per run.
const fs::path& LargePhotoFile() {
    static const fs::path file = [] {
        const fs::path path = fs::temp_directory_path() / "tavrel-batch-bench-photo24.jpg";
        const Bytes bytes = CameraJpeg(LargePhotoPicture());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }();
    return file;
}

// The vips program on the PATH; empty when it is not installed.
fs::path VipsProgram() {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / "vips";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// What is done with the photo, by both programs.
enum class PhotoWork { BmpOut, JpegOut, BlurRadius1, BlurRadius5 };

void addPictureShare(benchmark::State& state) {
    const double pictureMiB = 4.0 * kLargeWidth * kLargeHeight / (1024.0 * 1024.0);
    state.counters["picture_x"] = state.counters["tree_MB"] / pictureMiB;
}

void Photo(benchmark::State& state, PhotoWork work) {
    const fs::path output = fs::temp_directory_path() / "tavrel-batch-bench-photo24-out";
    std::vector<std::string> arguments{TAVREL_BATCH_PROGRAM, LargePhotoFile().string()};
    if (work == PhotoWork::BlurRadius1 || work == PhotoWork::BlurRadius5) {
        const char* radius = work == PhotoWork::BlurRadius1 ? "radius=1" : "radius=5";
        arguments.insert(arguments.end(), {"--tool", "Blur", "--set", radius});
    }
    const bool bmp = work == PhotoWork::BmpOut;
    arguments.insert(arguments.end(), {"--format", bmp ? "bmp" : "jpeg", "-o",
                                       output.string() + (bmp ? ".bmp" : ".jpg")});
    for (auto _ : state) {
        fs::remove(output.string() + ".bmp");
        fs::remove(output.string() + ".jpg");
        runOnce(state, arguments, 0);
    }
    addPictureShare(state);
}

void PhotoVips(benchmark::State& state, PhotoWork work) {
    const fs::path vips = VipsProgram();
    if (vips.empty()) {
        state.SkipWithError("vips is not installed (scripts/install-deps installs it)");
        for (auto _ : state) {
        }
        return;
    }
    const fs::path output = fs::temp_directory_path() / "tavrel-batch-bench-photo24-vips";
    const std::string in = LargePhotoFile().string();
    const std::string jpeg = output.string() + ".jpg";
    std::vector<std::string> arguments;
    switch (work) {
    case PhotoWork::BmpOut:
        arguments = {vips.string(), "copy", in, output.string() + ".v"};
        break;
    case PhotoWork::JpegOut:
        arguments = {vips.string(), "copy", in, jpeg};
        break;
    case PhotoWork::BlurRadius1:
        arguments = {vips.string(), "gaussblur", in, jpeg, "1"};
        break;
    case PhotoWork::BlurRadius5:
        arguments = {vips.string(), "gaussblur", in, jpeg, "5"};
        break;
    }
    for (auto _ : state) runOnce(state, arguments, 0);
    fs::remove(output.string() + ".v");
    fs::remove(jpeg);
    addPictureShare(state);
}

// Each row of Tavrel's beside its peer's, so both see the same machine.
#define PHOTO_ROWS(name, work)               \
    BENCHMARK_CAPTURE(Photo, name, work)     \
        ->UseManualTime()                    \
        ->Iterations(1)                      \
        ->Unit(benchmark::kMillisecond);     \
    BENCHMARK_CAPTURE(PhotoVips, name, work) \
        ->UseManualTime()                    \
        ->Iterations(1)                      \
        ->Unit(benchmark::kMillisecond)
PHOTO_ROWS(bmp_out, PhotoWork::BmpOut);
PHOTO_ROWS(jpeg_out, PhotoWork::JpegOut);
PHOTO_ROWS(blur_radius_1, PhotoWork::BlurRadius1);
PHOTO_ROWS(blur_radius_5, PhotoWork::BlurRadius5);
#undef PHOTO_ROWS

void Batch(benchmark::State& state) {
    const fs::path& inputs = InputFolder();
    const fs::path output = fs::temp_directory_path() / "tavrel-batch-bench-out";
    std::vector<std::string> arguments{TAVREL_BATCH_PROGRAM,
                                       "--jobs",
                                       std::to_string(state.range(0)),
                                       "--tool",
                                       "Blur",
                                       "--set",
                                       "radius=3",
                                       "--format",
                                       "jpeg",
                                       "-o",
                                       output.string()};
    for (int i = 0; i < kFiles; ++i) {
        arguments.push_back((inputs / ("photo" + std::to_string(i) + ".jpg")).string());
    }
    for (auto _ : state) {
        fs::remove_all(output);
        runOnce(state, arguments, 0);
    }
    fs::remove_all(output);
}
BENCHMARK(Batch)->ArgName("jobs")->Arg(1)->Arg(2)->UseManualTime()->Iterations(1)->Unit(
    benchmark::kSecond);

#ifdef HOSTILE_ENDLESS_LIBRARY
// A copy of the program and its runner beside a tools folder holding only the tool that
// never returns.
const fs::path& HungProgram() {
    static const fs::path program = [] {
        const fs::path folder = fs::temp_directory_path() / "tavrel-batch-bench-hung";
        fs::remove_all(folder);
        fs::create_directories(folder / "tools");
        fs::copy_file(TAVREL_BATCH_PROGRAM, folder / "tavrel-batch");
        fs::copy_file(TAVREL_RUNNER_PROGRAM, folder / "tavrel-toolrun");
        fs::create_symlink(HOSTILE_ENDLESS_LIBRARY,
                           folder / "tools" / fs::path(HOSTILE_ENDLESS_LIBRARY).filename());
        for (int i = 0; i < 4; ++i) {
            fs::copy_file(InputFolder() / ("photo" + std::to_string(i) + ".jpg"),
                          folder / ("in" + std::to_string(i) + ".jpg"));
        }
        return folder / "tavrel-batch";
    }();
    return program;
}

void HungTool(benchmark::State& state) {
    const fs::path& program = HungProgram();
    const fs::path output = program.parent_path() / "out";
    std::vector<std::string> arguments{program.string(),
                                       "--jobs",
                                       std::to_string(state.range(0)),
                                       "--tool",
                                       "Hostile-endless",
                                       "--timeout",
                                       "2",
                                       "--format",
                                       "jpeg",
                                       "-o",
                                       output.string()};
    for (int i = 0; i < 4; ++i) {
        arguments.push_back((program.parent_path() / ("in" + std::to_string(i) + ".jpg")).string());
    }
    // Every file fails: exit status 1.
    for (auto _ : state) runOnce(state, arguments, 1);
}
BENCHMARK(HungTool)->ArgName("jobs")->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Iterations(1)->Unit(
    benchmark::kSecond);
#endif

}  // namespace

BENCHMARK_MAIN();
