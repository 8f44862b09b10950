#pragma once
// Turns SDL's events into the engine's: the left mouse button and fingers become the pointer
// (in drawable pixels, y up), Escape and the Android back key become KeyCode::Escape, losing focus
// or being minimised pauses the application and coming back resumes it, and closing the window
// quits. Mouse events SDL makes up from touches are dropped, so a finger counts once.
union SDL_Event;

namespace vimo {

class EventSystem;
class Runtime;

struct PointerMapping {
    int pointWidth = 1, pointHeight = 1;  // the window in points (mouse coordinates)
    int pixelWidth = 1, pixelHeight = 1;  // the drawable in pixels
};

class SdlInput {
  public:
    SdlInput(Runtime& runtime, EventSystem& events) : runtime_(runtime), events_(events) {}

    // Returns false once the window was asked to close.
    bool Handle(const SDL_Event& e, const PointerMapping& map);
    bool quitRequested() const { return quit_; }

  private:
    void SetPaused(bool paused);
    Runtime& runtime_;
    EventSystem& events_;
    bool quit_ = false;
    bool paused_ = false;
};

}  // namespace vimo
