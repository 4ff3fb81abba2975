// One preview redraw on a 1684 × 1024 canvas (a 1688 × 1028 control), for pictures of 1, 12
// and 24 megapixels at 10, 60, 100, 300, 1600 and 3200 %, centred and scrolled: the first
// view (no tiles kept) and a repeated redraw (tiles kept). Beside it, once, the plain redraw
// that resizes the whole picture each time.
//
// Then the view as the window draws it (PreviewView over a document, centred) for 24 and
// 100 megapixels: at fit (the zoom FitZoomPercent gives for this canvas), at 1600 % and in
// split view at fit (the opened picture left of a line at mid canvas), each as a first view
// (a new view, nothing kept) and repeated. The 100-megapixel document takes 1.6 GB and is
// made only when one of its rows runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "platform/raster/picture_drawing.h"
#include "platform/raster/shape_drawing.h"
#include "workspace/preview/preview_background.h"
#include "workspace/preview/preview_geometry.h"
#include "workspace/preview/preview_renderer.h"
#include "workspace/preview/preview_view.h"
#include "workspace/preview/preview_zoom.h"
#include "workspace/resize/smooth_resize.h"

namespace tavrel {
namespace {

constexpr int kPw = 1688;
constexpr int kPh = 1028;

// The width of a 3:2 picture of about `megapixels` million pixels.
int WidthOf(int megapixels) {
    switch (megapixels) {
    case 1:
        return 1224;
    case 12:
        return 4242;
    case 100:
        return 12240;
    default:
        return 6000;
    }
}

// A photograph-like opaque picture of about `megapixels` million pixels, 3:2.
Picture MakePicture(int megapixels) {
    const int width = WidthOf(megapixels);
    const int height = width * 2 / 3;
    Picture p = *Picture::Create(width, height);
    std::mt19937 random(1);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = p.row(y);
        for (int x = 0; x < width; ++x) {
            row[4 * x] = static_cast<std::uint8_t>(x / 24 + random() % 16);
            row[4 * x + 1] = static_cast<std::uint8_t>(y / 16 + random() % 16);
            row[4 * x + 2] = static_cast<std::uint8_t>((x + y) / 40);
            row[4 * x + 3] = 255;
        }
    }
    return p;
}

const Picture& PictureOf(int megapixels) {
    static std::map<int, Picture> pictures;
    auto found = pictures.find(megapixels);
    if (found != pictures.end()) return found->second;
    return pictures.emplace(megapixels, MakePicture(megapixels)).first->second;
}

struct Canvas {
    std::vector<std::uint8_t> bytes =
        std::vector<std::uint8_t>(std::size_t{kPw - 4} * (kPh - 4) * 4, 0xFF);
    Surface surface() { return {bytes.data(), kPw - 4, kPh - 4, 4 * (kPw - 4)}; }
};

PreviewScene SceneFor(const benchmark::State& state) {
    PreviewScene scene;
    scene.previewWidth = kPw;
    scene.previewHeight = kPh;
    scene.picture = &PictureOf(static_cast<int>(state.range(0)));
    scene.pictureVersion = 1;
    scene.zoomPercent = static_cast<int>(state.range(1));
    const bool scrolled = state.range(2) != 0;
    scene.horizontalPosition = scrolled ? 30 : 50;
    scene.verticalPosition = scrolled ? 70 : 50;
    return scene;
}

void Arguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"Mpx", "zoom", "scrolled"});
    for (const int megapixels : {1, 12, 24}) {
        for (const int zoom : {10, 60, 100, 300, 1600, 3200}) {
            for (const int scrolled : {0, 1}) b->Args({megapixels, zoom, scrolled});
        }
    }
    b->Unit(benchmark::kMillisecond);
}

