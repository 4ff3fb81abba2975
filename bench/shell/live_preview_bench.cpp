// From a settings slider's move to the preview that shows it: the real program, offscreen,
// with a 24-megapixel photo open in a preview of 1368 × 848 pixels, asked to preview Blur
// (radius 5) or Sharpen with a new value, as its settings dialog asks on every move. Each
// iteration is one move (the values alternate, so that each is new) through the tool's
// runner: the values set, its reach asked, the part in view cut out and run, the result
// drawn.
//
// At 100 % and 300 % the part in view is a few percent of the picture; at 10 % all of it
// is in view, so the whole picture is run, as Process runs it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>

#include "bench_pictures.h"
#include "offscreen_desktop.h"
#include "shell/application.h"

namespace tavrel::bench {
namespace {

constexpr int kPreviewWidth = 1368;
constexpr int kPreviewHeight = 848;

void handlePending(Application& program) {
    while (program.events().PollEvent() != kEventNone) {
        program.DispatchEvent(program.events().current());
    }
}

// The program with the photo open and its preview at the benchmark's size, made once.
Application& Program() {
    static const std::unique_ptr<Application> program = [] {
        auto started = std::make_unique<Application>();
        started->StartUp({.programFolder = QStringLiteral(TAVREL_PROGRAM_FOLDER),
                          .showSplash = false,
                          .runnerProgram = TAVREL_RUNNER_PROGRAM});
        QWidget& window = started->mainWindow().window();
        window.setWindowState(Qt::WindowNoState);
        for (int attempt = 0; attempt < 3; ++attempt) {
            window.resize(window.width() + kPreviewWidth - started->mainWindow().previewWidth(),
                          window.height() + kPreviewHeight - started->mainWindow().previewHeight());
            started->mainWindow().RelayoutMainWindow();
            handlePending(*started);
        }
        (void)started->document().OpenPicture(LargePhotoPicture(), "photo.jpg");
        started->ZoomByKey(kZoomActualSize);
        handlePending(*started);
        return started;
    }();
    return *program;
}

void setZoom(Application& program, int percent) {
    program.ZoomByKey(kZoomActualSize);
    program.ZoomPreview((percent - 100) / 10);
    handlePending(program);
}

void BM_PreviewAfterAMove(benchmark::State& state, const char* label, const char* option,
                          const char* value, const char* other) {
    Application& program = Program();
    setZoom(program, static_cast<int>(state.range(0)));
    if (program.preview().zoomPercent() != state.range(0) ||
        program.mainWindow().previewWidth() != kPreviewWidth) {
        state.SkipWithError("the view is not as asked");
        return;
    }
    bool first = true;
    for (auto _ : state) {
        program.PreviewOptions(label, {{option, first ? value : other}});
        first = !first;
    }
    program.EndLivePreview();
    state.counters["zoom_percent"] = static_cast<double>(state.range(0));
}

void Views(benchmark::internal::Benchmark* b) {
    b->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_CAPTURE(BM_PreviewAfterAMove, BlurRadius5, "Blur", "radius", "5", "5.01")->Apply(Views);
BENCHMARK_CAPTURE(BM_PreviewAfterAMove, Sharpen, "Sharpen", "amount", "150", "151")->Apply(Views);

}  // namespace
}  // namespace tavrel::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::filesystem::path screenConfig = tavrel::bench::UseOffscreenDesktop();
    QApplication toolkit(argc, argv);
    if (!screenConfig.empty()) std::filesystem::remove(screenConfig);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
