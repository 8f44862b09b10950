/*
 * Builds UI nodes and their components in layers: Make creates a placed node, the small builders
 * add an image, text or button to it, and the larger ones combine those into round buttons, balls,
 * header bands and modal cards. The functions keep no state; what they return belongs to the node
 * tree under the given parent. HeaderBand and HeaderCloseButton share one geometry and read the
 * card's sizeDelta, so the card needs its final size before either is called.
 */
#include "game/common/PanelKit.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/LocalizedText.h"

namespace vimo::panelkit {

Node* Make(Runtime& rt, Node* parent, const std::string& name, Vec2 anchoredPosition, Vec2 size) {
    Node* n = rt.CreateNode(name, parent);
    n->anchoredPosition = anchoredPosition;
    n->sizeDelta = size;
    return n;
}

// The anchors sit in opposite corners of the parent and sizeDelta adds nothing to their span, so
// the node follows the parent's size. Its sizeDelta therefore reads as zero and can't serve as a
// width.
Node* Stretch(Runtime& rt, Node* parent, const std::string& name) {
    Node* n = rt.CreateNode(name, parent);
    n->anchorMin = {0, 0};
    n->anchorMax = {1, 1};
    n->sizeDelta = {0, 0};
    return n;
}

Image* Decoration(Node* n, Color color, Sprite sprite) {
    return AddImage(n, std::move(sprite), color, false);
}

Text* Label(Runtime& rt, Node* parent, const std::string& name, const std::string& key, float fontSize,
            Vec2 pos, Vec2 size) {
    Node* n = Make(rt, parent, name, pos, size);
    auto* t = n->AddComponent<Text>();
    t->fontSize = fontSize;
    t->color = Color::FromRGBA8(60, 50, 45);
    // With an empty key no LocalizedText is attached, so nothing replaces the text the caller
    // sets.
    if (!key.empty()) n->AddComponent<LocalizedText>()->key = key;
    return t;
}

Text* AddText(Runtime& rt, Node* parent, const std::string& name, const std::string& text, float fontSize,
              Vec2 pos, Vec2 size) {
    auto* t = Make(rt, parent, name, pos, size)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->wrap = false;
    return t;
}

Text* AddLabel(Runtime& rt, Node* parent, const std::string& name, Vec2 position, Vec2 size,
               const std::string& text, float fontSize, Color color, bool bold) {
    Text* t = AddText(rt, parent, name, text, fontSize, position, size);
    t->color = color;
    t->fontRole = FontRole::Title;
    t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    return t;
}

Image* AddImage(Node* node, Sprite sprite, Color color, bool raycastTarget) {
    auto* img = node->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    img->raycastTarget = raycastTarget;
    return img;
}

RoundButton MakeRoundButton(Runtime& rt, Node* parent, const std::string& name, Vec2 position, float diameter,
                            const std::string& iconFile, Color background, Color iconColor) {
    RoundButton b;
    // The rim hangs below the face: the node is a little taller than wide.
    b.node = Make(rt, parent, name, position, {diameter, diameter * 1.08f});
    b.background = AddImage(b.node, Sprite::File("icons/button_disc.svg"), background);
    b.button = b.node->AddComponent<Button>();
    b.button->pressScale = 0.93f;
    Node* icon = Make(rt, b.node, "Icon", {0, diameter * 0.04f}, {diameter * 0.46f, diameter * 0.46f});
    b.icon = AddImage(icon, Sprite::File(iconFile), iconColor, false);
    return b;
}

Node* MakeBall(Runtime& rt, Node* parent, const std::string& name, Vec2 position, float diameter,
               const std::string& label, Color color) {
    Node* ball = Make(rt, parent, name, position, {diameter, diameter});
    AddImage(ball, Sprite::Disc(), color, false);
    // The length is in bytes, which equals characters for plain digits. On a ball of 100, "16" is
    // drawn at size 50 and "128" at 36, so that longer values still fit.
    float size = label.size() <= 2 ? diameter * 0.5f : diameter * 0.36f;
    AddLabel(rt, ball, "Label", {0, 0}, {diameter, diameter}, label, size, Color::white());
    return ball;
}

Button* MakeButton(Runtime& rt, Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color) {
    Node* n = Make(rt, parent, name, pos, size);
    n->AddComponent<Image>()->color = color;
    return n->AddComponent<Button>();
}

Button* MakePillButton(Runtime& rt, Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color) {
    Button* b = MakeButton(rt, parent, name, pos, size, color);
    // Relies on MakeButton having added the Image, as the result is not tested for null. The
    // sprite's argument grows with the height: a button 100 high passes 8.
    b->node()->GetComponent<Image>()->sprite = Sprite::Pill(std::round(size.y * 0.08f));
    b->pressScale = 0.95f;
    return b;
}

Image* HeaderBand(Runtime& rt, Node* card, const std::string& name, float height, Color color, Text* title) {
    Node* band = rt.CreateNode(name, card);
    // Anchored along the card's top edge with the pivot on that edge, so the band takes the card's
    // width and hangs down from the top by its height.
    band->anchorMin = {0, 1};
    band->anchorMax = {1, 1};
    band->pivot = {0.5f, 1};
    band->sizeDelta = {0, height};
    band->anchoredPosition = {};
    auto* image = band->AddComponent<Image>();
    image->sprite = Sprite::RoundedRect(kCardRadius, Sprite::kTopCorners);
    image->color = color;
    image->raycastTarget = false;
    if (title) {
        Node* t = title->node();
        t->SetParent(band, false);
        // Anchors, position and size are set again after the move because the old values were
        // relative to the former parent.
        t->anchorMin = t->anchorMax = {0.5f, 0.5f};
        t->anchoredPosition = {};
        // Kept clear of the close button on the right (HeaderCloseButton's place), and as far from
        // the left edge.
        t->sizeDelta = {card->sizeDelta.x - 2 * (0.84f * height + 14), height - 8};
        title->color = Color::white();
        title->fontStyle = FontStyle::Bold;
        title->fontRole = FontRole::Title;
    }
    return image;
}

Button* HeaderCloseButton(Runtime& rt, Node* card, const std::string& name, float bandHeight, Color color,
                          Node* existing) {
    const float d = std::round(bandHeight * 0.68f);
    // Measured from the card's centre: a card of 900 by 1100 with a band of 120 puts the button at
    // (384, 490). An existing button is not moved to another parent or given new anchors, so it
    // must already be a centre-anchored child of the card.
    const Vec2 at{card->sizeDelta.x / 2 - bandHeight / 2 - 6, card->sizeDelta.y / 2 - bandHeight / 2};
    Node* n = existing ? existing : Make(rt, card, name, at, {d, d * 1.08f});
    n->anchoredPosition = at;
    n->sizeDelta = {d, d * 1.08f};
    // Over the band, which a button made before it would lie under.
    n->SetAsLastSibling();
    auto* image = n->GetComponent<Image>();
    // Components and icon are added just where they are missing, so restyling a button twice does
    // not stack a second image or cross.
    if (!image) image = n->AddComponent<Image>();
    image->sprite = Sprite::File("icons/button_disc.svg");
    image->color = color;
    auto* button = n->GetComponent<Button>();
    if (!button) button = n->AddComponent<Button>();
    button->pressScale = 0.92f;
    if (!n->Find("Icon"))
        Decoration(Make(rt, n, "Icon", {0, d * 0.04f}, {d * 0.5f, d * 0.5f}), Color::white(),
                   Sprite::File("icons/close.svg"));
    return button;
}

Node* ModalPanel(Runtime& rt, Node* parent, const std::string& name, Vec2 cardSize) {
    Node* root = Stretch(rt, parent, name);
    root->AddComponent<Image>()->color = {0, 0, 0, 0};
    // PopupSlide finds the card by the name "BG" and slides it in from this same height. The
    // dimmer above likewise starts at alpha 0, where the opening fade begins.
    Node* bg = Make(rt, root, "BG", {0, 2000}, cardSize);
    auto* card = bg->AddComponent<Image>();
    card->sprite = Sprite::RoundedRect(kCardRadius, Sprite::kAllCorners, 12);
    card->color = Color::FromRGBA8(250, 246, 238);
    root->SetActive(false);
    return root;
}

}  // namespace vimo::panelkit
