// A long path held on the real "Main" scene, drawn by the software renderer at 1080 x 1920 as the
// app draws: every ball of the 5x5 board made a 2, the finger traces all 25 in a snake from the
// bottom row up, keeps the press and circles over the board, so each frame the line's loose end
// moves and the scene redraws where it went (full_frames: the share of frames drawn in full). Beside it in
// the same run: the same board still (the finger circling without a press) and a bare clear-and-present of
// the same renderer. Argument 1: every frame drawn in full; 0: only what changed.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "bench/support/MainGame.h"
#include "bench/support/Offscreen.h"
#include "engine/backend/InputScript.h"
#include "engine/backend/UIRenderer.h"
#include "engine/ui/EventSystem.h"
#include "game/board/BoardItem.h"
#include "game/board/BoardManager.h"
#include "game/board/TraceManager.h"
#include "game/shell/TimerUtility.h"

using namespace vimo;

namespace {

constexpr float kDt = bench::MainGame::kDt;

// Seconds per bare clear-and-present on the renderer.
double BareFrameSeconds(SDL_Renderer* r) {
    auto frame = [r] {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    };
    for (int i = 0; i < 20; ++i) frame();
    auto t0 = std::chrono::steady_clock::now();
    constexpr int kFrames = 200;
    for (int i = 0; i < kFrames; ++i) frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kFrames;
}

// The board's slots in a snake: the bottom row left to right, the next right to left, and so on.
std::vector<std::pair<int, int>> Snake(int side) {
    std::vector<std::pair<int, int>> path;
    for (int r = 0; r < side; ++r)
        for (int i = 0; i < side; ++i) path.push_back({r, r % 2 == 0 ? i : side - 1 - i});
    return path;
}

void Frames(benchmark::State& state, bool holdPath) {
    bench::Offscreen o;
    bench::MainGame g;
    BoardManager& board = *BoardManager::instance;
    for (int r = 0; r < board.row; ++r)
        for (int c = 0; c < board.column; ++c)
            if (BoardItem* b = board.ItemAt(r, c)) {
                b->amount = 2;
                b->setAmountAndUI();
            }
    UIRenderer renderer(o.display->renderer(), o.images, o.text);
    renderer.fullRedraw = state.range(0) != 0;
    renderer.Attach(g.rt);
    auto* slots = g.rt.GetService<InputScript::SlotLocator>();
    EventSystem& events = EventSystem::Of(g.rt);
    auto step = [&] {
        g.rt.Step(kDt);
        SDL_RenderPresent(o.display->renderer());
    };
    const std::vector<std::pair<int, int>> path = Snake(board.row);
    Vec2 centre = *slots->centre(board.row / 2, board.column / 2);
    // A circle one and a half slots wide around the middle ball never enters the path's last two
    // balls (the top row's right end), so the path keeps all its balls.
    float radius = 1.5f * std::fabs(slots->centre(board.row / 2, board.column / 2 + 1)->x - centre.x);
    if (holdPath) {
        events.QueuePointerDown(*slots->centre(path[0].first, path[0].second));
        step();
        for (size_t i = 1; i < path.size(); ++i) {
            events.QueuePointerMove(*slots->centre(path[i].first, path[i].second));
            step();
        }
    }
    long frame = 0;
    // The finger goes round once in two seconds.
    auto finger = [&] {
        float a = static_cast<float>(frame) * 6.2831853f / 120.f;
        return Vec2{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
    };
    for (; frame < 120; ++frame) {  // one whole round warms the caches
        events.QueuePointerMove(finger());
        step();
    }
    double bare = BareFrameSeconds(o.display->renderer());
    long long allocs = bench::Allocations();
    auto t0 = std::chrono::steady_clock::now();
    long measured = 0, fullFrames = 0;
    for (auto _ : state) {
        // No hint pops the balls while the path is held: only the line moves.
        if (TimerUtility::instance) TimerUtility::instance->CancelHint();
        events.QueuePointerMove(finger());
        step();
        fullFrames += renderer.stats().full;
        ++frame;
        ++measured;
    }
    double per = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                 static_cast<double>(std::max(measured, 1L));
    long long made = bench::Allocations() - allocs;  // before the counters, which allocate
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["x_bare"] = per / bare;
    state.counters["allocs_per_frame"] =
        static_cast<double>(made) / static_cast<double>(std::max(measured, 1L));
    state.counters["path"] = static_cast<double>(TraceManager::instance->SelectedBoardItems.size());
    state.counters["pixels"] = static_cast<double>(renderer.stats().pixels);
    state.counters["full_frames"] =
        static_cast<double>(fullFrames) / static_cast<double>(std::max(measured, 1L));
    state.counters["commands"] = static_cast<double>(renderer.stats().commands);
    renderer.Detach();
}

void BM_HeldLongPathFrame(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_HeldLongPathFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_StillBoardFrame(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_StillBoardFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
