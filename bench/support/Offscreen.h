#pragma once
// The offscreen software renderer at the size the benchmarks draw, with the image and text caches
// the app's renderer draws through; the caches let go of the renderer before it goes.
#include <memory>

#include "engine/backend/App.h"
#include "engine/backend/Display.h"
#include "engine/images/ImageCache.h"
#include "engine/text/TextRasterizer.h"

namespace vimo::bench {

struct Offscreen {
    std::unique_ptr<Display> display = Display::Create({Display::Mode::Offscreen, 1080, 1920});
    App::CacheBudget budget = App::CacheBudgets(1080, 1920);
    ImageCache images{VIMO_SOURCE_ASSETS_DIR, ImageCache::Fallback::Placeholder, budget.imageBytes};
    TextRasterizer text{nullptr, budget.textBytes};
    ~Offscreen() {
        text.ForgetRenderer(display->renderer());
        images.ForgetRenderer(display->renderer());
    }
};

}  // namespace vimo::bench
