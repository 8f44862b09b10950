// The text path of a frame: a label that did not change (cache hit), a label that did (a score
// ticking up: layout + rasterisation), measuring only, and Arabic shaping at table load.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/text/ArabicFixer.h"
#include "engine/text/TextRasterizer.h"

using namespace vimo;

namespace {

TextRequest Label(std::string text, const char* language = "en") {
    TextRequest r;
    r.text = std::move(text);
    r.language = language;
    r.pixelSize = 48;
    return r;
}

// What a cache hit is compared against: building the request the caller builds anyway.
void BM_BareRequest(benchmark::State& state) {
    for (auto _ : state) {
        TextRequest r = Label("Score 12840");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_BareRequest);

void BM_RenderCached(benchmark::State& state) {
    TextRasterizer text;
    text.Render(Label("Score 12840"));
    for (auto _ : state) {
        TextRequest r = Label("Score 12840");
        benchmark::DoNotOptimize(text.Render(r).surface);
    }
}
BENCHMARK(BM_RenderCached);

void BM_RenderNewScore(benchmark::State& state) {
    TextRasterizer text;
    int score = 0;
    for (auto _ : state) {
        // A new number every time: layout, shaping and rasterisation each iteration.
        benchmark::DoNotOptimize(text.Render(Label("Score " + std::to_string(score++))).surface);
        if (text.entryCount() > 512) text.Clear();
    }
}
BENCHMARK(BM_RenderNewScore);

void BM_RenderWrappedParagraph(benchmark::State& state) {
    TextRasterizer text;
    const char* languages[] = {"en", "ja", "th", "ar"};
    std::string texts[] = {"Watch a short video to earn 50 golds! Reach Level 6 for Swap!",
                           "短いビデオを見て、50ゴールドを稼ぎましょう。レベル6に到達！",
                           "ดูวิดีโอสั้น ๆ เพื่อรับ 50 gold! ถึงระด 6!",
                           ArabicFixer::Fix("شاهد فيديو قصير لكسب 50 ذهبية! المستوى 6 مطلوب!", true, true)};
    int lang = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TextRequest r = Label(texts[lang], languages[lang]);
        r.wrapWidth = 400;
        benchmark::DoNotOptimize(text.Render(r).surface);
        text.Clear();  // every iteration lays out, shapes and rasterises afresh (fonts stay open)
    }
    state.SetLabel(languages[lang]);
}
BENCHMARK(BM_RenderWrappedParagraph)->DenseRange(0, 3);

void BM_MeasureNewScore(benchmark::State& state) {
    TextRasterizer text;
    int score = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.Measure(Label("Score " + std::to_string(score++))).width);
        if (score % 2048 == 0) text.Clear();
    }
}
BENCHMARK(BM_MeasureNewScore);

void BM_ArabicFix(benchmark::State& state) {
    const std::string line = "الرجاء إدخال رسالتك هنا، المستوى 12 مطلوب!";
    for (auto _ : state) benchmark::DoNotOptimize(ArabicFixer::Fix(line, true, true));
}
BENCHMARK(BM_ArabicFix);

}  // namespace

BENCHMARK_MAIN();
