#include "engine/backend/App.h"

#include <SDL.h>
#include <semaphore.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "engine/backend/CachedSpriteSizes.h"
#include "engine/backend/InputScript.h"
#include "engine/backend/SdlInput.h"
#include "engine/backend/UIRenderer.h"
#include "engine/backend/WindowState.h"
#include "engine/core/Log.h"
#include "engine/core/UpdateSchedule.h"
#include "engine/images/ImageCache.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/PreferenceStore.h"
#include "engine/text/TextRasterizer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Sprite.h"

namespace vimo {

namespace {
volatile std::sig_atomic_t g_stopSignal = 0;
// The handler may only post it; a thread waiting on it wakes the loop, which may be asleep on events.
sem_t g_stopPosted;
extern "C" void OnStopSignal(int sig) {
    g_stopSignal = sig;
    sem_post(&g_stopPosted);
}

// An event of our own that ends the loop's wait: posted from any thread, at most one in the queue.
Uint32 g_wakeEvent = 0;
std::atomic<bool> g_wakePending{false};
void PostWake() {
    if (g_wakePending.exchange(true)) return;
    SDL_Event e{};
    e.type = g_wakeEvent;
    if (SDL_PushEvent(&e) != 1) g_wakePending = false;
}

// The recorder sees the same points and keys the input system gets (see SdlInput).
Vec2 MousePixels(int x, int y, const PointerMapping& m) {
    // The half moves the point to the centre of its pixel, and y is turned to count from the
    // bottom. In a 540x960 window with 1080x1920 pixels, (10, 20) becomes (21, 1879).
    float sx = static_cast<float>(m.pixelWidth) / static_cast<float>(std::max(m.pointWidth, 1));
    float sy = static_cast<float>(m.pixelHeight) / static_cast<float>(std::max(m.pointHeight, 1));
    return {(static_cast<float>(x) + 0.5f) * sx,
            static_cast<float>(m.pixelHeight) - (static_cast<float>(y) + 0.5f) * sy};
}

// The keys the input system knows, by SDL's names for them ("Escape", "Return", "Space", "Up", ...),
// which are also the script's names.
KeyCode RecordedKey(SDL_Keycode k) {
    if (k == SDLK_AC_BACK) return KeyCode::Escape;
    if (k == SDLK_LSHIFT || k == SDLK_RSHIFT) return KeyCode::Shift;
    return InputScript::KeyFromName(SDL_GetKeyName(k));
}
}  // namespace

App::App(Runtime& runtime, Options options)
    : runtime_(runtime), options_(std::move(options)), events_(EventSystem::Of(runtime)) {
    if (options_.assetsDir.empty()) options_.assetsDir = VIMO_SOURCE_ASSETS_DIR;
    if (!options_.script.empty()) {
        script_ = InputScript::Load(options_.script);
        if (!script_) ok_ = false;
    }
    if (options_.mode != Mode::Window && options_.maxFrames == 0 && !script_) options_.maxFrames = 120;
    if (!options_.record.empty()) {
        if (options_.mode != Mode::Window) {
            Debug::LogError("--record writes what a person does in the window; it needs window mode.");
            ok_ = false;
        } else {
            recorder_ = std::make_unique<InputRecorder>(options_.record, options_.seed);
            if (!recorder_->ok()) ok_ = false;
        }
    }
    CacheBudget budget = CacheBudgets(options_.width, options_.height);
    if (options_.imageCacheBytes == 0) options_.imageCacheBytes = budget.imageBytes;
    if (options_.textCacheBytes == 0) options_.textCacheBytes = budget.textBytes;
    images_ = std::make_unique<ImageCache>(options_.assetsDir, ImageCache::Fallback::Placeholder,
                                           options_.imageCacheBytes);
    spriteSizes_ = std::make_unique<CachedSpriteSizes>(*images_);
    runtime_.SetService<SpriteSizeProvider>(spriteSizes_.get());

    if (options_.mode != Mode::Headless) {
        Display::Options d;
        d.mode = options_.mode == Mode::Window ? Display::Mode::Window : Display::Mode::Offscreen;
        d.width = options_.width;
        d.height = options_.height;
        d.title = options_.title;
        d.icon = options_.windowIcon;
        d.vsync = options_.vsync;
        d.forceSoftware = options_.forceSoftware;
        if (options_.mode == Mode::Window && !options_.windowStateFile.empty()) {
            WindowState fallback;
            fallback.width = d.width;
            fallback.height = d.height;
            WindowState kept = WindowState::Load(options_.windowStateFile, fallback);
            if (!options_.keepSize) {
                d.width = kept.width;
                d.height = kept.height;
            }
            d.x = kept.x;
            d.y = kept.y;
            d.fullscreen = kept.fullscreen;
        }
        display_ = Display::Create(d);
        if (!display_) {
            ok_ = false;
            return;
        }
        text_ = std::make_unique<TextRasterizer>(nullptr, options_.textCacheBytes);
        renderer_ = std::make_unique<UIRenderer>(display_->renderer(), *images_, *text_);
        const char* forced = std::getenv("VIMO_FULL_REDRAW");
        renderer_->fullRedraw = options_.fullRedraw || (forced && std::string_view(forced) == "1");
        renderer_->backBufferKept = display_->keepsBackBuffer();
        renderer_->Attach(runtime_);
        if (display_->window()) {
            input_ = std::make_unique<SdlInput>(runtime_, events_);
            if (g_wakeEvent == 0) g_wakeEvent = SDL_RegisterEvents(1);
            if (g_wakeEvent != 0 && g_wakeEvent != static_cast<Uint32>(-1)) SetLoopWaker(PostWake);
        }
        Debug::Log("Drawing with the " + display_->rendererName() + " renderer at " +
                   std::to_string(display_->pixelWidth()) + "x" + std::to_string(display_->pixelHeight()) +
                   " pixels.");
    }
    UpdateScreen();
}

App::CacheBudget App::CacheBudgets(int width, int height) {
    // The budgets count pixels, kept once (as the texture once uploaded). Two screens of pictures
    // hold a game's working set (a five-minute game decodes about 330 pictures with them, 250 with
    // no limit; at one screen 2,000, as the background and the buttons push each other out); one
    // screen of texts holds every label on screen and the recent scores.
    size_t screen =
        static_cast<size_t>(std::max(width, 540)) * static_cast<size_t>(std::max(height, 960)) * 4;
    // At 1080x1920 a screen is 8,294,400 bytes, so images get 16,588,800. Anything smaller than
    // 540x960 is counted as that size, 2,073,600 bytes a screen.
    return {2 * screen, screen};
}

App::~App() {
    if (input_) SetLoopWaker(nullptr);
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
    // Zero stands for an unknown density. The formula below then gives a screen 540 pixels wide
    // 210 dpi.
    float dpi = 0;
    if (display_) {
        s.width = display_->pixelWidth();
        s.height = display_->pixelHeight();
        dpi = display_->dpi();
    } else {
        s.width = options_.width;
        s.height = options_.height;
    }
    // Where no density is reported (offscreen, a virtual X server) the screen stands for a phone
    // 1080 pixels wide at 420 dpi, scaled to its width: sizes given in dp (the banner's height)
    // then take the same share of the screen at every window size, and offscreen runs agree.
    s.dpi = dpi > 0 ? dpi : 420.f * static_cast<float>(std::max(s.width, 1)) / 1080.f;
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
        if (recorder_) events_.UpdateCanvasesAndLayouts();  // points are recorded in canvas units
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == g_wakeEvent && g_wakeEvent != 0) {
                g_wakePending = false;
                continue;
            }
            if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET)
                renderer_->ForgetFrame();
            if (e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                 e.window.event == SDL_WINDOWEVENT_RESTORED))
                repaint_ = true;
            bool wasPaused = runtime_.applicationPaused();
            // F11 and Alt+Enter switch full screen; the game never sees them.
            if (e.type == SDL_KEYDOWN && !e.key.repeat &&
                (e.key.keysym.sym == SDLK_F11 ||
                 (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0))) {
                display_->SetFullscreen(!display_->fullscreen());
                continue;
            }
            if (e.type == SDL_KEYUP && (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN &&
                                                                         (e.key.keysym.mod & KMOD_ALT) != 0)))
                continue;
            if (!input_->Handle(e, map)) stop_ = true;
            if (recorder_ && !stop_) Record(e, wasPaused);
        }
    }
    if (g_stopSignal) {
        Debug::Log(std::string("Stopping on ") + (g_stopSignal == SIGINT ? "SIGINT" : "SIGTERM") + ".");
        stop_ = true;
    }
    if (stop_) return false;
    UpdateScreen();
    if (script_) {
        // Reference units map through the canvas as it will be this frame.
        events_.UpdateCanvasesAndLayouts();
        script_->Update(runtime_, events_, [this](const std::string& f) { pendingShots_.push_back(f); });
        if (script_->quitRequested()) runtime_.Quit();
    }
    runtime_.Step(dt);
    ++frames_;
    if (recorder_) recorder_->Stepped();
    bool last = runtime_.quitRequested() || (options_.maxFrames > 0 && frames_ >= options_.maxFrames) ||
                (script_ && (script_->failed() || (options_.maxFrames == 0 && script_->finished())));
    bool shot = !pendingShots_.empty() || (last && !options_.screenshot.empty());
    // A window's frame that redrew nothing left the back buffer as the driver did: the picture is
    // copied there again only when something reads or shows it.
    bool show = !display_ || !display_->window() || !renderer_ || renderer_->frameChanged();
    if (!show && (shot || repaint_)) {
        renderer_->ShowKeptFrame();
        show = true;
    }
    // The desktop lost what the window showed: the whole picture goes to it, not the parts redrawn.
    bool whole = repaint_;
    repaint_ = false;
    for (const auto& f : pendingShots_)
        if (!SaveScreenshot(f)) screenshotFailed_ = true;
    pendingShots_.clear();
    if (last && !options_.screenshot.empty() && !SaveScreenshot(options_.screenshot))
        screenshotFailed_ = true;
    presentedLast_ = show;
    stillFrames_ = show ? 0 : stillFrames_ + 1;
    if (display_ && show) {
        if (renderer_ && renderer_->backBufferKept && !whole)
            display_->Present(renderer_->shownParts());
        else
            display_->Present();
        if (display_->window()) ++presents_;
    }
    return !last;
}

