// The game's own screens, run by the real binary offscreen at 540 x 960 from input scripts:
// - the board and the main menu at rest: the same start played twice, once with 30 s more of standing
//   still there, the difference per frame against a bare clear-and-present of the same renderer (the
//   menu's play button keeps pulsing, so its frame redraws the button);
// - a five-minute game (drags between neighbours on the board, every 0.6 s, a new game after each
//   game over), its peak resident memory against the bare SDL program with the fonts an English
//   game draws with (vimo_bare_start), and against the same with the libraries the game links
//   started (vimo_bare_libs: libcurl and its TLS, SQLite, OpenSSL), to show what of the game's
//   peak is those libraries' own.
//     vimo_session_bench
//     VIMO_STARTUP_APP=/path/to/older/vimo vimo_session_bench    (another build, for before/after)
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/Spawn.h"

namespace fs = std::filesystem;
using vimo::bench::Run;
using vimo::bench::Spawn;

namespace {

constexpr int kFps = 60;
// The menu's buttons pop in from 0.5 s on: Play is tapped once it is there to tap.
const std::string kMenu = "wait 1.5\n";
const std::string kPlay = kMenu + "tap MainMenuPlayButton\nwait 2.5\n";

std::string AppBinary() {
    const char* other = std::getenv("VIMO_STARTUP_APP");
    return other && *other ? other : VIMO_APP_BINARY;
}

// A data folder of a player who has seen the tutorial and answered the consent question.
struct Player {
    fs::path dir = fs::temp_directory_path() / ("vimo-session-" + std::to_string(getpid()));
    std::string app = AppBinary();
    bool ok = false;
    Player() {
        fs::create_directories(dir);
        bool first = Spawn(Args("first", "wait 0.3\ntap SkipButton\nwait 1.5\n")).ok;
        ok = first && Spawn(Args("consent", "wait 0.3\ntap Consent\n" + kPlay)).ok;
    }
    ~Player() { fs::remove_all(dir); }
    std::vector<std::string> Args(const std::string& name, const std::string& script,
                                  std::vector<std::string> extra = {}) const {
        fs::path file = dir / (name + ".txt");
        std::ofstream(file) << script;
        std::vector<std::string> args{app,           "--offscreen", "--script",
                                      file.string(), "--data-dir",  (dir / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
};

double BareFrameSeconds() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    auto frame = [r] {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    };
    for (int i = 0; i < 50; ++i) frame();
    auto t0 = std::chrono::steady_clock::now();
    constexpr int kFrames = 1000;
    for (int i = 0; i < kFrames; ++i) frame();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kFrames;
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
    return seconds;
}

// Argument 1: every frame drawn in full (--full-redraw); 0: only what changed.
void AtRest(benchmark::State& state, const std::string& screen) {
    Player player;
    if (!player.ok) {
        state.SkipWithError("the first runs failed");
        return;
    }
    std::vector<std::string> extra;
    if (state.range(0)) extra.push_back("--full-redraw");
    constexpr int kRestSeconds = 30;
    auto shortRun = player.Args("short", screen + "wait 1\n", extra);
    auto longRun = player.Args("long", screen + "wait " + std::to_string(1 + kRestSeconds) + "\n", extra);
    double extraSeconds = 0, bare = 0;
    int n = 0;
    for (auto _ : state) {
        Run a = Spawn(shortRun), b = Spawn(longRun);
        if (!a.ok || !b.ok) {
            state.SkipWithError("a run failed");
            return;
        }
        extraSeconds += b.seconds - a.seconds;
        bare += BareFrameSeconds();
        ++n;
    }
    double frame = extraSeconds / n / (kRestSeconds * kFps);
    state.counters["rest_frame_ms"] = frame * 1e3;
    state.counters["bare_ms"] = bare / n * 1e3;
    state.counters["x_bare"] = frame / (bare / n);
}
void BM_BoardAtRest(benchmark::State& state) { AtRest(state, kPlay); }
void BM_MenuAtRest(benchmark::State& state) { AtRest(state, kMenu); }
BENCHMARK(BM_BoardAtRest)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MenuAtRest)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

// Drags between neighbours over the whole board, and whatever comes up is answered the way a
// player would: the level-up panel's Continue, the booster demonstration and the rating panel
// closed, the no-moves offer declined ("No thanks" appears after a few seconds), the game-over
// panel's New Game tapped and a full-screen ad closed once its close button shows. While a panel covers the
// board a drag finds no board and is skipped.
std::string FiveMinutesOfDrags() {
    std::string out = kPlay;
    double t = 0;
    auto step = [&](int r, int c, int r2, int c2) {
        out += "try drag " + std::to_string(r) + "," + std::to_string(c) + " " + std::to_string(r2) + "," +
               std::to_string(c2) + "\nwait 0.6\n";
        t += 0.6;
    };
    while (t < 300) {
        for (int r = 0; r < 5 && t < 300; ++r)
            for (int c = 0; c < 5 && t < 300; ++c) {
                if (c + 1 < 5) step(r, c, r, c + 1);
                if (r + 1 < 5) step(r, c, r + 1, c);
                out +=
                    "try tap GoButton\ntry tap CloseButton\ntry tap ContinueButton\n"
                    "try tap PauseMenuNewGameButton\ntry tap Close\n";
            }
    }
    return out;
}

void BM_FiveMinuteGamePeakMemory(benchmark::State& state) {
    Player player;
    if (!player.ok) {
        state.SkipWithError("the first runs failed");
        return;
    }
    auto session = player.Args("session", FiveMinutesOfDrags());
    double gameMB = 0, bareMB = 0, libsMB = 0, seconds = 0;
    int exitCode = 0;
    for (auto _ : state) {
        Run g = Spawn(session);
        // The faces the English screens draw with (TextRasterizer::OpenedFontFiles after a game).
        std::vector<std::string> fonts{"540", "960", "Roboto", "Roboto:bold", "Noto Sans Display:bold"};
        std::vector<std::string> bareArgs{VIMO_BARE_BINARY, (player.dir / "b.png").string()};
        bareArgs.insert(bareArgs.end(), fonts.begin(), fonts.end());
        Run b = Spawn(bareArgs);
        bareArgs[0] = VIMO_BARE_LIBS_BINARY;
        Run l = Spawn(bareArgs);
        if (g.exitCode != 0) {
            state.SkipWithError("the session failed");
            return;
        }
        exitCode = std::max(exitCode, g.exitCode);
        gameMB = std::max(gameMB, g.peakMB), bareMB = std::max(bareMB, b.peakMB);
        libsMB = std::max(libsMB, l.peakMB);
        seconds += g.seconds;
    }
    state.counters["game_peak_MB"] = gameMB;
    state.counters["bare_peak_MB"] = bareMB;
    state.counters["x_bare_peak"] = gameMB / bareMB;
    state.counters["bare_libs_peak_MB"] = libsMB;
    state.counters["x_bare_libs_peak"] = gameMB / libsMB;
    state.counters["wall_s"] = seconds / static_cast<double>(state.iterations());
    state.counters["exit_code"] = exitCode;
}
BENCHMARK(BM_FiveMinuteGamePeakMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
