// The bare program a busy frame is measured against: an offscreen software renderer of the game's
// size that, frame after frame, clears the regions and blits the pre-rendered sprites a recorded
// frame drew (the same number, sizes and places), then presents. The frames come from a file that
// vimo_play_bench writes (BM_BusyFrameAgainstBareBlit, VIMO_PIECES_OUT=FILE), one line a piece:
//     frame                  starts a frame
//     fill X Y W H           an opaque fill (the clear of a redrawn region, an opaque rectangle)
//     piece X Y W H          a blended sprite of that size at that place (y down)
// and the program prints the mean milliseconds per frame over every frame of the file, played
// ROUNDS times (default 20):
//     vimo_bare_blit PIECES.txt [ROUNDS [WIDTH HEIGHT]]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/BareBlit.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PIECES.txt [ROUNDS [WIDTH HEIGHT]]\n", argv[0]);
        return 2;
    }
    int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
    int w = argc > 4 ? std::atoi(argv[3]) : 1080, h = argc > 4 ? std::atoi(argv[4]) : 1920;
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    struct Frame {
        std::vector<SDL_Rect> fills, pieces;
    };
    std::vector<Frame> frames;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "frame") {
            frames.emplace_back();
            continue;
        }
        SDL_Rect r{};
        if (frames.empty() || !(words >> r.x >> r.y >> r.w >> r.h)) continue;
        (kind == "fill" ? frames.back().fills : frames.back().pieces).push_back(r);
    }
    if (frames.empty()) {
        std::fprintf(stderr, "no frames in %s\n", argv[1]);
        return 2;
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer) return 1;
    double seconds = 0, pieces = 0;
    {
        std::vector<std::unique_ptr<vimo::bench::BareBlit>> blits;
        for (const Frame& f : frames)
            blits.push_back(std::make_unique<vimo::bench::BareBlit>(renderer, f.fills, f.pieces));
        for (auto& b : blits) seconds += b->FrameSeconds(rounds), pieces += static_cast<double>(b->sprites());
    }
    std::printf("%zu frames, %.1f pieces a frame, %.3f ms a frame\n", frames.size(),
                pieces / static_cast<double>(frames.size()),
                seconds / static_cast<double>(frames.size()) * 1e3);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    return 0;
}
