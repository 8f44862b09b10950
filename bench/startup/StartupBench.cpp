// Cold start of the game to its first presented offscreen frame and screenshot, against the bare
// SDL program (vimo_bare_start) measured pair by pair in the same run. Each iteration starts both
// processes once; the counters give wall time per start and peak resident memory of each, and
// their ratios.
//     vimo_startup_bench --benchmark_repetitions=5
//     VIMO_STARTUP_APP=/path/to/older/vimo vimo_startup_bench    (another build, for before/after)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/Spawn.h"

namespace {

using vimo::bench::Run;
using vimo::bench::Spawn;

std::string AppBinary() {
    const char* other = std::getenv("VIMO_STARTUP_APP");
    return other && *other ? other : VIMO_APP_BINARY;
}

void BM_ColdStartAgainstBare(benchmark::State& state) {
    const std::string app = AppBinary();
    auto dir = std::filesystem::temp_directory_path() / ("vimo-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // A returning player's start: the data folder exists from a run before the timed ones.
    Spawn({app, "--headless", "--frames", "1", "--data-dir", (dir / "data").string()});
    double game = 0, bare = 0, gameMB = 0, bareMB = 0;
    int n = 0;
    for (auto _ : state) {
        Run g = Spawn({app, "--offscreen", "--frames", "1", "--screenshot", (dir / "g.png").string(),
                       "--data-dir", (dir / "data").string()});
        Run b = Spawn({VIMO_BARE_BINARY, (dir / "b.png").string()});
        if (!g.ok || !b.ok) {
            state.SkipWithError("a process failed");
            break;
        }
        game += g.seconds, bare += b.seconds, gameMB = std::max(gameMB, g.peakMB),
                                              bareMB = std::max(bareMB, b.peakMB);
        ++n;
    }
    std::filesystem::remove_all(dir);
    if (n == 0) return;
    state.counters["game_ms"] = game / n * 1e3;
    state.counters["bare_ms"] = bare / n * 1e3;
    state.counters["x_bare"] = game / bare;
    state.counters["game_peak_MB"] = gameMB;
    state.counters["bare_peak_MB"] = bareMB;
    state.counters["x_bare_peak"] = gameMB / bareMB;
}
BENCHMARK(BM_ColdStartAgainstBare)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
