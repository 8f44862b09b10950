#pragma once
// Where frames are drawn: a resizable, high-DPI aware SDL window with an accelerated renderer
// (software when no accelerated one exists, or when the only OpenGL is itself a rasteriser running
// on the processor), or an offscreen software renderer drawing into memory, which needs no display
// at all and draws the same pixels on every run. A window's software renderer draws straight into
// the window's own pixels, which survive a present, so a present may name the parts that changed.
//
//     auto display = Display::Create({.mode = Display::Mode::Offscreen, .width = 1080, .height = 1920});
//     ... draw ...
//     display->SaveScreenshot("frame.png");   // before Present
//     display->Present();
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Rect;

namespace vimo {

class Display {
  public:
    enum class Mode { Window, Offscreen };
    struct Options {
        Mode mode = Mode::Window;
        int width = 540;  // window: size in points; offscreen: pixels
        int height = 960;
        std::string title = "Vimo";
        bool vsync = true;
        bool forceSoftware = false;       // window mode: skip the accelerated renderer
        std::filesystem::path icon = {};  // the window's icon (SVG or PNG); empty or unreadable: none
        // Window mode: where it opens (nothing: centred), and whether it fills the screen.
        std::optional<int> x{}, y{};
        bool fullscreen = false;
    };

    // Null, with one log line saying why, when no window or renderer can be made.
    static std::unique_ptr<Display> Create(const Options& options);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    Mode mode() const { return mode_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    bool software() const { return software_; }
    // A window drawn by the software renderer into the window's own pixels: what was drawn stays
    // there across a present, and Present(parts) sends only those parts to the screen.
    bool keepsBackBuffer() const { return window_ && software_; }
    const std::string& rendererName() const { return rendererName_; }

    // The drawable size in pixels (a high-DPI window has more pixels than points).
    int pixelWidth() const;
    int pixelHeight() const;
    // The window's size in points, in which SDL reports the mouse.
    int pointWidth() const;
    int pointHeight() const;
    float dpi() const;  // 0 when unknown

    // Window mode: full screen (the desktop's resolution) on and off; false when the window stays
    // as it was.
    bool SetFullscreen(bool on);
    bool fullscreen() const;
    // Window mode: where the window stands and its size in points, when not full screen (what a
    // later run opens with).
    struct Placement {
        std::optional<int> x{}, y{};  // nothing: centred
        int width = 0, height = 0;
    };
    Placement placement() const;

    // Copies the current frame (call before Present). The caller frees the RGBA32 surface.
    SDL_Surface* ReadPixels() const;
    // Saves the current frame as PNG; false, with a log line naming the file, on failure.
    bool SaveScreenshot(const std::filesystem::path& file) const;
    void Present();
    // Shows only these parts of the frame (pixels, y down) where the window keeps its back buffer;
    // elsewhere, or with no parts, the whole frame.
    void Present(std::span<const SDL_Rect> parts);

    // Whether an OpenGL renderer's name (GL_RENDERER) is a rasteriser running on the processor. Such
    // a driver costs far more processor time per frame than the software renderer: it shades every
    // pixel of each present and copies the whole frame to the screen.
    static bool IsSoftwareRasteriser(std::string_view glRenderer);

  private:
    Display() = default;
    Mode mode_ = Mode::Window;
    SDL_Window* window_ = nullptr;
    SDL_Surface* target_ = nullptr;  // offscreen
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    bool ownsVideo_ = false;
    Placement windowed_;  // the window's place before it went full screen
    std::string rendererName_;
};

}  // namespace vimo
