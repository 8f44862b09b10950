#pragma once
// A focus ring over the controls, for the keyboard and the gamepad: Tab and Shift+Tab go through
// the pressable controls in reading order (the top row first, each row left to right), the arrows
// move to the nearest one in that direction, Space and Enter press the focused one as a tap on it
// would. Escape is not read here: it stays the Back key.
//
// Pressable means enabled, interactable, with a click handler, and reached by a tap at its
// centre. A control under a panel's dimmer, scaled away, off screen or clipped out of a scroll
// view is therefore skipped, and while a panel is in front only its own controls are left.
//
// The first key only shows the ring, so nothing is pressed that the player has not seen. When
// the focused control stops being pressable (its panel closed, another one came over it) the
// ring hides until the next key, which brings it back on the most recently focused control that
// is pressable again (the button that opened a panel, once the panel is closed), else on the
// first one. A press of the mouse or a finger hides the ring.
//
// Something else may take the keys (the board, with its own ring): while `deferKeys` answers true
// and the ring is hidden, only Tab and Shift+Tab are read here, and they show the ring; Tab past
// the last control (Shift+Tab before the first) hides it again and hands the keys back, so that
// Tab goes round the other owner and the controls as one cycle.
//
// In a scroll view the arrows reach the items scrolled out of sight too, scrolling each into view,
// and Page Up / Page Down scroll a page and focus the item that came to the ring's place.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace vimo {

class EventSystem;
class Node;
class Selectable;
enum class KeyCode;

class FocusNavigator : public System {
  public:
    // How far the ring stands off the control, and its two strokes (dark outside, light inside),
    // in reference units.
    static constexpr float kRingGap = 8, kRingOuter = 12, kRingInner = 6;
    static constexpr size_t kHistory = 16;

    explicit FocusNavigator(Runtime& runtime);
    ~FocusNavigator() override;
    FocusNavigator(const FocusNavigator&) = delete;
    FocusNavigator& operator=(const FocusNavigator&) = delete;

    // The runtime's navigator, created on first use (after its event system, whose input it reads).
    static FocusNavigator& Of(Runtime& runtime);
    static FocusNavigator* Find(Runtime& runtime);

    std::function<bool()> deferKeys;

    // The focused control while the ring shows, else null.
    Selectable* focused() const;
    bool ringShown() const { return focused() != nullptr; }
    // This frame's keys went to the ring: whoever else reads them leaves them alone.
    bool tookKeys() const { return tookKeys_; }
    // The node drawn as the ring (null until it was first shown).
    Node* ringNode() const { return ring_.get(); }

    bool IsPressable(const Selectable* s) const;
    // The pressable controls in Tab order.
    void Pressable(std::vector<Selectable*>& out) const;
    // Where the ring is, for code that must put it somewhere (a test, a dialog that opens with a
    // default answer). Shows the ring; false when `s` is not pressable.
    bool Focus(Selectable* s);
    // Makes `s` the control the ring goes to next (a list that opens on its chosen option), without
    // showing the ring if it is hidden.
    void Suggest(Selectable* s);

    void EarlyUpdate() override;
    void LateUpdate() override;

  private:
    void HandleKey(KeyCode key, bool shift, EventSystem& events);
    Selectable* Resolve(bool last);
    void Step(int direction, bool deferring);
    void Move(Vec2 direction);
    void Page(int direction);
    void Press(Selectable* s);
    void SetFocus(Selectable* s);
    void Hide();
    void PlaceRing();

    Runtime& runtime_;
    Ref<Selectable> focus_;
    bool shown_ = false;
    bool tookKeys_ = false;
    bool handedBack_ = false;               // Tab went past an end and gave the keys back
    std::vector<Ref<Selectable>> history_;  // most recent last
    Ref<Node> canvas_, ring_;
    mutable std::vector<Selectable*> scratch_;
};

}  // namespace vimo
