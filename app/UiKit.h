#pragma once
// Small helpers the scene builders share: placed nodes, labels, round buttons with a raised rim,
// and balls (discs with a bold label). Positions and sizes are canvas reference units, relative
// to the parent's centre.
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"

namespace vimo {

class Button;
class Image;
class Node;
class Runtime;
class Text;

Node* Place(Runtime& rt, Node* parent, const std::string& name, Vec2 position, Vec2 size);
// A node that covers its parent.
Node* Stretch(Runtime& rt, Node* parent, const std::string& name);
Image* AddImage(Node* node, Sprite sprite, Color color, bool raycastTarget = true);
Text* AddLabel(Runtime& rt, Node* parent, const std::string& name, Vec2 position, Vec2 size,
               const std::string& text, float fontSize, Color color, bool bold = true);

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

}  // namespace vimo
