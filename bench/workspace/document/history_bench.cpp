// The undo history on a 24-megapixel picture (6000 × 4000): keeping the picture before a
// tool run, and one undo or redo, which exchange the working picture's pixels in place and
// refill the tool's buffer.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_pictures.h"
#include "workspace/document/edit_history.h"
#include "workspace/document/image_document.h"

namespace tavrel::bench {
namespace {

ImageDocument& OpenDocument() {
    static ImageDocument document;
    if (!document.isOpen()) {
        Picture picture = LargePhotoPicture();
        (void)document.OpenPicture(std::move(picture), "large.jpg");
    }
    return document;
}

void BM_History_RecordBeforeARun(benchmark::State& state) {
    ImageDocument& document = OpenDocument();
    EditHistory history(EditHistory::DefaultByteLimit());
    history.Start();
    for (auto _ : state) {
        history.Record(document.workingImage());
        state.PauseTiming();
        history.Start();  // the kept copy goes outside the timing
        state.ResumeTiming();
    }
}
BENCHMARK(BM_History_RecordBeforeARun)->Unit(benchmark::kMillisecond);

void BM_History_UndoThenRedo(benchmark::State& state) {
    ImageDocument& document = OpenDocument();
    EditHistory history(EditHistory::DefaultByteLimit());
    history.Start();
    history.Record(document.workingImage());
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.Undo(document));
        benchmark::DoNotOptimize(history.Redo(document));
    }
    state.SetLabel("two steps per iteration");
}
BENCHMARK(BM_History_UndoThenRedo)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrel::bench

BENCHMARK_MAIN();