void BM_PreviewRedraw_FirstView(benchmark::State& state) {
    const PreviewScene scene = SceneFor(state);
    Canvas canvas;
    PreviewRenderer renderer;
    for (auto _ : state) {
        renderer.Invalidate();
        renderer.Redraw(canvas.surface(), scene);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PreviewRedraw_FirstView)->Apply(Arguments);

void BM_PreviewRedraw_Repeat(benchmark::State& state) {
    const PreviewScene scene = SceneFor(state);
    Canvas canvas;
    PreviewRenderer renderer;
    renderer.Redraw(canvas.surface(), scene);
    for (auto _ : state) {
        renderer.Redraw(canvas.surface(), scene);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PreviewRedraw_Repeat)->Apply(Arguments);

// The plain way: resize the whole picture, then draw it.
void BM_PreviewRedraw_WholeResize(benchmark::State& state) {
    const PreviewScene scene = SceneFor(state);
    Canvas canvas;
    for (auto _ : state) {
        DrawPreviewBackground(canvas.surface(), kPw, kPh);
        const PreviewGeometry g = ComputePreviewGeometry(
            kPw, kPh, scene.picture->width(), scene.picture->height(), scene.zoomPercent,
            scene.horizontalPosition, scene.verticalPosition);
        const std::optional<Picture> resized = SmoothResize(
            *scene.picture, static_cast<int>(g.picture.width), static_cast<int>(g.picture.height));
        BlendRect(canvas.surface(), static_cast<int>(g.halo.x), static_cast<int>(g.halo.y),
                  static_cast<int>(g.halo.width), static_cast<int>(g.halo.height), {255, 255, 255},
                  32);
        if (resized) {
            DrawPictureBlended(canvas.surface(), ConstSurfaceOf(*resized),
                               static_cast<int>(g.picture.x), static_cast<int>(g.picture.y));
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PreviewRedraw_WholeResize)
    ->ArgNames({"Mpx", "zoom", "scrolled"})
    ->Args({24, 60, 0})
    ->Args({12, 300, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// ---- The view as the window draws it: fit, 1600 % and split view -----------------------

enum class View { Fit, CloseUp, Split };

constexpr int kCloseUpZoomPercent = 1600;

// An open document of MakePicture(megapixels), made on first use and kept; null when its
// memory could not be had.
const ImageDocument* DocumentOf(int megapixels) {
    static std::map<int, std::unique_ptr<ImageDocument>> documents;
    std::unique_ptr<ImageDocument>& document = documents[megapixels];
    if (!document) {
        document = std::make_unique<ImageDocument>();
        (void)document->OpenPicture(MakePicture(megapixels), "bench.png");
    }
    return document->isOpen() ? document.get() : nullptr;
}

int ZoomOf(View view, const Picture& picture) {
    if (view == View::CloseUp) return kCloseUpZoomPercent;
    return FitZoomPercent(picture.width(), picture.height(), kPw, kPh);
}

// One redraw of `document`'s working picture, centred, as the window asks for it.
void DrawView(PreviewView& preview, Canvas& canvas, const ImageDocument& document, View view) {
    ScrollPosition centred;
    centred.horizontal = 50;
    centred.vertical = 50;
    const Surface surface = canvas.surface();
    if (view == View::Split) {
        const SplitCompare opened{.picture = &document.originalImage(),
                                  .version = document.originalGeneration(),
                                  .isOriginal = true,
                                  .lineX = surface.width / 2};
        preview.RedrawSplit(surface, kPw, kPh, document, opened, centred);
    } else {
        preview.Redraw(surface, kPw, kPh, document, false, centred);
    }
}

void BM_PreviewView_FirstView(benchmark::State& state, View view) {
    const ImageDocument* document = DocumentOf(static_cast<int>(state.range(0)));
    if (document == nullptr) {
        state.SkipWithError("no memory for the picture");
        return;
    }
    const int zoom = ZoomOf(view, document->workingImage());
    Canvas canvas;
    for (auto _ : state) {
        // A new view keeps nothing, as after an open; letting go of its tiles is not timed.
        state.PauseTiming();
        auto preview = std::make_unique<PreviewView>();
        preview->SetZoomPercent(zoom);
        state.ResumeTiming();
        DrawView(*preview, canvas, *document, view);
        benchmark::ClobberMemory();
        state.PauseTiming();
        preview.reset();
        state.ResumeTiming();
    }
    state.SetLabel("zoom " + std::to_string(zoom) + " %");
}

void BM_PreviewView_Repeat(benchmark::State& state, View view) {
    const ImageDocument* document = DocumentOf(static_cast<int>(state.range(0)));
    if (document == nullptr) {
        state.SkipWithError("no memory for the picture");
        return;
    }
    const int zoom = ZoomOf(view, document->workingImage());
    Canvas canvas;
    PreviewView preview;
    preview.SetZoomPercent(zoom);
    DrawView(preview, canvas, *document, view);
    for (auto _ : state) {
        DrawView(preview, canvas, *document, view);
        benchmark::ClobberMemory();
    }
    state.SetLabel("zoom " + std::to_string(zoom) + " %");
}

// Resting the pointer on the thumbnail and leaving it, at fit: once both pictures have been
// drawn, each swap between the opened picture and the result.
void BM_PreviewView_HoverSwap(benchmark::State& state) {
    const ImageDocument* document = DocumentOf(static_cast<int>(state.range(0)));
    if (document == nullptr) {
        state.SkipWithError("no memory for the picture");
        return;
    }
    const int zoom = ZoomOf(View::Fit, document->workingImage());
    Canvas canvas;
    PreviewView preview;
    preview.SetZoomPercent(zoom);
    bool original = false;
    for (const bool first : {true, false}) {
        preview.Redraw(canvas.surface(), kPw, kPh, *document, first, ScrollPosition{});
    }
    for (auto _ : state) {
        original = !original;
        preview.Redraw(canvas.surface(), kPw, kPh, *document, original, ScrollPosition{});
        benchmark::ClobberMemory();
    }
    state.SetLabel("zoom " + std::to_string(zoom) + " %");
}

// With --benchmark_repetitions, the fastest repetition: on a machine shared with other
// work it is the closest to what the drawing itself costs.
double Fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

void ViewArguments(benchmark::internal::Benchmark* b) {
    // Real time, CPU time of every thread: the resize works on several.
    b->ArgName("Mpx")->Arg(24)->Arg(100)->Unit(benchmark::kMillisecond);
    b->UseRealTime()->MeasureProcessCPUTime()->ComputeStatistics("min", Fastest);
}

BENCHMARK_CAPTURE(BM_PreviewView_FirstView, fit, View::Fit)->Apply(ViewArguments);
BENCHMARK_CAPTURE(BM_PreviewView_FirstView, zoom1600, View::CloseUp)->Apply(ViewArguments);
BENCHMARK_CAPTURE(BM_PreviewView_FirstView, split, View::Split)->Apply(ViewArguments);
BENCHMARK_CAPTURE(BM_PreviewView_Repeat, fit, View::Fit)->Apply(ViewArguments);
BENCHMARK_CAPTURE(BM_PreviewView_Repeat, zoom1600, View::CloseUp)->Apply(ViewArguments);
BENCHMARK_CAPTURE(BM_PreviewView_Repeat, split, View::Split)->Apply(ViewArguments);
BENCHMARK(BM_PreviewView_HoverSwap)->Apply(ViewArguments);

}  // namespace
}  // namespace tavrel

BENCHMARK_MAIN();
