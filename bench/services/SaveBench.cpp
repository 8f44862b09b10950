// The cost of a preference save after a merge (20 changed entries): what the main thread pays for
// Save() (the goal is at most 0.1 ms), and how long until the save is committed to the file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/services/SqlitePreferenceStore.h"

using namespace vimo;

namespace {

constexpr int kEntries = 20;

struct BenchFile {
    std::filesystem::path dir;
    BenchFile() {
        dir = std::filesystem::temp_directory_path() / ("vimo-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    ~BenchFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path file() const { return dir / "prefs.db"; }
};

const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (int i = 0; i < kEntries; ++i) k.push_back("Board5_slot" + std::to_string(i));
        return k;
    }();
    return keys;
}

void Change(PreferenceStore& store, int round) {
    for (int i = 0; i < kEntries; ++i) store.SetInt(Keys()[i], round * 31 + i);
}

// The 20 writes alone, the floor under the next two.
void BM_Set20(benchmark::State& state) {
    BenchFile f;
    SqlitePreferenceStore store(f.file());
    int round = 0;
    for (auto _ : state) Change(store, ++round);
    state.SetLabel("20 SetInt, no save");
}
BENCHMARK(BM_Set20);

// Times only the Save() call on the main thread. With waitEachTime the writer is idle at every
// save (the usual case: one save per merge, merges far apart); without, saves come back to back
// while the writer is busy and each merges with the one still waiting. A mean hides the rare slow
// save that makes a frame late, so the counters give the median, the 99th percentile and the
// slowest call, in microseconds.
void TimeMainThreadSave(benchmark::State& state, bool waitEachTime) {
    BenchFile f;
    SqlitePreferenceStore store(f.file());
    std::vector<double> samples;
    samples.reserve(1 << 16);
    int round = 0;
    for (auto _ : state) {
        Change(store, ++round);
        auto t0 = std::chrono::steady_clock::now();
        store.Save();
        auto t1 = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
        if (waitEachTime) store.WaitIdle();
    }
    store.WaitIdle();
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) {
        return samples[static_cast<size_t>(q * static_cast<double>(samples.size() - 1))];
    };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = samples.back();
}

void BM_SaveMainThreadIdleWriter(benchmark::State& state) { TimeMainThreadSave(state, true); }
// The manual time counts only the call, a few microseconds, so left to itself the library would run
// tens of thousands of saves, each waiting for its sync: a fixed count gives the percentiles in
// seconds.
BENCHMARK(BM_SaveMainThreadIdleWriter)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);

void BM_SaveMainThreadBusyWriter(benchmark::State& state) { TimeMainThreadSave(state, false); }
BENCHMARK(BM_SaveMainThreadBusyWriter)->UseManualTime()->Iterations(4000)->Unit(benchmark::kMicrosecond);

// From Save() until the transaction is committed (WAL, synchronous=FULL: includes the fsync).
void BM_SaveUntilOnDisk(benchmark::State& state) {
    BenchFile f;
    SqlitePreferenceStore store(f.file());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Change(store, ++round);
        state.ResumeTiming();
        store.Save();
        store.WaitIdle();
    }
}
BENCHMARK(BM_SaveUntilOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
