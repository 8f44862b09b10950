// The longest frame while big replies arrive from a local server: the client's Poll() is the whole of
// what a frame pays for the web (the goal is at most 2 ms). Each run starts a 1 GiB reply and a gzip
// bomb (about 1 MiB that inflates to 1 GiB) at the same time and polls them as a 60 fps loop would
// (a short sleep stands for the rest of the frame) until both are delivered.
//
//     build/release/bench/services/bench_http
//
// Counters, of Poll() over the run: longest_ms, p99_ms, p999_ms and over_2ms (frames longer than
// 2 ms) on the wall clock; longest_cpu_ms, p999_cpu_ms and over_2ms_cpu on the thread's own CPU time,
// which leaves out the waits for a core that a loaded machine adds (but not the kernel's network
// work done on this thread, nor time the virtual machine's core was taken away, which a single
// outlier in a run often is: look at several runs). Then frames until both were delivered, and the
// longest Poll() with no transfer (idle_longest_ms), the floor in the same run.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/HttpClient.h"
#include "tests/support/HttpTestServer.h"

using namespace vimo;
using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t kGiB = size_t(1) << 30;

// The calling thread's CPU time: unlike the wall clock it leaves out time the thread waited for a
// core, which on a busy machine is most of the outliers.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Frames {
    std::vector<double> ms;
    std::vector<double> cpuMs;
    static double Longest(const std::vector<double>& v) {
        return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    }
    static double Quantile(const std::vector<double>& v, double q) {
        if (v.empty()) return 0;
        std::vector<double> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        return sorted[static_cast<size_t>(static_cast<double>(sorted.size() - 1) * q)];
    }
    static double Over(const std::vector<double>& v, double limit) {
        return static_cast<double>(std::count_if(v.begin(), v.end(), [&](double x) { return x > limit; }));
    }
};

// Polls until `done` holds, timing each Poll().
Frames Run(HttpClient& client, const std::function<bool()>& done) {
    Frames frames;
    while (!done()) {
        const auto start = Clock::now();
        const double cpu = ThreadCpuMs();
        client.Poll();
        frames.cpuMs.push_back(ThreadCpuMs() - cpu);
        frames.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::microseconds(1500));
    }
    return frames;
}

const std::string& Bomb() {
    static const std::string bomb = GzipOfZeros(kGiB);
    return bomb;
}

// range(0): 0 = the gigabyte declares its length, 1 = it comes chunked.
// range(1): the client's size limit in MiB (the default 256 refuses both part way; 1536 takes both).
void BM_LongestFrameWhileBigRepliesArrive(benchmark::State& state) {
    const bool chunked = state.range(0) == 1;
    const size_t limit = static_cast<size_t>(state.range(1)) << 20;
    // Made before the server starts, so that compressing a gigabyte does not run beside the frames.
    const std::string& bomb = Bomb();
    HttpTestServer server;
    server.GetGenerated("/gigabyte", kGiB, chunked);
    server.Get("/bomb", [&bomb](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(bomb, "application/octet-stream");
    });
    if (!server.Start()) {
        state.SkipWithError("no local port");
        return;
    }
    Frames all;
    Frames idle;
    size_t frames = 0;
    std::string outcome;
    for (auto _ : state) {
        HttpClient client;
        client.SetMaxBodyBytes(limit);
        idle = Run(client, [n = 0]() mutable { return ++n > 200; });
        // What each reply ended as: its size, or the error.
        std::string big, bomb;
        auto outcomeOf = [](std::string& into) {
            return [&into](const HttpResult& r) {
                into = r.ok() ? std::to_string(r.body.size()) + " bytes" : r.errorText;
            };
        };
        client.Get(server.Url("/gigabyte"), 120, outcomeOf(big));
        client.Get(server.Url("/bomb"), 120, outcomeOf(bomb));
        Frames run = Run(client, [&] { return !big.empty() && !bomb.empty(); });
        all.ms.insert(all.ms.end(), run.ms.begin(), run.ms.end());
        all.cpuMs.insert(all.cpuMs.end(), run.cpuMs.begin(), run.cpuMs.end());
        frames = run.ms.size();
        outcome = "gigabyte: " + big + "; bomb: " + bomb;
    }
    state.counters["longest_ms"] = Frames::Longest(all.ms);
    state.counters["p99_ms"] = Frames::Quantile(all.ms, 0.99);
    state.counters["p999_ms"] = Frames::Quantile(all.ms, 0.999);
    state.counters["over_2ms"] = Frames::Over(all.ms, 2.0);
    state.counters["longest_cpu_ms"] = Frames::Longest(all.cpuMs);
    state.counters["p999_cpu_ms"] = Frames::Quantile(all.cpuMs, 0.999);
    state.counters["over_2ms_cpu"] = Frames::Over(all.cpuMs, 2.0);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["idle_longest_ms"] = Frames::Longest(idle.ms);
    state.SetLabel(outcome);
}
BENCHMARK(BM_LongestFrameWhileBigRepliesArrive)
    ->ArgsProduct({{0, 1}, {256, 1536}})
    ->ArgNames({"chunked", "limit_mib"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
