// A full busy frame of the user interface: 30 discs with labels, a 20-point polyline, 20 texts and
// 20 particles on a radial layout, all animated by tweens. Drawn by the software renderer at
// 1080 x 1920, compared with a bare clear-and-present of the same renderer measured in the same
// run, and stepped headless (no drawing) for the cost of the frame's logic alone. The game's main
// menu is the steady frame: only the play button's pulse moves, so with damage tracking only the
// button is drawn.
// Every frame benchmark reports the heap allocations our code makes per frame; those drawn by the
// software renderer also the memory it holds beside the picture to draw faster (extra_MB: pictures
// kept at the sizes a tween scales them to, and the still layers composed once under a change).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Scenes.h"
#include "bench/support/AllocCounter.h"
#include "bench/support/MainGame.h"
#include "bench/support/Offscreen.h"
#include "engine/backend/CachedSpriteSizes.h"
#include "engine/backend/Display.h"
#include "engine/backend/UIRenderer.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/images/ImageCache.h"
#include "engine/text/TextRasterizer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RadialLayout.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILineRenderer.h"
#include "engine/ui/UITweens.h"
#include "game/common/Theme.h"

using namespace vimo;

namespace {

constexpr int kW = 1080, kH = 1920;
constexpr float kDt = 1.f / 60.f;

// Keeps the radial layout's children on the tweened radius, as the burst effect does.
struct Burst : Component {
    Ref<RadialLayout> layout;
    void Update() override {
        if (layout) layout->Rebuild();
    }
};

void BuildBusyScene(Runtime& rt) {
    Screen::Metrics(rt) = {kW, kH, 420};
    Node* canvas = Canvas::Create(rt)->node();
    Node* bg = rt.CreateNode("Background", canvas);
    bg->anchorMin = {0, 0};
    bg->anchorMax = {1, 1};
    bg->sizeDelta = {0, 0};
    bg->AddComponent<Image>()->color = Color::FromRGBA8(28, 32, 48);

    Node* board = rt.CreateNode("Board", canvas);
    board->sizeDelta = {1000, 1200};
    for (int i = 0; i < 30; ++i) {
        Node* ball = rt.CreateNode("Ball", board);
        ball->sizeDelta = {150, 150};
        ball->anchoredPosition = {-400.f + 200.f * static_cast<float>(i % 5),
                                  -500.f + 200.f * static_cast<float>(i / 5)};
        auto* disc = ball->AddComponent<Image>();
        disc->sprite = Sprite::Disc();
        disc->color =
            Color::FromRGBA8(static_cast<uint8_t>(40 + 7 * i), 120, static_cast<uint8_t>(220 - 6 * i));
        Node* label = rt.CreateNode("Label", ball);
        label->sizeDelta = {150, 150};
        auto* t = label->AddComponent<Text>();
        t->text = std::to_string(2 << (i % 11));
        t->fontSize = 60;
        DOScale(ball, 1.1f, 0.5f + 0.01f * static_cast<float>(i)).SetLoops(-1, LoopType::Yoyo);
    }
    Node* lineNode = rt.CreateNode("Trace", board);
    auto* line = lineNode->AddComponent<UILineRenderer>();
    line->color = Color::FromRGBA8(255, 200, 80);
    for (int i = 0; i < 20; ++i)
        line->points.push_back(
            {-400.f + 200.f * static_cast<float>(i % 5), -500.f + 200.f * static_cast<float>(i / 5)});

    for (int i = 0; i < 20; ++i) {
        Node* n = rt.CreateNode("Text" + std::to_string(i), canvas);
        n->sizeDelta = {500, 60};
        n->anchoredPosition = {i % 2 ? 270.f : -270.f, 900.f - 40.f * static_cast<float>(i / 2) - 150};
        auto* t = n->AddComponent<Text>();
        t->text = "Score line " + std::to_string(i * 137);
        t->fontSize = 36;
        DOFade(t, 0.3f, 1.f).SetLoops(-1, LoopType::Yoyo);
    }

    Node* burst = rt.CreateNode("Burst", canvas);
    burst->anchoredPosition = {0, -750};
    auto* radial = burst->AddComponent<RadialLayout>();
    for (int i = 0; i < 20; ++i) {
        Node* p = rt.CreateNode("Particle", burst);
        p->sizeDelta = {30, 30};
        auto* img = p->AddComponent<Image>();
        img->sprite = Sprite::Disc();
        img->color = Color::FromRGBA8(255, 230, 120);
    }
    DOTween::To([radial] { return radial->radius; }, [radial](float r) { radial->radius = r; }, 160, 0.8f,
                radial, burst)
        .SetLoops(-1, LoopType::Yoyo);
    burst->AddComponent<Burst>()->layout = radial;
}

struct Quiet {
    Quiet() { Logger()->set_level(spdlog::level::warn); }
};

// Quiet first: the log level is set before the display opens.
struct Offscreen : Quiet, bench::Offscreen {};

void ClearAndPresent(SDL_Renderer* r) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
}

