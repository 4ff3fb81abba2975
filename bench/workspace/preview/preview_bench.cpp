// One preview redraw on a 1684 × 1024 canvas (a 1688 × 1028 control), for pictures of 1, 12
// and 24 megapixels at 10, 60, 100 and 300 %, centred and scrolled: the first view (no
// tiles kept) and a repeated redraw (tiles kept). Beside it, once, the plain redraw that
// resizes the whole picture each time.
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <vector>

#include "platform/raster/picture_drawing.h"
#include "platform/raster/shape_drawing.h"
#include "workspace/preview/preview_background.h"
#include "workspace/preview/preview_geometry.h"
#include "workspace/preview/preview_renderer.h"
#include "workspace/resize/smooth_resize.h"

namespace tavrel {
namespace {

constexpr int kPw = 1688;
constexpr int kPh = 1028;

// A photograph-like opaque picture of about `megapixels` million pixels, 3:2.
const Picture& PictureOf(int megapixels) {
    static std::map<int, Picture> pictures;
    auto found = pictures.find(megapixels);
    if (found != pictures.end()) return found->second;
    const int width = megapixels == 1 ? 1224 : (megapixels == 12 ? 4242 : 6000);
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
    return pictures.emplace(megapixels, std::move(p)).first->second;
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

}  // namespace
}  // namespace tavrel

BENCHMARK_MAIN();
