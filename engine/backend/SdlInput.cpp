/*
 * Translates SDL events into the engine's input queue and the application's pause and quit state.
 * Handle is the single entry point: it takes one event at a time, converts positions or key codes
 * with the small helpers above it, and queues the result on the event system. Codes with no engine
 * equivalent become None and are dropped there. Pause and quit go straight to the runtime instead
 * of through the queue. The constructor and destructor bracket SDL's controller subsystem, and
 * Handle keeps the map of open controllers in between.
 */
#include "engine/backend/SdlInput.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"

namespace vimo {

namespace {

// Maps a mouse position in window points, y down, to drawable pixels, y up. The added half aims at
// the middle of the point: with 540 x 960 points on 1080 x 1920 pixels, the top-left point (0, 0)
// becomes (1, 1919). The max keeps a zero-sized window from dividing by zero.
Vec2 FromMouse(int x, int y, const PointerMapping& m) {
    float sx = static_cast<float>(m.pixelWidth) / static_cast<float>(std::max(m.pointWidth, 1));
    float sy = static_cast<float>(m.pixelHeight) / static_cast<float>(std::max(m.pointHeight, 1));
    return {(static_cast<float>(x) + 0.5f) * sx,
            static_cast<float>(m.pixelHeight) - (static_cast<float>(y) + 0.5f) * sy};
}

// SDL gives finger positions as fractions of the window, y down, so the size in points plays no
// part: (0.5, 0.25) on 1080 x 1920 pixels becomes (540, 1440).
Vec2 FromFinger(float x, float y, const PointerMapping& m) {
    return {x * static_cast<float>(m.pixelWidth), (1 - y) * static_cast<float>(m.pixelHeight)};
}

// Keeps the low 30 bits of SDL's 64-bit id, so the index is a non-negative int. Down, motion and
// up must all use this function, or a finger's events would not share one index.
int FingerIndex(SDL_FingerID id) { return static_cast<int>(static_cast<uint64_t>(id) & 0x3fffffff); }

KeyCode KeyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return KeyCode::Shift;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        default:
            return KeyCode::None;
    }
}

}  // namespace

KeyCode SdlInput::KeyOfControllerButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::UpArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::DownArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::LeftArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::RightArrow;
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::Return;
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCode::Escape;
        default:
            return KeyCode::None;
    }
}

SdlInput::SdlInput(Runtime& runtime, EventSystem& events) : runtime_(runtime), events_(events) {
    // Controllers already plugged in arrive as "added" events once the subsystem is up, like
    // those plugged in later.
    controllersUp_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // Failure is not fatal: the other inputs do not need this subsystem, and the false flag stops
    // the destructor from shutting down what never started.
    if (!controllersUp_) Debug::LogWarning(std::string("No game controllers: ") + SDL_GetError());
}

SdlInput::~SdlInput() {
    // Handles are closed before the subsystem that owns them is shut down.
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
    controllers_.clear();
    if (controllersUp_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Passes on changes only. Minimising a window can report both a lost focus and a minimise, and the
// runtime should hear of one pause. This is a flag, not a count, so a single resume event undoes
// several pause events.
void SdlInput::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    runtime_.SetApplicationPaused(paused);
}

// The false result belongs to the quit event alone; later events return true again, while
// quitRequested() stays true. The mapping is applied immediately, so it must describe the window's
// current size.
bool SdlInput::Handle(const SDL_Event& e, const PointerMapping& map) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            runtime_.Quit();
            return false;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                events_.QueuePointerDown(FromMouse(e.button.x, e.button.y, map));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                events_.QueuePointerUp(FromMouse(e.button.x, e.button.y, map));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                events_.QueuePointerMove(FromMouse(e.motion.x, e.motion.y, map));
            break;
        case SDL_FINGERDOWN:
            events_.QueuePointerDown(FromFinger(e.tfinger.x, e.tfinger.y, map),
                                     FingerIndex(e.tfinger.fingerId));
            break;
        case SDL_FINGERMOTION:
            events_.QueuePointerMove(FromFinger(e.tfinger.x, e.tfinger.y, map),
                                     FingerIndex(e.tfinger.fingerId));
            break;
        case SDL_FINGERUP:
            events_.QueuePointerUp(FromFinger(e.tfinger.x, e.tfinger.y, map),
                                   FingerIndex(e.tfinger.fingerId));
            break;
        case SDL_KEYDOWN:
            // Auto-repeat is dropped, so holding a key queues one down.
            if (!e.key.repeat)
                if (KeyCode k = KeyOf(e.key.keysym.sym); k != KeyCode::None) events_.QueueKeyDown(k);
            break;
        case SDL_KEYUP:
            if (KeyCode k = KeyOf(e.key.keysym.sym); k != KeyCode::None) events_.QueueKeyUp(k);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // `which` is the device index here, the instance id in every other controller event.
            if (SDL_IsGameController(e.cdevice.which)) {
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                    // Device indices shift as controllers come and go; the instance id does not,
                    // and removal events carry it, so the map is keyed by it.
                    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                    if (controllers_.count(id))
                        SDL_GameControllerClose(c);  // SDL counts an open controller once more
                    else {
                        controllers_[id] = c;
                        Debug::Log(std::string("Game controller connected: ") +
                                   (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed"));
                    }
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // A removed device that was never opened here is not in the map and is ignored.
            if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
                Debug::Log("Game controller disconnected");
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (KeyCode k = KeyOfControllerButton(e.cbutton.button); k != KeyCode::None)
                events_.QueueKeyDown(k);
            break;
        case SDL_CONTROLLERBUTTONUP:
            if (KeyCode k = KeyOfControllerButton(e.cbutton.button); k != KeyCode::None)
                events_.QueueKeyUp(k);
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                float x = static_cast<float>(e.wheel.x), y = static_cast<float>(e.wheel.y);
                // With flipped scrolling SDL reports negated amounts; negating again gives one
                // direction convention, so a flipped y of -1 is queued as 1.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) x = -x, y = -y;
                events_.QueueScroll({x, y});
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    SetPaused(false);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return true;
}

}  // namespace vimo
