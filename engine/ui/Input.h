#pragma once
// Polled input of the current frame, for code that reads it in Update: the Back key
// (Escape) and the single pointer. Events are queued on the EventSystem and applied at the
// start of the next Step, so "down this frame" means "went down in the events applied this frame".
#include "engine/core/Math.h"

namespace vimo {

enum class KeyCode {
    None,
    Escape,  // the Android back button
    Return,
    Space,
    Backspace,
    Tab,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Shift,  // either shift key; read with Tab as Shift+Tab
    PageUp,
    PageDown,
    Count
};

struct Input {
    static bool GetKeyDown(KeyCode key);  // went down in this frame
    static bool GetKeyUp(KeyCode key);    // went up in this frame
    static bool GetKey(KeyCode key);      // held at the end of this frame's events
    // Pointer position in screen pixels, y up from the bottom-left (z is 0).
    static Vec3 mousePosition();
    // Button 0 is the left mouse button or the first finger.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);
    static int touchCount();
    // The UI follows one pointer whatever this says; turning it off also stops the touch count
    // from reporting more than one finger.
    static bool multiTouchEnabled();
    static void setMultiTouchEnabled(bool on);
};

}  // namespace vimo
