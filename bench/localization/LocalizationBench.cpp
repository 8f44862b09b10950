// Loading a language (read, parse, build the table; Arabic also shaped, the QA language also
// stretched) and the memory the font chain holds once every script the tables use has drawn.
//
//     build/release/bench/localization/vimo_localization_bench
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/text/TextRasterizer.h"
#include "game/common/LocalizationController.h"
#include "game/common/LocalizationData.h"

using namespace vimo;

namespace {

void Quiet() { Logger()->set_level(spdlog::level::warn); }

void BM_LoadLanguage(benchmark::State& state, const char* id) {
    Quiet();
    LocalizationController loc;
    loc.language = id;
    for (auto _ : state) {
        loc.LoadLocalizationData();
        benchmark::DoNotOptimize(loc.localizedText.size());
    }
    state.counters["texts"] = static_cast<double>(loc.localizedText.size());
}
BENCHMARK_CAPTURE(BM_LoadLanguage, en, "en")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadLanguage, ja, "ja")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadLanguage, ar, "ar")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadLanguage, qps, "qps")->Unit(benchmark::kMicrosecond);

// The parse alone, from memory: what is left of a load once the file is read.
void BM_ParseTable(benchmark::State& state) {
    std::ifstream in(LocalizationController::DataFilePath("ar"));
    std::ostringstream body;
    body << in.rdbuf();
    const std::string text = body.str();
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(LocalizationData::Parse(text, error));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseTable)->Unit(benchmark::kMicrosecond);

long RssKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// One label per script through a fresh rasterizer, in the order a player switching languages
// would meet them. Resident memory is read after each; the cached images are counted apart so
// what remains is the faces (files, glyph caches, shaping tables).
void BM_FontChainMemory(benchmark::State& state) {
    Quiet();
    struct Step {
        const char* name;
        const char* language;
        const char* text;
    };
    const Step steps[] = {
        {"latin", "en", "Game Over"}, {"cyrillic", "ru", "Игра окончена"}, {"arabic", "ar", "ﺔﺒﻌﻠﻟﺍ ﺖﻬﺘﻧﺍ"},
        {"thai", "th", "จบเกม"},      {"devanagari", "hi", "गेम ख़त्म"},      {"cjk", "ja", "ゲームオーバー"},
    };
    for (auto _ : state) {
        TextRasterizer text;
        long base = RssKiB(), before = base;
        for (const auto& s : steps) {
            TextRequest req;
            req.text = s.text;
            req.language = s.language;
            req.pixelSize = 48;
            benchmark::DoNotOptimize(text.Render(req).surface);
            long now = RssKiB();
            state.counters[std::string("+") + s.name + "_KiB"] = static_cast<double>(now - before);
            before = now;
        }
        state.counters["fonts_total_MiB"] = static_cast<double>(before - base) / 1024.0;
        state.counters["images_KiB"] = static_cast<double>(text.bytesUsed()) / 1024.0;
    }
}
BENCHMARK(BM_FontChainMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
