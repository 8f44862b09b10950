/*
 * Builds the hidden popup that asks whether to quit, from the full-screen root down to its two
 * round buttons. The finished root is stored in the GameUIManager passed in, while the buttons
 * look up the current manager when clicked.
 */
#include "game/ui/PanelBuilders.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/GameUIManager.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/SoundManager.h"

namespace vimo {

namespace {

Node* Place(Runtime& rt, Node* parent, const std::string& name, Vec2 at, Vec2 size) {
    Node* n = rt.CreateNode(name, parent);
    n->anchoredPosition = at;
    n->sizeDelta = size;
    return n;
}

void AddLocalizedLabel(Runtime& rt, Node* parent, const std::string& name, Vec2 at, Vec2 size,
                       const std::string& key, const std::string& fallback, float fontSize, Color ink,
                       bool bold = false) {
    Node* n = Place(rt, parent, name, at, size);
    auto* t = n->AddComponent<Text>();
    // The fallback is written first, so the label has words of its own before LocalizedText deals
    // with the key.
    t->text = fallback;
    t->fontSize = fontSize;
    t->color = ink;
    if (bold) t->fontStyle = FontStyle::Bold;
    n->AddComponent<LocalizedText>()->key = key;
}

Button* AddRoundButton(Runtime& rt, Node* parent, const std::string& name, Vec2 at, const char* icon,
                       Color face) {
    Node* n = Place(rt, parent, name, at, {150, 150});
    n->AddComponent<Image>()->sprite = Sprite::Disc();
    n->GetComponent<Image>()->color = face;
    // An icon of 80 on a disc of 150 leaves a rim of 35 on each side.
    Node* glyph = Place(rt, n, "Icon", {0, 0}, {80, 80});
    Image* img = Image::AddDecoration(glyph);
    img->sprite = Sprite::File(icon);
    img->color = Color::white();
    return n->AddComponent<Button>();
}

// Silent when no sound manager is alive, so the buttons work without one.
void Click() {
    if (auto* s = SoundManager::instance.get()) s->PlayButtonClick();
}

}  // namespace

Node* BuildExitConfirmPopUp(Runtime& rt, Node* parent, GameUIManager& ui, const PanelColors& colors) {
    Node* root = rt.CreateNode("exitConfirmPopUp", parent);
    root->anchorMin = {0, 0};
    root->anchorMax = {1, 1};
    root->sizeDelta = {0, 0};
    root->AddComponent<Image>()->color = {0, 0, 0, 0};
    // The card starts 2000 units above the centre; activating the root does not move it, so
    // opening the popup includes bringing the card down.
    Node* card = Place(rt, root, "BG", {0, 2000}, {860, 600});
    auto* face = card->AddComponent<Image>();
    face->sprite = Sprite::File("icons/card.svg");
    face->color = colors.card;
    AddLocalizedLabel(rt, card, "ExitTitle", {0, 190}, {800, 110}, "exit_title", "Quit", 72, colors.ink, true);
    AddLocalizedLabel(rt, card, "ExitQuestion", {0, 60}, {800, 100}, "exit_question",
                      "Do you really want to quit?", 48, colors.ink);
    Button* yes = AddRoundButton(rt, card, "ExitYesButton", {-170, -170}, "icons/tick.svg", colors.yes);
    Button* no = AddRoundButton(rt, card, "ExitNoButton", {170, -170}, "icons/close.svg", colors.no);
    // Nothing is captured, in particular not ui, so the listener cannot hold a reference to a
    // manager that has been destroyed.
    yes->onClick.AddListener([] {
        Click();
        if (auto* m = GameUIManager::instance.get()) m->QuitGame();
    });
    no->onClick.AddListener([] {
        Click();
        if (auto* m = GameUIManager::instance.get()) m->CloseExitConfirmPopUp();
    });
    // Deactivated last, with the whole tree in place; the manager only has to activate and close
    // it.
    root->SetActive(false);
    ui.exitConfirmPopUp = root;
    return root;
}

}  // namespace vimo
