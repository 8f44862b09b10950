#include "engine/backend/Display.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/WindowState.h"
#include "engine/core/Log.h"

namespace vimo {

namespace {

// A window kept from an earlier run opens there only if its title bar is on a screen now: the
// monitor it stood on may be gone.
bool OnSomeDisplay(int x, int y, int w, int /*h*/) {
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) != 0) continue;
        SDL_Rect bar{x, y, w, 32}, overlap{};
        if (SDL_IntersectRect(&r, &bar, &overlap) && overlap.w >= 64) return true;
    }
    return false;
}

// The picture the desktop shows for the window in its task bar and switcher: the launcher's icon,
// rasterised at a size every desktop scales down from cleanly. A missing file costs one log line.
void SetWindowIcon(SDL_Window* window, const std::filesystem::path& file) {
    SDL_Surface* icon = nullptr;
    if (SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb")) {
        icon = file.extension() == ".svg" ? IMG_LoadSizedSVG_RW(rw, 128, 128) : IMG_Load_RW(rw, 0);
        SDL_RWclose(rw);
    }
    if (!icon) {
        Debug::LogWarning("Window icon " + file.string() + " could not be read: " + IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Writes w x h RGBA32 pixels as PNG, asking `band` for rows y .. y+n-1 (n up to kBand) in turn, so
// that a screenshot needs no full-frame copy of the picture. Screenshots are written at the end of
// automated runs, where the default settings (all five row filters tried, zlib level 6) cost more
// than the frame: one filter and zlib's fastest level give the same pixels several times faster,
// in a larger file.
constexpr int kBand = 32;
bool WritePng(int w, int h, const std::function<const uint8_t*(int y, int rows, size_t& pitch)>& band,
              const std::filesystem::path& file, std::string& error) {
    FILE* out = std::fopen(file.string().c_str(), "wb");
    if (!out) {
        error = "cannot create the file";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_level(png, 1);
        png_write_info(png, info);
        bool rowsOk = true;
        for (int y = 0; y < h && rowsOk; y += kBand) {
            int rows = std::min(kBand, h - y);
            size_t pitch = 0;
            const uint8_t* pixels = band(y, rows, pitch);
            rowsOk = pixels != nullptr;
            for (int r = 0; r < rows && rowsOk; ++r)
                png_write_row(png, pixels + static_cast<size_t>(r) * pitch);
        }
        if (rowsOk) {
            png_write_end(png, nullptr);
            ok = true;
        } else {
            error = "the frame's pixels could not be read";
        }
    } else {
        error = "libpng failed";
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = "the file could not be written to the end";
    }
    if (!ok) std::remove(file.string().c_str());
    return ok;
}
// GL_RENDERER of the OpenGL context a renderer just made current; empty for any other renderer.
std::string OpenGlRendererName() {
    if (!SDL_GL_GetCurrentContext()) return "";
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = get ? get(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}
}  // namespace

bool Display::IsSoftwareRasteriser(std::string_view glRenderer) {
    // Mesa's llvmpipe, softpipe and swrast ("Software Rasterizer"), and SwiftShader.
    for (std::string_view known : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"})
        if (glRenderer.find(known) != std::string_view::npos) return true;
    return false;
}

std::unique_ptr<Display> Display::Create(const Options& o) {
    std::unique_ptr<Display> d(new Display());
    d->mode_ = o.mode;
    int w = std::max(o.width, 1), h = std::max(o.height, 1);
    if (o.mode == Mode::Offscreen) {
        d->target_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (d->target_) d->renderer_ = SDL_CreateSoftwareRenderer(d->target_);
        if (!d->renderer_) {
            Debug::LogError(std::string("Offscreen renderer could not be created: ") + SDL_GetError());
            return nullptr;
        }
        d->software_ = true;
    } else {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive once, as touches
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Debug::LogError(std::string("No display to open a window on (") + SDL_GetError() +
                            "); run with --offscreen or --headless.");
            return nullptr;
        }
        d->ownsVideo_ = true;
        int x = o.x.value_or(SDL_WINDOWPOS_CENTERED), y = o.y.value_or(SDL_WINDOWPOS_CENTERED);
        if (o.x && o.y && !OnSomeDisplay(*o.x, *o.y, w, h)) x = y = SDL_WINDOWPOS_CENTERED;
        d->window_ = SDL_CreateWindow(o.title.c_str(), x, y, w, h,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                          (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
        if (!d->window_) {
            Debug::LogError(std::string("Window could not be created: ") + SDL_GetError());
            return nullptr;
        }
        // Smaller than this, the portrait layout has no room for the board and its buttons.
        SDL_SetWindowMinimumSize(d->window_, WindowState::kMinWidth, WindowState::kMinHeight);
        // Opened full screen, the window returns to the size and place it was asked for.
        d->windowed_.width = w;
        d->windowed_.height = h;
        if (x != SDL_WINDOWPOS_CENTERED && y != SDL_WINDOWPOS_CENTERED)
            d->windowed_.x = x, d->windowed_.y = y;
        if (!o.icon.empty()) SetWindowIcon(d->window_, o.icon);
        // The software renderer shows its picture through the window's own pixels (X11's shared
        // memory image), not through an OpenGL texture of the whole window per present.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!o.forceSoftware) {
            Uint32 flags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
            d->renderer_ = SDL_CreateRenderer(d->window_, -1, flags);
            // A driver asked for by name (SDL_RENDER_DRIVER) is kept whatever it runs on.
            std::string rasteriser = d->renderer_ ? OpenGlRendererName() : "";
            if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER) && IsSoftwareRasteriser(rasteriser)) {
                Debug::Log("OpenGL runs on the processor here (" + rasteriser +
                           "); the window is drawn by the software renderer.");
                SDL_DestroyRenderer(d->renderer_);
                d->renderer_ = nullptr;
            }
        }
        if (!d->renderer_) {
            d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_SOFTWARE);
            d->software_ = true;
        }
        if (!d->renderer_) {
            Debug::LogError(std::string("Renderer could not be created: ") + SDL_GetError());
            return nullptr;
        }
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(d->renderer_, &info) == 0) {
        d->rendererName_ = info.name ? info.name : "";
        d->software_ = d->software_ || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    SDL_SetRenderDrawBlendMode(d->renderer_, SDL_BLENDMODE_BLEND);
    return d;
}

Display::~Display() {
    // The renderer draws into the surface or the window, so it goes before either of them, and the
    // video subsystem that owns the window goes last.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Display::SetFullscreen(bool on) {
    if (!window_ || on == fullscreen()) return false;
    if (on) windowed_ = placement();
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Debug::LogWarning(std::string("Full screen could not be switched: ") + SDL_GetError());
        return false;
    }
    if (!on) {
        // Without a window manager to remember it, the window would keep the screen's size.
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        if (windowed_.x && windowed_.y)
            SDL_SetWindowPosition(window_, *windowed_.x, *windowed_.y);
        else
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    return true;
}

bool Display::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

Display::Placement Display::placement() const {
    if (!window_ || fullscreen()) return windowed_;
    Placement p;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    p.x = x, p.y = y;
    SDL_GetWindowSize(window_, &p.width, &p.height);
    return p;
}

int Display::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Display::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

int Display::pointWidth() const {
    // Without a window there are no points, so one point counts as one pixel.
    if (!window_) return pixelWidth();
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Display::pointHeight() const {
    if (!window_) return pixelHeight();
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

float Display::dpi() const {
    if (!window_) return 0;
    float ddpi = 0;
    int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0 || SDL_GetDisplayDPI(index, &ddpi, nullptr, nullptr) != 0) return 0;
    // SDL reports points per inch; the game counts pixels.
    int pw = pointWidth();
    // With 110 points per inch and 2160 pixels across 1080 points this gives 110 * 2160 / 1080 =
    // 220.
    return pw > 0 ? ddpi * static_cast<float>(pixelWidth()) / static_cast<float>(pw) : ddpi;
}

SDL_Surface* Display::ReadPixels() const {
    int w = pixelWidth(), h = pixelHeight();
    // RGBA32 means the bytes lie in the order R, G, B, A on little and big endian machines alike.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_Rect* clip = nullptr;
    SDL_RenderSetClipRect(renderer_, clip);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        Debug::LogError(std::string("Could not read the frame's pixels: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool Display::SaveScreenshot(const std::filesystem::path& file) const {
    int w = pixelWidth(), h = pixelHeight();
    if (w <= 0 || h <= 0) return false;
    // A clip rectangle left over from drawing is dropped and not put back, so whoever draws next
    // has to set its own.
    SDL_RenderSetClipRect(renderer_, nullptr);
    // One strip only: at 1080 x 1920 this is 1080 * 4 * 32 = 138240 bytes, where the whole frame
    // would take 8294400.
    std::vector<uint8_t> band(static_cast<size_t>(w) * 4 * kBand);
    std::string readError;
    auto rows = [&](int y, int n, size_t& pitch) -> const uint8_t* {
        pitch = static_cast<size_t>(w) * 4;
        SDL_Rect r{0, y, w, n};
        if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, band.data(),
                                 static_cast<int>(pitch)) != 0) {
            readError = SDL_GetError();
            return nullptr;
        }
        return band.data();
    };
    // The error code is not looked at: if the directory is missing, opening the file fails and
    // that is what gets logged.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    bool ok = WritePng(w, h, rows, file, error);
    if (!ok)
        Debug::LogError("Screenshot could not be saved to " + file.string() + ": " + error +
                        (readError.empty() ? "" : " (" + readError + ")"));
    return ok;
}

void Display::Present() {
    // An offscreen frame has nowhere to be shown; it stays in the surface.
    if (window_) SDL_RenderPresent(renderer_);
}

void Display::Present(std::span<const SDL_Rect> parts) {
    if (!keepsBackBuffer() || parts.empty()) {
        Present();
        return;
    }
    // What SDL_RenderPresent does for a software window, for these parts only.
    SDL_RenderFlush(renderer_);
    if (SDL_UpdateWindowSurfaceRects(window_, parts.data(), static_cast<int>(parts.size())) != 0)
        SDL_RenderPresent(renderer_);
}

}  // namespace vimo
