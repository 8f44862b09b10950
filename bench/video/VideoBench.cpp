// The main thread's cost of a playing video per frame, and the process's memory over ten minutes
// of video time (36000 frames of 1/60 s), beside the same frames with nothing playing; first, what
// opening a video costs.
//
//     build/release/bench/video/vimo_video_bench
//
// BM_OpenAndFirstFrame opens the test video and decodes its first frame, again and again; its
// "rss_first_open_kib" is the resident memory the first of those added: the pages of FFmpeg's code
// and tables that opening and decoding touch for the first time in the process, which stay. It is
// registered first so that no other benchmark has touched them (run it alone with
// --benchmark_filter=Open for the same figure).
//
// Each benchmark runs exactly 36000 frames. "allocs/frame" counts heap allocations of the whole
// process (the decoder thread included) after the first second; "rss_growth_kib" is the resident
// memory at the end minus that after the first second. The drawn variants also upload each new
// picture and redraw its rect with the software renderer.
//
// The main thread's cost is the CPU column (the main thread's own time). The frames run back to back,
// about a hundred times faster than 60 a second, so the decoder thread cannot keep up and the Time
// column also holds the main thread's waits for the next picture; at 60 frames a second the decoder
// is far ahead and those waits do not happen.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "bench/support/Offscreen.h"
#include "engine/backend/UIRenderer.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Screen.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"

using namespace vimo;

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 36000;  // ten minutes at 60 frames a second
constexpr int kWarmUp = 60;

long long RssKib() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A 6-second, 25 frames-per-second test picture made once with the ffmpeg command line.
const fs::path& Clip() {
    static const fs::path file = [] {
        fs::path f = fs::temp_directory_path() / ("vimo-video-bench-" + std::to_string(::getpid()) + ".mp4");
        std::string cmd =
            "ffmpeg -v error -y -f lavfi -i testsrc2=s=320x200:r=25:d=6 -c:v mpeg4 -q:v 3 "
            "-pix_fmt yuv420p '" +
            f.string() + "' > /dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return fs::path();
        return f;
    }();
    return file;
}

struct Scene {
    Runtime runtime;
    std::unique_ptr<bench::Offscreen> screen;
    std::unique_ptr<UIRenderer> renderer;
    VideoPlayer* player = nullptr;

    Scene(bool video, bool drawn) {
        if (drawn) {
            screen = std::make_unique<bench::Offscreen>();
            Screen::Metrics(runtime) = {1080, 1920, 160};
            renderer =
                std::make_unique<UIRenderer>(screen->display->renderer(), screen->images, screen->text);
            renderer->Attach(runtime);
            Node* canvas = Canvas::Create(runtime, "Canvas")->node();
            Node* bg = runtime.CreateNode("Background", canvas);
            bg->anchorMin = {0, 0};
            bg->anchorMax = {1, 1};
            bg->sizeDelta = {0, 0};
            bg->AddComponent<Image>()->color = Color::FromRGBA8(240, 236, 250);
        }
        if (!video) return;
        Node* n = runtime.CreateNode("Video", runtime.roots().empty() ? nullptr : runtime.roots().front());
        n->sizeDelta = {460, 300};
        player = n->AddComponent<VideoPlayer>();
        player->url = Clip();
        player->width = 460;
        player->height = 300;
        player->advanceUndrawn = !drawn;
        player->Prepare();
        for (int i = 0; i < 2000 && !player->isPrepared() && !player->failed(); ++i) {
            runtime.Step(1.f / 60.f);
            usleep(1000);
        }
        if (drawn) n->AddComponent<RawImage>()->texture = &player->texture();
        player->Play();
    }
    ~Scene() {
        if (renderer) renderer->Detach();
    }
};

void Run(benchmark::State& state, bool video, bool drawn) {
    if (video && Clip().empty()) {
        state.SkipWithError("the ffmpeg command line is missing: no test video");
        return;
    }
    Scene scene(video, drawn);
    if (video && !scene.player->isPrepared()) {
        state.SkipWithError("the test video did not open");
        return;
    }
    for (int i = 0; i < kWarmUp; ++i) scene.runtime.Step(1.f / 60.f);
    const long long rss0 = RssKib();
    const long long allocs0 = bench::Allocations();
    for (auto _ : state) scene.runtime.Step(1.f / 60.f);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(bench::Allocations() - allocs0) / frames;
    state.counters["rss_start_kib"] = static_cast<double>(rss0);
    state.counters["rss_growth_kib"] = static_cast<double>(RssKib() - rss0);
    if (video) {
        state.counters["video_s"] = scene.player->time();
        state.counters["frames_shown"] = static_cast<double>(scene.player->framesShown());
    }
}

void BM_OpenAndFirstFrame(benchmark::State& state) {
    if (Clip().empty()) {
        state.SkipWithError("the ffmpeg command line is missing: no test video");
        return;
    }
    std::vector<uint8_t> rgba(460 * 300 * 4);
    const long long before = RssKib();
    long long first = -1;
    for (auto _ : state) {
        std::string error;
        auto video = VideoDecoder::Open(Clip(), 460, 300, error);
        double seconds = 0;
        if (!video || !video->Next(rgba.data(), seconds)) {
            state.SkipWithError(("the test video did not decode: " + error).c_str());
            return;
        }
        if (first < 0) first = RssKib() - before;
    }
    state.counters["rss_first_open_kib"] = static_cast<double>(first);
}

void BM_BareFrame(benchmark::State& state) { Run(state, false, false); }
void BM_VideoFrame(benchmark::State& state) { Run(state, true, false); }
void BM_BareFrameDrawn(benchmark::State& state) { Run(state, false, true); }
void BM_VideoFrameDrawn(benchmark::State& state) { Run(state, true, true); }

BENCHMARK(BM_OpenAndFirstFrame)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VideoFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFrameDrawn)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VideoFrameDrawn)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
