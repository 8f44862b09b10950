// The main-thread queue and the routine builders, each beside a bare baseline measured in the same
// run: calling the same actions directly, and starting the engine's own wait routine.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "libs/utilities/ActionQueue.h"
#include "libs/utilities/CoroutineManager.h"
#include "libs/utilities/CoroutineManagerExtensions.h"
#include "libs/utilities/ThreadDispatcher.h"

using namespace vimo;

namespace {

struct Host : Component {};

// Baseline: the actions called in place, no queue.
void BM_DirectCalls(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    long long sum = 0;
    std::vector<std::function<void()>> actions;
    for (auto _ : state) {
        actions.clear();
        for (int i = 0; i < n; ++i) actions.emplace_back([&sum, i] { sum += i; });
        for (auto& a : actions) a();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DirectCalls)->Arg(1)->Arg(64);

// Push then drain through the lock-free queue alone.
void BM_ActionQueuePushPop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ActionQueue queue;
    long long sum = 0;
    std::function<void()> action;
    const long long before = bench::Allocations();
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) queue.Push([&sum, i] { sum += i; });
        while (queue.TryPop(action)) action();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["allocs_per_action"] = benchmark::Counter(
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations() * n));
}
BENCHMARK(BM_ActionQueuePushPop)->Arg(1)->Arg(64);

// A whole frame of an empty scene whose dispatcher drains n posted actions.
void BM_DispatcherFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Runtime rt(1);
    ThreadDispatcher::Init();
    rt.Step(1 / 60.f);
    long long sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) ThreadDispatcher::AddAction([&sum, i] { sum += i; });
        rt.Step(1 / 60.f);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DispatcherFrame)->Arg(0)->Arg(1)->Arg(64);

Routine EngineWait() { co_await NextFrame(); }

// Baseline: one engine routine that waits one frame, started and finished every frame.
void BM_StartEngineRoutine(benchmark::State& state) {
    Runtime rt(1);
    Host* host = rt.CreateNode("Host")->AddComponent<Host>();
    rt.Step(1 / 60.f);
    const long long before = bench::Allocations();
    for (auto _ : state) {
        host->StartCoroutine(EngineWait());
        rt.Step(1 / 60.f);
    }
    state.counters["allocs_per_routine"] = benchmark::Counter(
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StartEngineRoutine);

// RunDelayedCoroutine(0) with the default clock: builder frame, its nested wait, and the action.
void BM_StartDelayedRoutine(benchmark::State& state) {
    Runtime rt(1);
    Host* host = rt.CreateNode("Host")->AddComponent<Host>();
    rt.Step(1 / 60.f);
    int ran = 0;
    const long long before = bench::Allocations();
    for (auto _ : state) {
        CoroutineManagerExtensions::StartCoroutine(
            CoroutineManager::RunDelayedCoroutine(0, [&ran] { ++ran; }), host);
        rt.Step(1 / 60.f);
    }
    benchmark::DoNotOptimize(ran);
    state.counters["allocs_per_routine"] = benchmark::Counter(
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StartDelayedRoutine);

}  // namespace

BENCHMARK_MAIN();
