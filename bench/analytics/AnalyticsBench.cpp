// What one analytics event costs the main thread on the desktop: the durable append (one SQLite
// transaction into the write-ahead log) with and without the JSON the event log builds around it,
// against the bare baseline of an insert into an in-memory SQLite table measured in the same run,
// and reading plus removing one upload batch.
//
//   build/release/bench/analytics/vimo_analytics_bench
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/services/HttpClient.h"
#include "platform/analytics/DesktopEventLog.h"
#include "platform/analytics/EventQueue.h"

namespace vimo::platform {
namespace {

namespace fs = std::filesystem;

struct TempFile {
    fs::path path = fs::temp_directory_path() / ("vimo-analytics-bench-" + std::to_string(::getpid()));
    TempFile() { fs::create_directories(path); }
    ~TempFile() { fs::remove_all(path); }
};

const std::string kEvent =
    R"({"kind":"analytics","name":"c_settings_open","parameters":{},"time":1767225600123})";

void BM_BareInsertInMemory(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO events (body) VALUES (?)", -1, &s, nullptr);
    for (auto _ : state) {
        sqlite3_bind_text(s, 1, kEvent.data(), static_cast<int>(kEvent.size()), SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}
BENCHMARK(BM_BareInsertInMemory);

void BM_QueueAppend(benchmark::State& state) {
    TempFile dir;
    auto q = EventQueue::Open(dir.path / "analytics.sqlite");
    for (auto _ : state) benchmark::DoNotOptimize(q->Append(kEvent));
}
BENCHMARK(BM_QueueAppend);

void BM_PlatformLogEvent(benchmark::State& state) {
    TempFile dir;
    Runtime runtime;
    HttpClient http(runtime);
    DesktopEventLog log(runtime, http, dir.path / "analytics.sqlite", {});
    DesktopAnalyticsPlatform analytics(log);
    const std::vector<AnalyticsParameter> params = {{"ad_platform", std::string("AppLovin")},
                                                    {"value", 0.0125}};
    for (auto _ : state) analytics.LogEvent("ad_impression", params);
}
BENCHMARK(BM_PlatformLogEvent);

void BM_ReadAndRemoveBatchOf50(benchmark::State& state) {
    TempFile dir;
    auto q = EventQueue::Open(dir.path / "analytics.sqlite");
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 50; ++i) q->Append(kEvent);
        state.ResumeTiming();
        std::vector<int64_t> ids;
        for (const auto& row : q->Oldest(50)) ids.push_back(row.id);
        q->Remove(ids);
    }
}
BENCHMARK(BM_ReadAndRemoveBatchOf50);

}  // namespace
}  // namespace vimo::platform
BENCHMARK_MAIN();
