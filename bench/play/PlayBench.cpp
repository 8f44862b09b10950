// The game's own "Main" scene as the app builds it, measured while it is busiest and over a long
// session (run it on its own, --benchmark_filter=Session, for a peak of its own):
//  - one frame while a new game's 25 balls fall in and a level-up burst plays, headless (the
//    frame's logic alone) and offscreen (drawn by the software renderer at 1080 x 1920, only what
//    changed, as the app draws);
//  - the peak resident memory (VmHWM) after five minutes of the runtime's clock of scripted play:
//    a merge of two equal neighbours every second, a full-screen ad and the level-finished panel
//    closed when they come, a new game whenever the board is stuck, Home and Play again every
//    minute, offscreen with drawing.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/Scenes.h"
#include "bench/support/AllocCounter.h"
#include "bench/support/BareBlit.h"
#include "bench/support/MainGame.h"
#include "bench/support/Offscreen.h"
#include "engine/backend/CachedSpriteSizes.h"
#include "engine/backend/Display.h"
#include "engine/backend/InputScript.h"
#include "engine/backend/UIRenderer.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/images/ImageCache.h"
#include "engine/services/PreferenceFile.h"
#include "engine/services/SqlitePreferenceStore.h"
#include "engine/text/TextRasterizer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "game/board/BoardItem.h"
#include "game/board/BoardManager.h"
#include "game/board/BurstAnimationController.h"
#include "game/board/LevelManager.h"
#include "game/common/Theme.h"
#include "game/shell/GameUIManager.h"

using namespace vimo;

namespace {

constexpr int kW = 1080, kH = 1920;
constexpr float kDt = 1.f / 60.f;

// A data folder of its own, removed at the end, with the first launch and the consent answer
// already behind it, so "Main" opens straight on the menu.
using Data = bench::MainGame::Data;

Theme ShippedTheme() {
    std::string error;
    auto theme = Theme::Load(std::filesystem::path(VIMO_SOURCE_ASSETS_DIR) / "themes/default.json", error);
    if (!theme) {
        Logger()->error("{}", error);
        std::abort();
    }
    return *theme;
}

// The app's runtime on "Main", played: the menu has entered and the board is filled and still.
struct Game {
    Data data;  // outlives the runtime: its teardown may still save
    Theme theme = ShippedTheme();
    // The pictures' own sizes, as the app answers them: the backdrop keeps its proportions.
    ImageCache sizes{VIMO_SOURCE_ASSETS_DIR};
    CachedSpriteSizes spriteSizes{sizes};
    Runtime rt{7};
    Game() {
        Logger()->set_level(spdlog::level::warn);
        Screen::Metrics(rt) = {kW, kH, 420};
        rt.SetService<SpriteSizeProvider>(&spriteSizes);
        rt.SetService<PreferenceStore>(data.store.get());
        RegisterGameScenes(rt, theme);
        rt.LoadSceneNow("Main");
        Steps(1.5f);
        BoardManager::instance->ResumeGame();
        Steps(2.5f);
    }
    void Steps(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) rt.Step(kDt);
    }
    // A new game (its 25 balls fall in) and the level-up's burst over the board.
    void StartBusySecond() {
        BoardManager::instance->PlayNewGame();
        LevelManager* levels = LevelManager::instance.get();
        Node* burst = rt.Instantiate(levels->BurstPrefab, levels->BurstTransform);
        burst->SetActive(true);
        burst->GetComponent<BurstAnimationController>()->Brust();
    }
};

// Every 60th frame starts another second of falling balls and a burst, so each measured frame is
// one of such a second.
// Also counts the frames that allocate at all: the game's logic allocates on the frames it makes
// or saves something (the new game, its balls dropping in, the burst), every other frame not.
void BusyFrames(benchmark::State& state, Game& g, const std::function<void()>& present) {
    long frames = 0, allocating = 0;
    long long allocs = bench::Allocations();
    for (auto _ : state) {
        long long before = bench::Allocations();
        if (frames % 60 == 0) g.StartBusySecond();
        g.rt.Step(kDt);
        present();
        if (bench::Allocations() != before) ++allocating;
        ++frames;
    }
    const double made = static_cast<double>(bench::Allocations() - allocs);
    const double n = static_cast<double>(std::max(frames, 1L));
    state.counters["allocs_per_frame"] = made / n;
    state.counters["allocating_frames_per_second"] = static_cast<double>(allocating) * 60 / n;
}

void BM_FallingBoardAndBurstHeadless(benchmark::State& state) {
    Game g;
    BusyFrames(state, g, [] {});
}
BENCHMARK(BM_FallingBoardAndBurstHeadless)->Unit(benchmark::kMicrosecond)->MinTime(3);

using bench::Offscreen;

void BM_FallingBoardAndBurstOffscreen(benchmark::State& state) {
    Offscreen o;
    Game g;
    UIRenderer renderer(o.display->renderer(), o.images, o.text);
    renderer.Attach(g.rt);
    for (int i = 0; i < 120; ++i) {  // warm the text and image caches through two busy seconds
        if (i % 60 == 0) g.StartBusySecond();
        g.rt.Step(kDt);
        o.display->Present();
    }
    BusyFrames(state, g, [&] { SDL_RenderPresent(o.display->renderer()); });
    renderer.Detach();
}
BENCHMARK(BM_FallingBoardAndBurstOffscreen)->Unit(benchmark::kMillisecond)->MinTime(3);

