// From start to picture with a file argument: the program made and started as `tavrel FILE`
// makes it (the picture read ahead while the start-up goes on), then its own loop until the
// picture is in the document, the preview drawn and every message this queued handled. In
// process, on the offscreen platform (a 1920 × 1080 screen unless QT_QPA_PLATFORM says
// otherwise), with the runnable program folder's medias and tools (their descriptions cached
// as the program caches them, in a temporary folder), for a 24-megapixel camera-like JPEG
// written once to a temporary file.
//
// AsTheProgram shows the splash as the program does; it stays up a fixed kSplashDisplayMs
// while the picture is decoded behind it. WithoutSplash leaves it out and shows what the
// start costs beyond it, the decode no longer hidden. StartToWindow is the start-up alone,
// without splash or file. Ending the program is not timed.
//
// Later starts in one process find the toolkit warm (fonts, style, plug-ins); the context
// lines at the top give the toolkit's own start and the first start of the process, cold,
// without the splash. Run with --benchmark_repetitions=3 and read the _min rows.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "bench_pictures.h"
#include "offscreen_desktop.h"
#include "shell/application.h"
#include "shell/splash/splash_timing.h"

namespace tavrel::bench {
namespace {

using Clock = std::chrono::steady_clock;

const std::string& JpegPath() {
    static const std::string path = [] {
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() /
            ("tavrel-start-bench-" + std::to_string(getpid()) + ".jpg");
        const Bytes bytes = CameraJpeg(LargePhotoPicture());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }();
    return path;
}

// What main asks for with `tavrel FILE`, the splash left out on request; without a file,
// as `tavrel` alone.
StartUpOptions OptionsFor(bool showSplash, bool withFile) {
    return {.programFolder = QStringLiteral(TAVREL_PROGRAM_FOLDER),
            .showSplash = showSplash,
            .openAtStart = withFile ? JpegPath() : std::string(),
            .runnerProgram = TAVREL_RUNNER_PROGRAM,
            .cacheToolDescriptions = true};
}

// The tool descriptions' cache, in a folder of the benchmark's own rather than the user's;
// warm after the first start, as it is for the program.
std::filesystem::path UseOwnCacheFolder() {
    std::string folder =
        (std::filesystem::temp_directory_path() / "tavrel-start-bench-cache-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return {};
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    return folder;
}

void handlePending(Application& program) {
    while (program.events().PollEvent() != kEventNone) {
        program.DispatchEvent(program.events().current());
    }
}

// The program's loop, without its nap when idle, until the window is laid out and, with
// `withFile`, the picture open, and what that queued is handled. False when the picture
// is not open within a minute.
bool RunUntilShown(Application& program, bool withFile) {
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes(1);
    while (Clock::now() < deadline) {
        handlePending(program);
        program.RelayoutIfResized();
        if (!withFile || program.document().isOpen()) {
            handlePending(program);
            return true;
        }
    }
    return false;
}

// Starts the program, runs it until it shows what it was started for and ends it; the
// milliseconds until then (the end not counted), or a negative number when the picture
// never came.
double TimedStart(bool showSplash, bool withFile) {
    const Clock::time_point start = Clock::now();
    auto program = std::make_unique<Application>();
    program->StartUp(OptionsFor(showSplash, withFile));
    const bool shown = RunUntilShown(*program, withFile);
    const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
    program.reset();
    return shown ? elapsed.count() : -1;
}

void BM_StartToPicture(benchmark::State& state, bool showSplash) {
    (void)JpegPath();  // written before the first start, outside the timing
    for (auto _ : state) {
        const double milliseconds = TimedStart(showSplash, true);
        if (milliseconds < 0) {
            state.SkipWithError("the picture was not opened");
            break;
        }
        state.SetIterationTime(milliseconds / 1000);
    }
    if (showSplash) state.counters["splash_ms"] = kSplashDisplayMs;
}

// The start-up alone, without splash or file: what AsTheProgram spends beyond it and the
// splash is the open after the splash.
void BM_StartToWindow(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(TimedStart(false, false) / 1000);
}

// With --benchmark_repetitions, the fastest repetition: on a machine shared with other
// work it is the closest to what the start itself costs.
double Fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

void Timing(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
}

// The splash's fixed time makes one start per repetition enough.
BENCHMARK_CAPTURE(BM_StartToPicture, AsTheProgram, true)->Apply(Timing)->Iterations(1);
BENCHMARK_CAPTURE(BM_StartToPicture, WithoutSplash, false)->Apply(Timing)->Iterations(3);
BENCHMARK(BM_StartToWindow)->Apply(Timing)->Iterations(3);

std::string Milliseconds(double milliseconds) {
    if (milliseconds < 0) return "failed";
    return std::to_string(static_cast<long>(milliseconds + 0.5)) + " ms";
}

}  // namespace
}  // namespace tavrel::bench

int main(int argc, char** argv) {
    using namespace tavrel::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::filesystem::path screenConfig = UseOffscreenDesktop();
    const std::filesystem::path cacheFolder = UseOwnCacheFolder();

    const Clock::time_point start = Clock::now();
    QApplication toolkit(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    QApplication::setDesktopFileName(QStringLiteral("tavrel"));
    const std::chrono::duration<double, std::milli> toolkitStart = Clock::now() - start;
    if (!screenConfig.empty()) std::filesystem::remove(screenConfig);
    benchmark::AddCustomContext("toolkit_start", Milliseconds(toolkitStart.count()));
    (void)JpegPath();
    benchmark::AddCustomContext("first_start_without_splash",
                                Milliseconds(TimedStart(false, true)));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(JpegPath());
    if (!cacheFolder.empty()) std::filesystem::remove_all(cacheFolder);
    return 0;
}
