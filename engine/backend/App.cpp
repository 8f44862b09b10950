#include "engine/backend/App.h"

#include <SDL.h>

#include <algorithm>

#include "engine/backend/SdlInput.h"
#include "engine/backend/UIRenderer.h"
#include "engine/core/Log.h"
#include "engine/images/ImageCache.h"
#include "engine/services/DeviceInfo.h"
#include "engine/text/TextRasterizer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Sprite.h"

namespace vimo {

namespace {
class CachedSpriteSizes : public SpriteSizeProvider {
  public:
    explicit CachedSpriteSizes(ImageCache& images) : images_(images) {}
    Vec2 SizeOf(std::string_view path) override {
        SDL_Surface* s = images_.Get(path);
        if (!s || images_.IsPlaceholder(s)) return {0, 0};
        return {static_cast<float>(s->w), static_cast<float>(s->h)};
    }

  private:
    ImageCache& images_;
};
}  // namespace

App::App(Runtime& runtime, Options options)
    : runtime_(runtime), options_(std::move(options)), events_(EventSystem::Of(runtime)) {
    if (options_.assetsDir.empty()) options_.assetsDir = VIMO_SOURCE_ASSETS_DIR;
    if (!options_.script.empty()) {
        script_ = InputScript::Load(options_.script);
        if (!script_) ok_ = false;
    }
    if (options_.mode != Mode::Window && options_.maxFrames == 0 && !script_) options_.maxFrames = 120;
    images_ = std::make_unique<ImageCache>(options_.assetsDir);
    spriteSizes_ = std::make_unique<CachedSpriteSizes>(*images_);
    runtime_.SetService<SpriteSizeProvider>(spriteSizes_.get());

    if (options_.mode != Mode::Headless) {
        Display::Options d;
        d.mode = options_.mode == Mode::Window ? Display::Mode::Window : Display::Mode::Offscreen;
        d.width = options_.width;
        d.height = options_.height;
        d.title = options_.title;
        d.vsync = options_.vsync;
        d.forceSoftware = options_.forceSoftware;
        display_ = Display::Create(d);
        if (!display_) {
            ok_ = false;
            return;
        }
        text_ = std::make_unique<TextRasterizer>();
        renderer_ = std::make_unique<UIRenderer>(display_->renderer(), *images_, *text_);
        renderer_->Attach(runtime_);
        if (display_->window()) input_ = std::make_unique<SdlInput>(runtime_, events_);
        Debug::Log("Drawing with the " + display_->rendererName() + " renderer at " +
                   std::to_string(display_->pixelWidth()) + "x" + std::to_string(display_->pixelHeight()) +
                   " pixels.");
    }
    UpdateScreen();
}

App::~App() {
    if (runtime_.GetService<SpriteSizeProvider>() == spriteSizes_.get())
        runtime_.SetService<SpriteSizeProvider>(nullptr);
    if (renderer_) renderer_->Detach();
    if (display_) {
        if (text_) text_->ForgetRenderer(display_->renderer());
        if (images_) images_->ForgetRenderer(display_->renderer());
    }
    renderer_.reset();
    spriteSizes_.reset();
    text_.reset();
    images_.reset();
    display_.reset();
}

void App::UpdateScreen() {
    ScreenMetrics& s = Screen::Metrics(runtime_);
    if (display_) {
        s.width = display_->pixelWidth();
        s.height = display_->pixelHeight();
        if (float dpi = display_->dpi(); dpi > 0) s.dpi = dpi;
    } else {
        s.width = options_.width;
        s.height = options_.height;
    }
    if (auto* device = runtime_.GetService<DeviceInfo>()) {
        device->screenWidth = s.width;
        device->screenHeight = s.height;
        device->dpi = s.dpi;
    }
}

bool App::SaveScreenshot(const std::filesystem::path& file) {
    if (!display_) {
        Debug::LogError("No screenshot in headless mode (" + file.string() + "); use --offscreen.");
        return false;
    }
    bool saved = display_->SaveScreenshot(file);
    if (saved) Debug::Log("Screenshot saved to " + file.string());
    return saved;
}

bool App::Frame(float dt) {
    if (input_) {
        PointerMapping map{display_->pointWidth(), display_->pointHeight(), display_->pixelWidth(),
                           display_->pixelHeight()};
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (!input_->Handle(e, map)) stop_ = true;
        if (stop_) return false;
    }
    UpdateScreen();
    if (script_) {
        // Reference units map through the canvas as it will be this frame.
        events_.UpdateCanvasesAndLayouts();
        script_->Update(runtime_, events_, [this](const std::string& f) { pendingShots_.push_back(f); });
        if (script_->quitRequested()) runtime_.Quit();
    }
    runtime_.Step(dt);
    ++frames_;
    for (const auto& f : pendingShots_)
        if (!SaveScreenshot(f)) screenshotFailed_ = true;
    pendingShots_.clear();

    bool last = runtime_.quitRequested() || (options_.maxFrames > 0 && frames_ >= options_.maxFrames) ||
                (script_ && options_.maxFrames == 0 && script_->finished());
    if (last && !options_.screenshot.empty() && !SaveScreenshot(options_.screenshot))
        screenshotFailed_ = true;
    if (display_) display_->Present();
    return !last;
}

int App::Run() {
    if (!ok_) return 1;
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 before = SDL_GetPerformanceCounter();
    bool paced = options_.mode == Mode::Window && (display_->software() || !options_.vsync);
    for (;;) {
        float dt = options_.fixedStep;
        if (options_.mode == Mode::Window) {
            Uint64 now = SDL_GetPerformanceCounter();
            dt = std::min(0.1f,
                          static_cast<float>(static_cast<double>(now - before) / static_cast<double>(freq)));
            before = now;
        }
        if (!Frame(dt)) break;
        if (paced || runtime_.applicationPaused()) {
            // Without vsync (or in the background), hold the loop near 60 frames a second.
            double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - before) / static_cast<double>(freq);
            if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
        }
    }
    if (!runtime_.isQuitting()) runtime_.Quit();
    if (screenshotFailed_) return 3;
    if (script_ && script_->errorCount() > 0) return 2;
    return 0;
}

}  // namespace vimo