// The busy second drawn as above, frame by frame, against a bare blitter on a renderer of its own
// that clears the same regions and blits pre-rendered sprites of the same number and sizes to the
// same places (bench/support/BareBlit.h); extra_MB is what the renderer holds beside the picture to
// draw faster (kept pre-scaled pictures, the composed still layers). With VIMO_PIECES_OUT=FILE the recorded
// frames are written for the standalone vimo_bare_blit.
void BM_BusyFrameAgainstBareBlit(benchmark::State& state) {
    Offscreen o;
    Game g;
    UIRenderer renderer(o.display->renderer(), o.images, o.text);
    renderer.Attach(g.rt);
    for (int i = 0; i < 120; ++i) {
        if (i % 60 == 0) g.StartBusySecond();
        g.rt.Step(kDt);
        o.display->Present();
    }
    SDL_Surface* bareTarget = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* bare = SDL_CreateSoftwareRenderer(bareTarget);
    double ours = 0, blit = 0, pieces = 0;
    long frames = 0;
    std::vector<UIRenderer::DrawnPieces> recorded;
    for (auto _ : state) {
        for (int f = 0; f < 60; ++f) {
            if (f == 0) g.StartBusySecond();
            UIRenderer::DrawnPieces drawn;
            renderer.record = &drawn;
            auto t0 = std::chrono::steady_clock::now();
            g.rt.Step(kDt);
            SDL_RenderPresent(o.display->renderer());
            ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            renderer.record = nullptr;
            bench::BareBlit b(bare, drawn.fills, drawn.pieces);
            blit += b.FrameSeconds(5);
            pieces += static_cast<double>(drawn.pieces.size());
            ++frames;
            if (recorded.size() < 60) recorded.push_back(std::move(drawn));
        }
    }
    if (const char* out = std::getenv("VIMO_PIECES_OUT")) {
        std::ofstream file(out);
        for (const auto& d : recorded) {
            file << "frame\n";
            for (const SDL_Rect& r : d.fills)
                file << "fill " << r.x << ' ' << r.y << ' ' << r.w << ' ' << r.h << '\n';
            for (const SDL_Rect& r : d.pieces)
                file << "piece " << r.x << ' ' << r.y << ' ' << r.w << ' ' << r.h << '\n';
        }
    }
    SDL_DestroyRenderer(bare);
    SDL_FreeSurface(bareTarget);
    double n = static_cast<double>(std::max(frames, 1L));
    state.counters["frame_ms"] = ours / n * 1e3;
    state.counters["bare_blit_ms"] = blit / n * 1e3;
    state.counters["x_bare_blit"] = ours / blit;
    state.counters["pieces_per_frame"] = pieces / n;
    state.counters["extra_MB"] = static_cast<double>(renderer.extraPixels()) * 4 / (1 << 20);
    renderer.Detach();
}
BENCHMARK(BM_BusyFrameAgainstBareBlit)->Unit(benchmark::kMillisecond)->Iterations(5);

long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
    return -1;
}

void BM_SessionPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        Offscreen o;
        Game g;
        UIRenderer renderer(o.display->renderer(), o.images, o.text);
        renderer.Attach(g.rt);
        EventSystem* events = EventSystem::Find(g.rt);
        state.counters["VmRSS_at_start_MB"] = static_cast<double>(StatusKb("VmRSS:")) / 1024.0;
        int merges = 0, newGames = 0, levelUps = 0, adsClosed = 0;
        auto frame = [&] {
            g.rt.Step(kDt);
            o.display->Present();
        };
        for (int second = 0; second < 60 * state.range(0); ++second) {
            if (second % 60 == 59) {  // home and back into the game
                GameUIManager::instance->Home();
                for (int i = 0; i < 90; ++i) frame();
                BoardManager::instance->ResumeGame();
            }
            auto* slots = g.rt.GetService<InputScript::SlotLocator>();
            auto pair = slots ? bench::EqualNeighbours(*BoardManager::instance) : std::nullopt;
            if (Node* close = g.rt.FindDeep("Close"); close && close->activeInHierarchy()) {
                // A full-screen ad, once its close button shows: closed as a player would.
                if (auto* b = close->GetComponent<Button>()) b->onClick.Invoke();
                ++adsClosed;
            } else if (slots && pair) {
                events->QueuePointerDown(*slots->centre(pair->first.first, pair->first.second));
                frame();
                Vec2 to = *slots->centre(pair->second.first, pair->second.second);
                events->QueuePointerMove(to);
                frame();
                events->QueuePointerUp(to);
                ++merges;
            } else if (GameUIManager::instance->ActiveScreen == Screens::LevelFinishMenu) {
                LevelManager::instance->CloseLevelFinisPopUp();
                ++levelUps;
            } else {  // stuck, or the end-of-game panel
                BoardManager::instance->PlayNewGame();
                ++newGames;
            }
            for (int i = 0; i < 60; ++i) frame();
        }
        renderer.Detach();
        state.counters["merges"] = merges;
        state.counters["new_games"] = newGames;
        state.counters["level_ups"] = levelUps;
        state.counters["ads_closed"] = adsClosed;
    }
    state.counters["VmHWM_MB"] = static_cast<double>(StatusKb("VmHWM:")) / 1024.0;
    state.counters["VmRSS_MB"] = static_cast<double>(StatusKb("VmRSS:")) / 1024.0;
}
// The argument is the session's minutes: a peak that grew with the length would show a leak.
BENCHMARK(BM_SessionPeakMemory)->Arg(1)->Arg(5)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