double App::IdleWait() const {
    if (presentedLast_ || !input_) return 0;
    // Input a handler or the script queued is played in the next frame.
    if (events_.queuedEventCount() > 0) return 0;
    double due = runtime_.SecondsUntilDue();
    if (script_) due = std::min(due, script_->SecondsUntilDue(runtime_));
    // Something that waits frame by frame (a routine polling a condition, a tween of nothing on
    // screen) keeps the display's rate for a moment; once nothing has shown for half a second it
    // is polling, and a tenth of a second between polls is soon enough.
    if (due == 0) return stillFrames_ < 30 ? 0 : kUpdatePollSeconds;
    return std::min(due, kLongestIdleWait);
}

void App::Record(const SDL_Event& e, bool wasPaused) {
    long long frame = runtime_.time.frameCount;
    PointerMapping map{display_->pointWidth(), display_->pointHeight(), display_->pixelWidth(),
                       display_->pixelHeight()};
    auto ref = [&](int x, int y) { return InputScript::ScreenToReference(runtime_, MousePixels(x, y, map)); };
    auto target = [&](int x, int y) {
        return InputScript::TargetAt(runtime_, events_, MousePixels(x, y, map));
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                recorder_->PointerDown(frame, ref(e.button.x, e.button.y), target(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                recorder_->PointerUp(frame, ref(e.button.x, e.button.y), target(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                recorder_->PointerMove(frame, ref(e.motion.x, e.motion.y), target(e.motion.x, e.motion.y));
            break;
        case SDL_KEYDOWN:
            if (KeyCode k = RecordedKey(e.key.keysym.sym); k != KeyCode::None && !e.key.repeat)
                recorder_->KeyDown(frame, k);
            break;
        case SDL_KEYUP:
            if (KeyCode k = RecordedKey(e.key.keysym.sym); k != KeyCode::None) recorder_->KeyUp(frame, k);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (KeyCode k = SdlInput::KeyOfControllerButton(e.cbutton.button); k != KeyCode::None)
                recorder_->KeyDown(frame, k);
            break;
        case SDL_CONTROLLERBUTTONUP:
            if (KeyCode k = SdlInput::KeyOfControllerButton(e.cbutton.button); k != KeyCode::None)
                recorder_->KeyUp(frame, k);
            break;
        default:
            break;
    }
    if (runtime_.applicationPaused() != wasPaused) recorder_->Pause(frame, runtime_.applicationPaused());
}

// Pausing comes first, so whatever pause handlers put in the store is part of the save. The save
// runs even if the app was already paused.
void App::GoToBackground() {
    if (!runtime_.applicationPaused()) runtime_.SetApplicationPaused(true);
    if (auto* prefs = runtime_.GetService<PreferenceStore>()) prefs->Save();
}

int App::Run() {
    if (!ok_) return 1;
    struct sigaction stop {
    }, oldTerm{}, oldInt{};
    std::thread stopWatch;
    std::atomic<bool> stopWatchEnds{false};
    if (options_.handleSignals) {
        // Replaces SDL's own handlers, which only reach a window's event queue.
        g_stopSignal = 0;
        sem_init(&g_stopPosted, 0, 0);
        stopWatch = std::thread([&stopWatchEnds] {
            for (;;) {
                if (sem_wait(&g_stopPosted) != 0 && errno != EINTR) return;
                if (stopWatchEnds) return;
                WakeLoop();
            }
        });
        stop.sa_handler = OnStopSignal;
        sigemptyset(&stop.sa_mask);
        sigaction(SIGTERM, &stop, &oldTerm);
        sigaction(SIGINT, &stop, &oldInt);
    }
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 before = SDL_GetPerformanceCounter();
    bool paced = options_.mode == Mode::Window && (display_->software() || !options_.vsync);
    // A recorded session steps like its replay will.
    bool realTime = options_.mode == Mode::Window && !recorder_;
    // A script with a line it cannot read does not start.
    bool scriptOk = !script_ || !script_->failed();
    double slept = 0;  // seconds the loop chose to sleep before this frame
    while (scriptOk) {
        float dt = options_.fixedStep;
        if (realTime) {
            Uint64 now = SDL_GetPerformanceCounter();
            // A long frame is cut short so a stall does not jump the game ahead, but a sleep the
            // loop chose itself is time the clocks must see.
            double cap = 0.1 + slept;
            dt = static_cast<float>(
                std::min(cap, static_cast<double>(now - before) / static_cast<double>(freq)));
            before = now;
        }
        if (!Frame(dt)) break;
        slept = 0;
        if (realTime && !runtime_.applicationPaused() && !presentedLast_) {
            // Nothing was shown: no present waits for the display, so the loop waits on events, at
            // least to the next display refresh and at most until the runtime has something due.
            double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - before) / static_cast<double>(freq);
            double wait = std::max(IdleWait(), 1.0 / 60) - spent;
            if (wait > 0.001) {
                ++sleeps_;
                // Rounded up: a clock woken a hair before it runs out would need another frame.
                if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000))) == 1)
                    ++eventWakes_;
                slept = wait;
            }
            continue;
        }
        if (paced || runtime_.applicationPaused()) {
            // Without vsync (or in the background), hold the loop near 60 frames a second.
            double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - before) / static_cast<double>(freq);
            if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
            if (!realTime) before = SDL_GetPerformanceCounter();
        }
    }
    int rc = Finish();
    if (options_.handleSignals) {
        sigaction(SIGTERM, &oldTerm, nullptr);
        sigaction(SIGINT, &oldInt, nullptr);
        stopWatchEnds = true;
        sem_post(&g_stopPosted);
        stopWatch.join();
        sem_destroy(&g_stopPosted);
    }
    return rc;
}