// Seconds per bare clear-and-present, measured now on the same renderer.
double BareFrameSeconds(SDL_Renderer* r) {
    for (int i = 0; i < 20; ++i) ClearAndPresent(r);
    auto t0 = std::chrono::steady_clock::now();
    constexpr int kFrames = 200;
    for (int i = 0; i < kFrames; ++i) ClearAndPresent(r);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kFrames;
}

void BM_BareClearPresent(benchmark::State& state) {
    Offscreen o;
    for (auto _ : state) ClearAndPresent(o.display->renderer());
}
BENCHMARK(BM_BareClearPresent)->Unit(benchmark::kMillisecond);

// The game's own "Main" scene on its menu, as the app loads it with a player who has seen the
// tutorial and answered the consent question: the menu pops in and the play button's pulse runs,
// so each frame redraws the button. The data folder is shared by the benchmarks of this run.
void BuildMenuScene(Runtime& rt) {
    static bench::MainGame::Data data;
    static const Theme theme = bench::MainGame::ShippedTheme();
    // The pictures' own sizes, as the app answers them: the backdrop keeps its proportions.
    static ImageCache sizes{VIMO_SOURCE_ASSETS_DIR};
    static CachedSpriteSizes spriteSizes{sizes};
    Screen::Metrics(rt) = {kW, kH, 420};
    rt.SetService<SpriteSizeProvider>(&spriteSizes);
    rt.SetService<PreferenceStore>(data.store.get());
    RegisterGameScenes(rt, theme);
    rt.LoadSceneNow("Main");
}

// Steps and presents the scene's frames under the benchmark, after warming the caches, and reports
// the frame against a bare clear-and-present measured just before on the same renderer.
void SoftwareFrames(benchmark::State& state, void (*build)(Runtime&)) {
    Offscreen o;
    Runtime rt;
    build(rt);
    UIRenderer renderer(o.display->renderer(), o.images, o.text);
    renderer.fullRedraw = state.range(0) != 0;
    renderer.Attach(rt);
    // Warms the text, image and disc caches over two seconds, a whole back-and-forth of the
    // slowest tween, so that every size and fade the measured frames draw has been drawn once.
    for (int i = 0; i < 120; ++i) {
        rt.Step(kDt);
        o.display->Present();
    }
    double bare = BareFrameSeconds(o.display->renderer());
    long long allocs = bench::Allocations();
    auto t0 = std::chrono::steady_clock::now();
    long frames = 0;
    for (auto _ : state) {
        rt.Step(kDt);
        SDL_RenderPresent(o.display->renderer());
        ++frames;
    }
    double frame =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / std::max(frames, 1L);
    // Read before the counters below are set: each new counter allocates.
    long long made = bench::Allocations() - allocs;
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["x_bare"] = frame / bare;
    state.counters["allocs_per_frame"] =
        static_cast<double>(made) / static_cast<double>(std::max(frames, 1L));
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
    state.counters["draw_calls"] = static_cast<double>(renderer.stats().drawCalls);
    state.counters["pixels_drawn"] = static_cast<double>(renderer.stats().pixels);
    state.counters["extra_MB"] = static_cast<double>(renderer.extraPixels()) * 4 / (1 << 20);
    renderer.Detach();
}

// Argument 1: every frame drawn in full; 0: only what changed.
void BM_BusyFrameSoftware(benchmark::State& state) { SoftwareFrames(state, BuildBusyScene); }
BENCHMARK(BM_BusyFrameSoftware)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MenuFrameSoftware(benchmark::State& state) { SoftwareFrames(state, BuildMenuScene); }
BENCHMARK(BM_MenuFrameSoftware)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The menu at rest in a real window (run under a display, e.g. `xvfb-run -a`), without vsync, at
// 540 x 960 points: the drawn picture is kept in a texture and copied to the back buffer each frame.
// Argument 0: 1 for every frame drawn in full; argument 1: 1 for the software renderer, 0 for the
// accelerated one when there is one.
void BM_MenuFrameWindow(benchmark::State& state) {
    Quiet quiet;
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (xvfb-run -a)");
        return;
    }
    auto display = Display::Create({Display::Mode::Window, 540, 960, "bench", false, state.range(1) != 0});
    if (!display) {
        state.SkipWithError("no window");
        return;
    }
    SDL_Renderer* r = display->renderer();
    {
        ImageCache images{VIMO_SOURCE_ASSETS_DIR};
        TextRasterizer text;
        Runtime rt;
        BuildMenuScene(rt);
        Screen::Metrics(rt) = {display->pixelWidth(), display->pixelHeight(), 160};
        UIRenderer renderer(r, images, text);
        renderer.fullRedraw = state.range(0) != 0;
        renderer.Attach(rt);
        auto frame = [&] {
            SDL_PumpEvents();
            rt.Step(kDt);
            display->Present();
        };
        for (int i = 0; i < 30; ++i) frame();
        double bare = 0;
        {
            for (int i = 0; i < 20; ++i) ClearAndPresent(r);
            auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < 200; ++i) {
                SDL_PumpEvents();
                ClearAndPresent(r);
            }
            bare = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 200;
        }
        frame();  // the bare frames wiped the back buffer; the kept picture is copied again
        long long allocs = bench::Allocations();
        auto t0 = std::chrono::steady_clock::now();
        long frames = 0;
        for (auto _ : state) {
            frame();
            ++frames;
        }
        double per = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                     std::max(frames, 1L);
        long long made = bench::Allocations() - allocs;  // before the counters, which allocate
        state.counters["bare_ms"] = bare * 1e3;
        state.counters["x_bare"] = per / bare;
        state.counters["allocs_per_frame"] =
            static_cast<double>(made) / static_cast<double>(std::max(frames, 1L));
        state.counters["draw_calls"] = static_cast<double>(renderer.stats().drawCalls);
        state.SetLabel(display->rendererName() +
                       (renderer.drawsToTarget() && !renderer.fullRedraw ? ", kept in a texture" : ""));
        renderer.Detach();
        text.ForgetRenderer(r);
        images.ForgetRenderer(r);
    }
}
BENCHMARK(BM_MenuFrameWindow)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

