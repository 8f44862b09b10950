// One whole move on the plain puzzle state, as a component applies it: a traced path of three
// balls merged, then the fall and refill with the spawns drawn beforehand. The baseline copies the
// state (what applying a move to a copy costs before any rule runs), in the same run.
#include <benchmark/benchmark.h>

#include <array>

#include "game/rules/Puzzle.h"

using namespace vimo;

namespace {

// A full 5x5 board whose bottom row starts with three 4s.
rules::Puzzle Start() {
    rules::Puzzle p;
    p.grid.side = 5;
    for (int i = 0; i < 25; ++i) p.grid.values[static_cast<size_t>(i)] = (i / 5 + i % 5) % 2 ? 64 : 128;
    p.grid.values[0] = p.grid.values[1] = p.grid.values[2] = 4;
    p.coins[1] = 1;
    p.credit = 100;
    return p;
}

constexpr std::array<board::Slot, 3> kPath{{{0, 0}, {0, 1}, {0, 2}}};
constexpr std::array<rules::Spawn, 3> kSpawns{{{2, false}, {4, true}, {8, false}}};

void BM_CopyPuzzle(benchmark::State& state) {
    const rules::Puzzle start = Start();
    for (auto _ : state) {
        rules::Puzzle p = start;
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_CopyPuzzle);

void BM_TracedMergeMove(benchmark::State& state) {
    const rules::Puzzle start = Start();
    for (auto _ : state) {
        rules::Puzzle p = start;
        auto merged = rules::TracePath(p, kPath);
        auto fell = rules::FallAndRefill(p, kSpawns);
        benchmark::DoNotOptimize(merged);
        benchmark::DoNotOptimize(fell);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_TracedMergeMove);

void BM_MergeBoosterMove(benchmark::State& state) {
    const rules::Puzzle start = Start();
    for (auto _ : state) {
        rules::Puzzle p = start;
        auto merged = rules::MergeBooster(p, {0, 2}, 200);
        auto fell = rules::FallAndRefill(p, kSpawns);
        benchmark::DoNotOptimize(merged);
        benchmark::DoNotOptimize(fell);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_MergeBoosterMove);

}  // namespace
