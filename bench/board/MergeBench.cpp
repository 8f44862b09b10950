// One merge through the real "Main" scene, headless: a press on a ball, a drag onto its equal
// neighbour, the release, and the frames until the merged board is in the preference store and
// every animation has ended. Beside it, the same number of frames of the still board: what a merge
// costs is the difference. The level-finished panel and the end of a game are dealt with outside the
// timing.
#include <benchmark/benchmark.h>

#include <optional>
#include <utility>

#include "bench/support/MainGame.h"
#include "engine/backend/InputScript.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/board/BoardItem.h"
#include "game/board/LevelManager.h"
#include "game/shell/GameUIManager.h"

using namespace vimo;

namespace {

using Slot = std::pair<int, int>;

// A board with a merge to make, on the playing screen: what the last merge left in the way is
// closed or started anew.
std::pair<Slot, Slot> ReadyBoard(bench::MainGame& g) {
    // Kept below the level bar's end: a level-up would bring its panel and a booster's
    // demonstration over the board.
    LevelManager::instance->MergeCount = 0;
    for (;;) {
        if (Node* ad = g.rt.FindDeep("HouseAdCard"); ad && ad->activeInHierarchy()) {
            // A full-screen ad: closed once its close button shows.
            if (Node* close = g.rt.FindDeep("Close"); close && close->activeInHierarchy())
                close->GetComponent<Button>()->onClick.Invoke();
            g.Steps(0.5f);
            continue;
        }
        if (GameUIManager::instance->ActiveScreen == Screens::LevelFinishMenu) {
            LevelManager::instance->CloseLevelFinisPopUp();
            g.Steps(1);
            continue;
        }
        if (auto pair = bench::EqualNeighbours(*BoardManager::instance);
            pair && GameUIManager::instance->ActiveScreen == Screens::Gameplayscreen)
            return *pair;
        BoardManager::instance->PlayNewGame();
        g.Steps(2.5f);
    }
}

std::string StoredBoard(const bench::MainGame& g) {
    return g.data.store->GetString("PuzzleState" + std::to_string(BoardManager::instance->row), "");
}

void BM_MergeThroughTheScene(benchmark::State& state) {
    bench::MainGame g;
    auto* slots = g.rt.GetService<InputScript::SlotLocator>();
    EventSystem& events = EventSystem::Of(g.rt);
    long frames = 0, merges = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto [from, to] = ReadyBoard(g);
        std::string before = StoredBoard(g);
        // What loops for good on the board (a pulsing button) is not the merge's.
        const int looping = g.rt.tweens.ActiveCount();
        state.ResumeTiming();
        events.QueuePointerDown(*slots->centre(from.first, from.second));
        g.rt.Step(bench::MainGame::kDt);
        Vec2 end = *slots->centre(to.first, to.second);
        events.QueuePointerMove(end);
        g.rt.Step(bench::MainGame::kDt);
        events.QueuePointerUp(end);
        int n = 2;
        do {
            g.rt.Step(bench::MainGame::kDt);
            ++n;
        } while (n < 600 && (g.rt.tweens.ActiveCount() > looping || StoredBoard(g) == before));
        frames += n;
        ++merges;
    }
    state.counters["frames_per_merge"] =
        static_cast<double>(frames) / static_cast<double>(std::max(merges, 1L));
}
BENCHMARK(BM_MergeThroughTheScene)->Unit(benchmark::kMicrosecond)->MinTime(2);

// The still board stepped for as many frames as a merge takes (its argument).
void BM_StillBoardFrames(benchmark::State& state) {
    bench::MainGame g;
    for (auto _ : state)
        for (int i = 0; i < state.range(0); ++i) g.rt.Step(bench::MainGame::kDt);
}
BENCHMARK(BM_StillBoardFrames)->Arg(1)->Arg(61)->Unit(benchmark::kMicrosecond)->MinTime(1);

}  // namespace

BENCHMARK_MAIN();
