#pragma once
// Turns SDL's events into the engine's: the left mouse button and fingers become the pointer
// (in drawable pixels, y up), the wheel scrolls, Escape and the Android back key become
// KeyCode::Escape, a game controller's buttons become keys (the D-pad the arrows, A and Start
// Enter, B Back; controllers are opened as they are plugged in and closed as they go), losing focus
// or being minimised pauses the application and coming back resumes it, and closing the window
// quits. Mouse events SDL makes up from touches are dropped, so a finger counts once.
#include <cstddef>
#include <map>

union SDL_Event;
struct _SDL_GameController;

namespace vimo {

class EventSystem;
class Runtime;
enum class KeyCode;

struct PointerMapping {
    int pointWidth = 1, pointHeight = 1;  // the window in points (mouse coordinates)
    int pixelWidth = 1, pixelHeight = 1;  // the drawable in pixels
};

class SdlInput {
  public:
    SdlInput(Runtime& runtime, EventSystem& events);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The key an SDL_GameControllerButton stands for, or None.
    static KeyCode KeyOfControllerButton(int button);
    size_t controllerCount() const { return controllers_.size(); }

    // Returns false once the window was asked to close.
    bool Handle(const SDL_Event& e, const PointerMapping& map);
    bool quitRequested() const { return quit_; }

  private:
    void SetPaused(bool paused);
    Runtime& runtime_;
    EventSystem& events_;
    bool quit_ = false;
    bool paused_ = false;
    bool controllersUp_ = false;
    std::map<int, _SDL_GameController*> controllers_;  // by joystick instance id
};

}  // namespace vimo
