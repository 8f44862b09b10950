// A game process cut short: it queues numbered analytics events as fast as it can and uploads them
// as the game would, telling its parent on stdout the number of every event whose append returned.
// The parent kills it with SIGKILL at a moment of its choosing. It stops by itself after 20 s.
//
//   analytics_burst_child <queue file> <upload url>
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/services/HttpClient.h"
#include "platform/analytics/DesktopEventLog.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    vimo::Runtime runtime;
    vimo::HttpClient http(runtime);
    vimo::platform::EventUploader::Options o;
    o.url = argv[2];
    o.batchSize = 25;
    o.flushSeconds = 0.02;
    o.timeoutSeconds = 5;
    vimo::platform::DesktopEventLog log(runtime, http, argv[1], o);
    vimo::platform::DesktopAnalyticsPlatform analytics(log);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int n = 0; std::chrono::steady_clock::now() < end; ++n) {
        analytics.LogEvent("burst", {{"n", int64_t{n}}});
        std::printf("queued %d\n", n);
        std::fflush(stdout);
        if (n % 5 == 0) runtime.Step(1.f / 60.f);
    }
    return 0;
}
