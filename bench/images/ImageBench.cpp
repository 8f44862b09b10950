// A theme's backdrop made into a texture of the software renderer, as the first frame makes it at
// 540x960 (drawn 540x1170) and 1080x1920 (1080x2340): rasterised at the drawn size (sharp) or at
// half of it and scaled up (smooth). Counters: the texture's bytes and the decodes.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/images/ImageCache.h"

using namespace vimo;

namespace {

void BM_BackdropTexture(benchmark::State& state) {
    const bool smooth = state.range(0) != 0;
    const int w = static_cast<int>(state.range(1)), h = w * 2340 / 1080;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    size_t bytes = 0;
    uint64_t loads = 0;
    for (auto _ : state) {
        ImageCache images(VIMO_SOURCE_ASSETS_DIR);
        benchmark::DoNotOptimize(images.Texture(renderer, "themes/ocean.svg", w, h, smooth));
        bytes = images.bytesUsed();
        loads += images.loadCount();
        images.ForgetRenderer(renderer);
    }
    state.counters["texture_MB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["decodes"] =
        benchmark::Counter(static_cast<double>(loads), benchmark::Counter::kAvgIterations);
    state.SetLabel(smooth ? "smooth" : "sharp");
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_BackdropTexture)
    ->ArgsProduct({{0, 1}, {540, 1080}})
    ->ArgNames({"smooth", "width"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
