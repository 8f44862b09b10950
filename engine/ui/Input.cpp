/*
 * Forwards each static query to the current runtime's event system, which holds the input state.
 * The getters look it up on every call and never create it: without one, keys and buttons read as
 * up, the position as zero and the touch count as 0. Buttons other than 0 always read as up.
 */
#include "engine/ui/Input.h"

#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"

namespace vimo {

bool Input::GetKeyDown(KeyCode key) {
    auto* es = EventSystem::current();
    return es && es->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    auto* es = EventSystem::current();
    return es && es->GetKeyUp(key);
}
bool Input::GetKey(KeyCode key) {
    auto* es = EventSystem::current();
    return es && es->GetKey(key);
}
Vec3 Input::mousePosition() {
    auto* es = EventSystem::current();
    return es ? Vec3(es->mousePosition()) : Vec3{};
}
bool Input::GetMouseButtonDown(int button) {
    auto* es = EventSystem::current();
    return button == 0 && es && es->mouseDown();
}
bool Input::GetMouseButtonUp(int button) {
    auto* es = EventSystem::current();
    return button == 0 && es && es->mouseUp();
}
bool Input::GetMouseButton(int button) {
    auto* es = EventSystem::current();
    return button == 0 && es && es->mouseHeld();
}
int Input::touchCount() {
    auto* es = EventSystem::current();
    return es ? es->touchCount() : 0;
}
bool Input::multiTouchEnabled() {
    auto* es = EventSystem::current();
    // With no event system to ask, this reports true.
    return !es || es->multiTouchEnabled;
}
void Input::setMultiTouchEnabled(bool on) {
    // Unlike the getters, this creates the event system if needed, so the setting can be made
    // early; without a current runtime it is dropped.
    if (auto* rt = Runtime::CurrentOrNull()) EventSystem::Of(*rt).multiTouchEnabled = on;
}

}  // namespace vimo
