#pragma once
// The one kit of small builders for everything the scenes make in code (menus, the gameplay screen,
// panels, the tutorial): each object carries the name of the field that refers to it, so code,
// tests and input scripts find it by name. Positions and sizes are canvas reference units,
// relative to the parent's centre.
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
// A label with this very text (no language table), one line.
Text* AddText(Runtime& rt, Node* parent, const std::string& name, const std::string& text, float fontSize,
              Vec2 pos = {}, Vec2 size = {300, 80});
// A one-line label in the title font, in `color`, bold unless told otherwise.
Text* AddLabel(Runtime& rt, Node* parent, const std::string& name, Vec2 position, Vec2 size,
               const std::string& text, float fontSize, Color color, bool bold = true);
Image* AddImage(Node* node, Sprite sprite, Color color, bool raycastTarget = true);
Button* MakeButton(Runtime& rt, Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color);

struct RoundButton {
    Node* node = nullptr;
    Image* background = nullptr;  // the raised disc (or pill), tinted with the theme's colour
    Image* icon = nullptr;
    Button* button = nullptr;
};
// A disc `diameter` wide with a darker rim under it and an icon in its face.
RoundButton MakeRoundButton(Runtime& rt, Node* parent, const std::string& name, Vec2 position, float diameter,
                            const std::string& iconFile, Color background, Color iconColor);
// A ball of the board's look: a disc with its value in bold white.
Node* MakeBall(Runtime& rt, Node* parent, const std::string& name, Vec2 position, float diameter,
               const std::string& label, Color color);
// The corner radius of every panel's card, which its header band follows.
inline constexpr float kCardRadius = 56;
// A raised pill (a rounded bar with half-circle ends and a darker lip), the panels' one button look.
Button* MakePillButton(Runtime& rt, Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color);
// The header band across the top of a card: as wide as the card, its upper corners rounded like the
// card's, `height` tall, in `color` (the image the theme colours), with `title` (a label made by the
// caller, or null) moved into it, centred and drawn in bold white. The band leaves room at its right
// end for a close button.
Image* HeaderBand(Runtime& rt, Node* card, const std::string& name, float height, Color color, Text* title);
// The close button at the right end of a card's header band: a raised disc (its own image, which
// the theme may colour) with a white cross. `existing` restyles a button made elsewhere instead.
Button* HeaderCloseButton(Runtime& rt, Node* card, const std::string& name, float bandHeight, Color color,
                          Node* existing = nullptr);
// A modal panel: a full-screen dimmer (the root's own image) with the card "BG", a rounded raised
// card. Inactive until opened.
Node* ModalPanel(Runtime& rt, Node* parent, const std::string& name, Vec2 cardSize = {900, 1100});

}  // namespace panelkit
}  // namespace vimo
