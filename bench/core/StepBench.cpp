// One headless frame of a busy scene: 500 nodes, 200 running tweens, 50 waiting routines.
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "engine/core/Runtime.h"

using namespace vimo;

namespace {

struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += Time::Current().deltaTime; }
};

struct Waiter : Component {
    int wakes = 0;
    Routine Wait() {
        for (;;) {
            co_await WaitSeconds(1000);
            ++wakes;
        }
    }
    void Start() override { StartCoroutine(Wait()); }
};

void BuildScene(Runtime& rt) {
    Node* canvas = rt.CreateNode("Canvas");
    canvas->sizeDelta = {1080, 1920};
    for (int i = 0; i < 500; ++i) {
        Node* n = rt.CreateNode("N" + std::to_string(i), canvas);
        n->anchoredPosition = {static_cast<float>(i % 25) * 40, static_cast<float>(i / 25) * 40};
        if (i % 5 == 0) n->AddComponent<Spinner>();
        if (i < 200) DOScale(n, 1.2f, 0.5f + i * 0.001f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutBack);
        if (i < 50) n->AddComponent<Waiter>();
    }
}

// Steps to the steady state, then times one frame per iteration and reports its allocations.
void MeasureFrames(benchmark::State& state, Runtime& rt) {
    for (int i = 0; i < 10; ++i) rt.Step(1 / 60.f);
    long long before = bench::Allocations();
    long long frames = 0;
    for (auto _ : state) {
        rt.Step(1 / 60.f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames));
}

void BM_BusyFrame(benchmark::State& state) {
    Runtime rt(1);
    BuildScene(rt);
    MeasureFrames(state, rt);
    state.counters["tweens"] = rt.tweens.ActiveCount();
    state.counters["routines"] = rt.RunningRoutineCount();
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

// The busy scene plus closed panels whose components woke while built but have never been shown,
// so they wait in the start queue every frame.
void BM_BusyFrameWithClosedPanels(benchmark::State& state) {
    Runtime rt(1);
    BuildScene(rt);
    for (int p = 0; p < 4; ++p) {
        Node* panel = rt.CreateNode("Panel" + std::to_string(p));
        for (int i = 0; i < 20; ++i) rt.CreateNode("Item", panel)->AddComponent<Spinner>();
        panel->SetActive(true);
        panel->SetActive(false);
    }
    MeasureFrames(state, rt);
}
BENCHMARK(BM_BusyFrameWithClosedPanels)->Unit(benchmark::kMicrosecond);

// Endless pulses whose OnUpdate follows another node, as a selection ring follows its ball.
void BM_PulsesWithOnUpdate(benchmark::State& state) {
    Runtime rt(1);
    Node* canvas = rt.CreateNode("Canvas");
    for (int i = 0; i < 50; ++i) {
        Node* ball = rt.CreateNode("Ball", canvas);
        Node* ring = rt.CreateNode("Ring", canvas);
        DOScale(ring, 1.2f, 0.4f).SetLoops(-1, LoopType::Yoyo).OnUpdate([ring, ball = Ref<Node>(ball)] {
            if (ball) ring->anchoredPosition = ball->anchoredPosition;
        });
    }
    MeasureFrames(state, rt);
}
BENCHMARK(BM_PulsesWithOnUpdate)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
    Runtime rt(1);
    for (auto _ : state) rt.Step(1 / 60.f);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