int App::Finish() {
    // How often the loop woke, for a look at what a window at rest costs.
    if (const char* stats = std::getenv("VIMO_LOOP_STATS"); stats && std::string_view(stats) == "1")
        Debug::Log("Loop: " + std::to_string(frames_) + " frames, " + std::to_string(presents_) +
                   " presented, " + std::to_string(sleeps_) + " waits on events (" +
                   std::to_string(eventWakes_) + " ended by an event), " +
                   std::to_string(runtime_.time.unscaledTime) + " s");
    if (recorder_) recorder_->Finish(runtime_.time.frameCount);
    if (display_ && display_->window() && !options_.windowStateFile.empty()) {
        Display::Placement p = display_->placement();
        WindowState kept;
        kept.x = p.x;
        kept.y = p.y;
        kept.width = std::clamp(p.width, WindowState::kMinWidth, WindowState::kMaxSide);
        kept.height = std::clamp(p.height, WindowState::kMinHeight, WindowState::kMaxSide);
        kept.fullscreen = display_->fullscreen();
        kept.Save(options_.windowStateFile);
    }
    GoToBackground();
    if (!runtime_.isQuitting()) runtime_.Quit();
    if (script_ && script_->failed()) return 2;
    if (screenshotFailed_) return 3;
    return 0;
}

}  // namespace vimo
