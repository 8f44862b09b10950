#pragma once
// The frame loop of the desktop app: poll SDL's events into the event system, run the input
// script, step the runtime (which draws through the UI renderer), save screenshots, present.
//
//     Runtime runtime(seed);
//     App app(runtime, {.mode = App::Mode::Offscreen, .maxFrames = 60, .screenshot = "shot.png"});
//     if (!app.ok()) return 1;
//     runtime.LoadSceneNow("Main");
//     return app.Run();
//
// Window mode steps with the real frame time (capped at 0.1 s); offscreen and headless modes
// step a fixed 1/60 s so that a script replays exactly (a window that records does too). A window
// presents only frames that changed its picture; while nothing changes and nothing is due, Run
// sleeps on the window's events until the runtime's next timed step (a tenth of a second at most,
// so that countdowns kept in an Update still run), and at most at 60 frames a second; what waits
// frame by frame while nothing shows (a routine polling a condition) is stepped ten times a second
// once nothing has shown for half a second. Headless draws
// nothing and opens nothing; offscreen draws into memory. Screen size and density go to Screen::Metrics and
// to the runtime's DeviceInfo service when there is one; the sizes of picture files are answered for
// Sprite::nativeSize in every mode.
//
// However the session ends (the window closed, the script's end or quit, SIGTERM or SIGINT, a
// script error, the frame limit), the app first goes to the background: every component gets
// OnApplicationPause(true) and the preference store is saved, as a phone does before it kills an
// app, so nothing played is lost.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/Display.h"
#include "engine/backend/InputScript.h"
#include "engine/core/Runtime.h"

union SDL_Event;

namespace vimo {

class EventSystem;
class SpriteSizeProvider;
class ImageCache;
class TextRasterizer;
class UIRenderer;
class SdlInput;

class App {
  public:
    enum class Mode { Window, Offscreen, Headless };
    struct Options {
        Mode mode = Mode::Window;
        int width = 540;  // window points, or offscreen / headless pixels
        int height = 960;
        std::string title = "Vimo";
        std::filesystem::path assetsDir;   // empty: the source tree's assets
        std::filesystem::path windowIcon;  // SVG or PNG set on the window; empty: none
        long maxFrames = 0;                // 0: until quit (offscreen and headless without a script: 120)
        std::filesystem::path screenshot;  // saved after the last frame
        std::filesystem::path script;
        std::filesystem::path record;  // window mode: write the person's input here as a script
        uint32_t seed = 0;             // written at the top of a recording
        bool handleSignals = true;     // SIGTERM and SIGINT end the session cleanly
        bool vsync = true;
        bool forceSoftware = false;
        // Window mode: a file that keeps the window's place, size and full screen between runs
        // (empty: none). The window opens as it was left unless `keepSize` says the size was given.
        std::filesystem::path windowStateFile;
        bool keepSize = false;
        // Every frame drawn in full rather than only what changed (also VIMO_FULL_REDRAW=1), to tell
        // a drawing glitch from damage tracking.
        bool fullRedraw = false;
        float fixedStep = 1.f / 60.f;
        // Byte budgets of the picture and text caches; 0: from the screen's size (CacheBudgets).
        size_t imageCacheBytes = 0;
        size_t textCacheBytes = 0;
    };

    // The picture and text caches' budgets for a screen of that many pixels: what the game's
    // screens draw, with room for the sizes a tween passes through.
    struct CacheBudget {
        size_t imageBytes, textBytes;
    };
    static CacheBudget CacheBudgets(int width, int height);

    App(Runtime& runtime, Options options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // False when the display or the script could not be opened (already logged).
    bool ok() const { return ok_; }

    // Runs frames until the window closes, the game quits, the script ends or maxFrames pass.
    // 0 on success; 2 when the script had a bad line or a command failed; 3 when a screenshot failed.
    int Run();
    // One frame with the given step; false once the app should stop.
    bool Frame(float dt);
    // Ends the session as Run does after its last frame (the recording's end, the background
    // step, quit) and answers Run's exit code; for callers that drive Frame themselves.
    int Finish();

    Display* display() const { return display_.get(); }
    UIRenderer* renderer() const { return renderer_.get(); }
    ImageCache* images() const { return images_.get(); }
    TextRasterizer* text() const { return text_.get(); }
    long frameCount() const { return frames_; }
    // Frames presented to the window so far: one that redrew nothing is not presented.
    long presentCount() const { return presents_; }
    // Seconds the window's loop sleeps on events after the last frame before it runs the next
    // (sooner if an event comes): 0 when that frame was shown or something is due at once.
    double IdleWait() const;
    // The longest such sleep: nothing the game does waits on it, it only bounds a missed wake.
    static constexpr double kLongestIdleWait = 5;
    bool SaveScreenshot(const std::filesystem::path& file);
    // OnApplicationPause(true) to every component (unless already in the background), then the
    // preference store's Save.
    void GoToBackground();

  private:
    void UpdateScreen();
    void Record(const SDL_Event& e, bool wasPaused);
    Runtime& runtime_;
    Options options_;
    EventSystem& events_;
    std::unique_ptr<Display> display_;
    std::unique_ptr<ImageCache> images_;
    std::unique_ptr<SpriteSizeProvider> spriteSizes_;
    std::unique_ptr<TextRasterizer> text_;
    std::unique_ptr<UIRenderer> renderer_;
    std::unique_ptr<SdlInput> input_;
    std::optional<InputScript> script_;
    std::unique_ptr<InputRecorder> recorder_;
    std::vector<std::string> pendingShots_;
    long frames_ = 0;
    long sleeps_ = 0;      // waits on events the loop made
    long eventWakes_ = 0;  // of those, ended early by an event
    long presents_ = 0;
    bool presentedLast_ = true;  // the last frame was presented (or is not a window's)
    long stillFrames_ = 0;       // frames in a row that showed nothing
    bool repaint_ = false;       // the desktop asked for the window's picture again
    bool ok_ = true;
    bool stop_ = false;
    bool screenshotFailed_ = false;
};

}  // namespace vimo