void HeadlessFrames(benchmark::State& state, void (*build)(Runtime&)) {
    Quiet quiet;
    Runtime rt;
    build(rt);
    for (int i = 0; i < 30; ++i) rt.Step(kDt);
    long long allocs = bench::Allocations();
    long frames = 0;
    for (auto _ : state) {
        rt.Step(kDt);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - allocs) / static_cast<double>(std::max(frames, 1L));
}

void BM_BusyFrameHeadless(benchmark::State& state) { HeadlessFrames(state, BuildBusyScene); }
BENCHMARK(BM_BusyFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_MenuFrameHeadless(benchmark::State& state) { HeadlessFrames(state, BuildMenuScene); }
BENCHMARK(BM_MenuFrameHeadless)->Unit(benchmark::kMicrosecond);

// The same menu with the keyboard's focus ring shown on the play button: every frame checks that
// the button can still be reached and places the ring around it. Against BM_MenuFrameHeadless,
// the ring's own cost.
void BuildMenuSceneWithFocusRing(Runtime& rt) {
    BuildMenuScene(rt);
    for (int i = 0; i < 120; ++i) rt.Step(kDt);  // the entrance brings the buttons in
    EventSystem::Of(rt).QueueKeyDown(KeyCode::Tab);
    EventSystem::Of(rt).QueueKeyUp(KeyCode::Tab);
    rt.Step(kDt);
    if (!FocusNavigator::Of(rt).ringShown()) Debug::LogError("the focus ring did not show");
}
void BM_MenuFrameHeadlessFocusRing(benchmark::State& state) {
    HeadlessFrames(state, BuildMenuSceneWithFocusRing);
}
BENCHMARK(BM_MenuFrameHeadlessFocusRing)->Unit(benchmark::kMicrosecond);

// The draw list alone: tree walk and triangle building, no SDL.
void BM_BusyFrameDrawList(benchmark::State& state) {
    Quiet quiet;
    Runtime rt;
    BuildBusyScene(rt);
    rt.Step(kDt);
    DrawList list;
    for (auto _ : state) {
        CanvasDrawer::Build(rt, list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_BusyFrameDrawList)->Unit(benchmark::kMicrosecond);

// The end-of-game countdown: one 640-unit ring whose fill shrinks every frame, over a plain
// background, drawn by the software renderer (only what changed). Argument 0: the hard-edged wedge
// of a disc it used to be; 1: the anti-aliased ring.
struct Countdown : Component {
    Ref<Image> ring;
    int frame = 0;
    void Update() override {
        if (ring) ring->fillAmount = 1 - static_cast<float>(frame++ % 1200) / 1200.f;
    }
};

void BM_CountdownRingSoftware(benchmark::State& state) {
    Offscreen o;
    Runtime rt;
    Screen::Metrics(rt) = {kW, kH, 420};
    Node* canvas = Canvas::Create(rt)->node();
    Node* bg = rt.CreateNode("Background", canvas);
    bg->anchorMin = {0, 0};
    bg->anchorMax = {1, 1};
    bg->sizeDelta = {0, 0};
    bg->AddComponent<Image>()->color = Color::FromRGBA8(250, 246, 238);
    Node* n = rt.CreateNode("Ring", canvas);
    n->sizeDelta = {640, 640};
    auto* ring = n->AddComponent<Image>();
    ring->sprite = state.range(0) ? Sprite::Ring(0.16f) : Sprite::Disc();
    ring->color = Color::FromRGBA8(108, 99, 255);
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    n->AddComponent<Countdown>()->ring = ring;
    UIRenderer renderer(o.display->renderer(), o.images, o.text);
    renderer.Attach(rt);
    for (int i = 0; i < 60; ++i) rt.Step(kDt);
    double bare = BareFrameSeconds(o.display->renderer());
    auto t0 = std::chrono::steady_clock::now();
    long frames = 0;
    for (auto _ : state) {
        rt.Step(kDt);
        SDL_RenderPresent(o.display->renderer());
        ++frames;
    }
    double frame =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / std::max(frames, 1L);
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["x_bare"] = frame / bare;
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
    renderer.Detach();
}
BENCHMARK(BM_CountdownRingSoftware)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
