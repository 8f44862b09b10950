#pragma once
// The economy's panels of the main scene, built in code under the main canvas. Each builder
// makes the panel (inactive) and the component that drives it, wires every field and returns the
// component; the main scene calls them after the puzzle's part, and hands each component the
// screens' hooks. With `look`, the elements a theme recolours are noted there.
namespace vimo {

class DailyGiftController;
class RateController;
struct EconomyLook;
class Node;
class Runtime;

struct EconomyPanels {
    // The daily gift: three boxes with their lids, the big coin with its rays, the pick and
    // congratulation texts and the collect and double buttons. The controller sits on its own
    // object "DailyGiftController" so that its check runs while the panel is hidden.
    static DailyGiftController* BuildDailyGift(Runtime& runtime, Node* canvas, EconomyLook* look = nullptr);
    // The rating panel: title, prompt, five stars, send and close; and the short note line
    // "NoteText" near the bottom of the screen. The controller sits on "RateController".
    static RateController* BuildRate(Runtime& runtime, Node* canvas, EconomyLook* look = nullptr);
};

}  // namespace vimo
