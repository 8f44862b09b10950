/*
 * Supplies the building blocks for panels made in code. Make and Stretch create the nodes, the
 * other helpers add images, text or a button to them, and ModalPanel combines both into a hidden
 * dialog.
 */
#include "game/ui/PanelKit.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/LocalizedText.h"

namespace vimo::panelkit {

Node* Make(Runtime& rt, Node* parent, const std::string& name, Vec2 anchoredPosition, Vec2 size) {
    Node* n = rt.CreateNode(name, parent);
    n->anchoredPosition = anchoredPosition;
    n->sizeDelta = size;
    return n;
}

Node* Stretch(Runtime& rt, Node* parent, const std::string& name) {
    Node* n = rt.CreateNode(name, parent);
    // Anchors on opposite corners with no extra size make the node follow its parent: inside a 900
    // x 900 parent it measures 900 x 900.
    n->anchorMin = {0, 0};
    n->anchorMax = {1, 1};
    n->sizeDelta = {0, 0};
    return n;
}

Image* Decoration(Node* n, Color color, Sprite sprite) {
    auto* img = n->AddComponent<Image>();
    img->color = color;
    img->sprite = std::move(sprite);
    img->raycastTarget = false;
    return img;
}

Text* Label(Runtime& rt, Node* parent, const std::string& name, const std::string& key, float fontSize,
            Vec2 pos, Vec2 size) {
    Node* n = Make(rt, parent, name, pos, size);
    auto* t = n->AddComponent<Text>();
    t->fontSize = fontSize;
    t->color = Color::FromRGBA8(60, 50, 45);
    // Without a key no LocalizedText is added, so text set by the caller is left alone.
    if (!key.empty()) n->AddComponent<LocalizedText>()->key = key;
    return t;
}

Button* MakeButton(Runtime& rt, Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color) {
    Node* n = Make(rt, parent, name, pos, size);
    n->AddComponent<Image>()->color = color;
    return n->AddComponent<Button>();
}

Node* ModalPanel(Runtime& rt, Node* parent, const std::string& name, Vec2 cardSize) {
    Node* root = Stretch(rt, parent, name);
    // Starts fully transparent; the dimming has to be faded in on opening.
    root->AddComponent<Image>()->color = {0, 0, 0, 0};
    // The card waits 2000 units above the centre, apart from the root that covers the screen.
    Node* bg = Make(rt, root, "BG", {0, 2000}, cardSize);
    bg->AddComponent<Image>()->color = Color::FromRGBA8(250, 246, 238);
    root->SetActive(false);
    return root;
}

}  // namespace vimo::panelkit
