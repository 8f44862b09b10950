#pragma once
// The bare blitter a drawn frame is measured against: the same renderer clears the same regions
// and copies, with blending, one pre-rendered sprite of each drawn piece's size to its place, then
// presents. The sprites are made once (a soft-edged disc, as most of the board's pieces are), so
// what is timed is only the blitting a frame of that many pieces cannot do without.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace vimo::bench {

class BareBlit {
  public:
    BareBlit(SDL_Renderer* renderer, std::vector<SDL_Rect> fills, std::vector<SDL_Rect> sprites)
        : renderer_(renderer), fills_(std::move(fills)), sprites_(std::move(sprites)) {
        for (const SDL_Rect& r : sprites_) Sprite(r.w, r.h);
    }
    ~BareBlit() {
        for (auto& [size, texture] : textures_) SDL_DestroyTexture(texture);
    }
    BareBlit(const BareBlit&) = delete;
    BareBlit& operator=(const BareBlit&) = delete;

    void Frame() {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 28, 32, 48, 255);
        if (!fills_.empty()) SDL_RenderFillRects(renderer_, fills_.data(), static_cast<int>(fills_.size()));
        for (const SDL_Rect& r : sprites_) SDL_RenderCopy(renderer_, Sprite(r.w, r.h), nullptr, &r);
        SDL_RenderPresent(renderer_);
    }
    // Seconds per frame over `frames` frames, after a few to warm up.
    double FrameSeconds(int frames = 200) {
        for (int i = 0; i < 10; ++i) Frame();
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) Frame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / frames;
    }
    size_t sprites() const { return sprites_.size(); }

  private:
    SDL_Texture* Sprite(int w, int h) {
        auto key = std::make_pair(w, h);
        if (auto it = textures_.find(key); it != textures_.end()) return it->second;
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_ARGB8888);
        auto* px = static_cast<Uint32*>(s->pixels);
        float cx = static_cast<float>(w) / 2, cy = static_cast<float>(h) / 2;
        float radius = std::min(cx, cy);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
                float a = std::clamp(radius - d + 0.5f, 0.f, 1.f);
                px[y * (s->pitch / 4) + x] = (static_cast<Uint32>(a * 255) << 24) | 0x00e0c080u;
            }
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures_[key] = t;
        return t;
    }
    SDL_Renderer* renderer_;
    std::vector<SDL_Rect> fills_, sprites_;
    std::map<std::pair<int, int>, SDL_Texture*> textures_;
};

}  // namespace vimo::bench
