#pragma once
// Small builders for the shell's panels made in code: each object carries the name of the field
// that refers to it, so code, tests and input scripts find it by name.
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"

namespace vimo {

class Button;
class Image;
class Node;
class Runtime;
class Text;

namespace panelkit {

Node* Make(Runtime& rt, Node* parent, const std::string& name, Vec2 anchoredPosition = {},
           Vec2 size = {100, 100});
// Fills its parent.
Node* Stretch(Runtime& rt, Node* parent, const std::string& name);
// An image that lets the pointer through to what lies beneath it.
Image* Decoration(Node* n, Color color, Sprite sprite = Sprite::Solid());
// A label; with a key it takes its text from the language tables (and follows language changes).
Text* Label(Runtime& rt, Node* parent, const std::string& name, const std::string& key, float fontSize,
            Vec2 pos = {}, Vec2 size = {300, 80});
Button* MakeButton(Runtime& rt, Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color);
// A modal panel: a full-screen dimmer (the root's own image) with the card "BG". Inactive until
// opened.
Node* ModalPanel(Runtime& rt, Node* parent, const std::string& name, Vec2 cardSize = {900, 1100});

}  // namespace panelkit
}  // namespace vimo
