#pragma once
// A test world drawn by the software renderer into memory, with pixel reading in screen
// coordinates (y up, like the canvas).
#include <SDL.h>

#include <memory>

#include "engine/backend/Display.h"
#include "engine/backend/UIRenderer.h"
#include "engine/images/ImageCache.h"
#include "engine/text/TextRasterizer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "tests/support/World.h"

namespace vimo::testing {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
    // Alpha is left out: two equal colours are Near even with alpha 0 against 255, so use == where
    // opacity matters.
    bool Near(const Rgba& o, int tol = 2) const {
        return std::abs(r - o.r) <= tol && std::abs(g - o.g) <= tol && std::abs(b - o.b) <= tol;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

inline Rgba PixelAt(const SDL_Surface* s, int x, int yUp) {
    // Surface rows run downwards: with h 960, yUp 480 reads row 479. Coordinates are not
    // range-checked, and the format must be four bytes per pixel in r, g, b, a order.
    int y = s->h - 1 - yUp;
    const auto* p = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

struct OffscreenFrame {
    World world;
    std::unique_ptr<Display> display;
    ImageCache images{VIMO_SOURCE_ASSETS_DIR};
    TextRasterizer text;
    std::unique_ptr<UIRenderer> renderer;
    Node* canvas = nullptr;

    // `window`: a window of SDL's dummy video driver with the software renderer, whose back buffer is
    // scribbled over after every present, as a real one may be.
    bool window = false;
    // `keptBackBuffer` (with `window`): the back buffer keeps its pixels across a present, as a
    // software window's surface does, and the renderer is told so. Shot() then returns what the
    // screen shows when each present sends it only the parts the renderer names.
    bool keptBackBuffer = false;
    SurfacePtr screen{nullptr, SDL_FreeSurface};

    OffscreenFrame(int w, int h, Color background = Color::FromRGBA8(20, 30, 40), bool inWindow = false,
                   bool keepBackBuffer = false)
        : window(inWindow), keptBackBuffer(inWindow && keepBackBuffer) {
        if (window) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
            display = Display::Create({Display::Mode::Window, w, h, "test", false, true});
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        } else {
            display = Display::Create({Display::Mode::Offscreen, w, h});
        }
        Screen::Metrics(world.runtime) = {w, h, 160};
        renderer = std::make_unique<UIRenderer>(display->renderer(), images, text);
        renderer->backBufferKept = keptBackBuffer;
        renderer->Attach(world.runtime);
        canvas = world.canvas()->node();
        Node* bg = world.runtime.CreateNode("Background", canvas);
        bg->anchorMin = {0, 0};
        bg->anchorMax = {1, 1};
        bg->sizeDelta = {0, 0};
        bg->AddComponent<Image>()->color = background;
    }
    ~OffscreenFrame() {
        renderer->Detach();
        renderer.reset();
        text.ForgetRenderer(display->renderer());
        images.ForgetRenderer(display->renderer());
    }
    // Steps one frame (which draws) and reads the pixels. A window's frame that changed nothing
    // leaves the back buffer as it was; the picture is copied there to be read, as the app does
    // before a screenshot.
    SurfacePtr Shot() {
        world.Frames(1);
        if (keptBackBuffer) return ShownOnScreen();
        if (window && !renderer->frameChanged()) renderer->ShowKeptFrame();
        SurfacePtr shot(display->ReadPixels(), SDL_FreeSurface);
        if (window) {
            display->Present();
            SDL_SetRenderDrawColor(display->renderer(), 255, 0, 255, 255);
            SDL_RenderClear(display->renderer());
        }
        return shot;
    }
    // The screen starts magenta; a frame that changed sends it the parts named for the present.
    SurfacePtr ShownOnScreen() {
        SurfacePtr back(display->ReadPixels(), SDL_FreeSurface);
        if (!screen) {
            screen.reset(SDL_CreateRGBSurfaceWithFormat(0, back->w, back->h, 32, SDL_PIXELFORMAT_RGBA32));
            SDL_FillRect(screen.get(), nullptr, SDL_MapRGBA(screen->format, 255, 0, 255, 255));
        }
        SDL_SetSurfaceBlendMode(back.get(), SDL_BLENDMODE_NONE);
        if (renderer->frameChanged())
            for (SDL_Rect r : renderer->shownParts()) {
                SDL_Rect to = r;
                SDL_BlitSurface(back.get(), &r, screen.get(), &to);
            }
        display->Present(renderer->shownParts());
        return SurfacePtr(SDL_DuplicateSurface(screen.get()), SDL_FreeSurface);
    }
    Node* Add(const std::string& name, Vec2 canvasPos, Vec2 size, Node* parent = nullptr) {
        Node* n = world.runtime.CreateNode(name, parent ? parent : canvas);
        n->anchoredPosition = canvasPos;
        n->sizeDelta = size;
        return n;
    }
};

}  // namespace vimo::testing
