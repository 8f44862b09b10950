#pragma once
// Builds the promotional feed's owner and fills a node with a promotional element: a card (the
// element's body, hidden until its video is ready) with the video, the game's name and the play
// button. The node keeps its place, size and slide; the element sits inside it.
#include <string>

#include "engine/core/Math.h"

namespace vimo {

class CrossPromoController;
class CrossPromoScript;
class Node;
class Runtime;
struct CrossPromoSettings;

namespace CrossPromoBuilder {

// The feed's owner, made once per process (it survives scene loads); later calls answer it.
CrossPromoController* EnsureController(Runtime& rt, const CrossPromoSettings& settings);

struct ElementLook {
    Color card = Color::white();
    Color ink = Color::black();
    Color button = Color::FromRGBA8(76, 175, 80);
    Color buttonText = Color::white();
    std::string showEvent, clickEvent;  // analytics names; empty sends none
};

// Fills `element` (sized already) and returns its script.
CrossPromoScript* BuildElement(Runtime& rt, Node* element, const ElementLook& look);

}  // namespace CrossPromoBuilder
}  // namespace vimo
