// The board rules on the hot path of a move, on a 5x5 board: the game-over check and the hint
// search after every change, the fall and refill plan after every merge, and the saved-board text
// written after every change and read at every play. A bare copy of the grid is the baseline.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "game/rules/BoardRules.h"

using namespace vimo::board;

namespace {

// A full 5x5 board without a move (the worst case of both searches: every pair is looked at).
Grid NoMoveBoard() {
    Grid g;
    g.side = 5;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) g.at(r, c) = (r + c) % 2 ? 2 : 4;
    return g;
}

void BM_CopyGrid(benchmark::State& state) {
    const Grid g = NoMoveBoard();
    for (auto _ : state) {
        Grid copy = g;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyGrid);

void BM_GameOverCheck(benchmark::State& state) {
    const Grid g = NoMoveBoard();
    for (auto _ : state) benchmark::DoNotOptimize(CheckMoves(g));
}
BENCHMARK(BM_GameOverCheck);

void BM_HintSearch(benchmark::State& state) {
    const Grid g = NoMoveBoard();
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindHorizontalHint(g));
        benchmark::DoNotOptimize(FindVerticalHint(g));
    }
}
BENCHMARK(BM_HintSearch);

// A three-ball merge in the bottom row: two columns fall four slots each, two new balls.
void BM_FallAndRefill(benchmark::State& state) {
    Grid full = NoMoveBoard();
    full.at(0, 0) = full.at(0, 1) = 0;
    const long long before = vimo::bench::Allocations();
    for (auto _ : state) {
        Grid g = full;
        FallPlan plan = PlanFall(g);
        benchmark::DoNotOptimize(plan);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(vimo::bench::Allocations() - before),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FallAndRefill);

std::vector<int32_t> Values() {
    const Grid g = NoMoveBoard();
    std::vector<int32_t> v(g.values.begin(), g.values.begin() + 25);
    v[7] = 1024;
    v[12] = 65536;
    return v;
}

void BM_SavedBoardWrite(benchmark::State& state) {
    const std::vector<int32_t> values = Values();
    const std::vector<uint8_t> coins(25, 0);
    for (auto _ : state) {
        std::string v = BoardValuesText(values);
        std::string f = BoardFlagsText(coins);
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_SavedBoardWrite);

void BM_SavedBoardRead(benchmark::State& state) {
    const std::string v = BoardValuesText(Values());
    const std::string f = BoardFlagsText(std::vector<uint8_t>(25, 0));
    for (auto _ : state) benchmark::DoNotOptimize(ParseSavedBoard(v, f, 5));
}
BENCHMARK(BM_SavedBoardRead);

}  // namespace

BENCHMARK_MAIN();
