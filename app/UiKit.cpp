/*
 * Builds the small node trees that scenes are assembled from. Place and Stretch create a node
 * under a parent, AddImage and AddLabel put a picture or a text on one, and MakeRoundButton and
 * MakeBall combine these into finished pieces.
 */
#include "app/UiKit.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vimo {

Node* Place(Runtime& rt, Node* parent, const std::string& name, Vec2 position, Vec2 size) {
    Node* n = rt.CreateNode(name, parent);
    n->anchoredPosition = position;
    n->sizeDelta = size;
    return n;
}

Node* Stretch(Runtime& rt, Node* parent, const std::string& name) {
    Node* n = rt.CreateNode(name, parent);
    // Anchors on the parent's opposite corners with no extra size make the node follow the
    // parent's size.
    n->anchorMin = {0, 0};
    n->anchorMax = {1, 1};
    n->sizeDelta = {0, 0};
    return n;
}

Image* AddImage(Node* node, Sprite sprite, Color color, bool raycastTarget) {
    auto* img = node->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    img->raycastTarget = raycastTarget;
    return img;
}

// The text gets a child node of its own, so one parent can carry a picture and several labels.
Text* AddLabel(Runtime& rt, Node* parent, const std::string& name, Vec2 position, Vec2 size,
               const std::string& text, float fontSize, Color color, bool bold) {
    auto* t = Place(rt, parent, name, position, size)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->fontRole = FontRole::Title;
    t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    t->wrap = false;
    return t;
}

RoundButton MakeRoundButton(Runtime& rt, Node* parent, const std::string& name, Vec2 position, float diameter,
                            const std::string& iconFile, Color background, Color iconColor) {
    RoundButton b;
    // The rim hangs below the face: the node is a little taller than wide.
    b.node = Place(rt, parent, name, position, {diameter, diameter * 1.08f});
    // The disc keeps the default raycastTarget of true while the icon passes false, so the icon
    // does not take presses meant for the button.
    b.background = AddImage(b.node, Sprite::File("icons/button_disc.svg"), background);
    b.button = b.node->AddComponent<Button>();
    b.button->pressScale = 0.93f;
    // The lift of 0.04 is half the node's extra height of 0.08, which centres the icon on the
    // face: at diameter 100 the node is 108 tall and the icon sits 4 above its middle.
    Node* icon = Place(rt, b.node, "Icon", {0, diameter * 0.04f}, {diameter * 0.46f, diameter * 0.46f});
    b.icon = AddImage(icon, Sprite::File(iconFile), iconColor, false);
    return b;
}

Node* MakeBall(Runtime& rt, Node* parent, const std::string& name, Vec2 position, float diameter,
               const std::string& label, Color color) {
    Node* ball = Place(rt, parent, name, position, {diameter, diameter});
    AddImage(ball, Sprite::Disc(), color, false);
    // Longer labels get smaller type to fit the disc: at diameter 100, "16" is drawn at 50 and
    // "128" at 36.
    float size = label.size() <= 2 ? diameter * 0.5f : diameter * 0.36f;
    AddLabel(rt, ball, "Label", {0, 0}, {diameter, diameter}, label, size, Color::white());
    return ball;
}

}  // namespace vimo
