/*
 * Builds the quit confirmation and hands it to the screen manager as exitConfirmPopUp. A modal
 * panel supplies the root and its "BG" card, and the title, question and two round buttons are
 * placed on that card. A tap plays the click sound first and then calls the manager, either to
 * quit or to close the panel.
 */
#include "game/shell/PanelBuilders.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/Collaborators.h"
#include "game/common/LocalizedText.h"
#include "game/common/PanelKit.h"
#include "game/common/SoundManager.h"
#include "game/shell/GameUIManager.h"

namespace vimo {

using namespace panelkit;

namespace {

void AddLocalizedLabel(Runtime& rt, Node* parent, const std::string& name, Vec2 at, Vec2 size,
                       const std::string& key, const std::string& fallback, float fontSize, Color ink,
                       bool bold = false) {
    // The fallback is written after Label has taken the key, so the label has readable text even
    // before a translation is applied.
    Text* t = Label(rt, parent, name, key, fontSize, at, size);
    t->text = fallback;
    t->color = ink;
    if (bold) t->fontStyle = FontStyle::Bold;
}

Button* AddRoundButton(Runtime& rt, Node* parent, const std::string& name, Vec2 at, const char* icon,
                       Color face) {
    // Raised like the other dialogs' buttons: the rim hangs below the face.
    Node* n = Make(rt, parent, name, at, {150, 162});
    AddImage(n, Sprite::File("icons/button_disc.svg"), face);
    // The node is 12 units taller than wide (162 against 150) to make room for the rim; raising
    // the icon by half of that, 6, centres it on the face.
    Decoration(Make(rt, n, "Icon", {0, 6}, {80, 80}), Color::white(), Sprite::File(icon));
    auto* b = n->AddComponent<Button>();
    b->pressScale = 0.93f;
    return b;
}

// Accepts null, so the buttons still do their work in a scene without a sound manager.
void Click(SoundManager* sound) {
    if (sound) sound->PlayButtonClick();
}

}  // namespace

Node* BuildExitConfirmPopUp(Runtime& rt, Node* parent, GameUIManager& ui, const PanelColors& colors) {
    Node* root = ModalPanel(rt, parent, "exitConfirmPopUp", {860, 600});
    Node* card = root->Find("BG");
    card->GetComponent<Image>()->color = colors.card;
    Text* title = Label(rt, card, "ExitTitle", "exit_title", 64);
    title->text = "Quit";
    HeaderBand(rt, card, "ExitHeader", 140, colors.header, title);
    AddLocalizedLabel(rt, card, "ExitQuestion", {0, 70}, {800, 120}, "exit_question",
                      "Do you really want to quit?", 48, colors.ink);
    Button* yes = AddRoundButton(rt, card, "ExitYesButton", {-170, -170}, "icons/tick.svg", colors.yes);
    Button* no = AddRoundButton(rt, card, "ExitNoButton", {170, -170}, "icons/close.svg", colors.no);
    // The listeners keep Refs and test them at the tap, since a tap can come long after this
    // builder has returned.
    Ref<GameUIManager> manager(&ui);
    Ref<SoundManager> sound(Collaborators::LongLived<SoundManager>(rt));
    yes->onClick.AddListener([manager, sound] {
        Click(sound.get());
        if (manager) manager->QuitGame();
    });
    no->onClick.AddListener([manager, sound] {
        Click(sound.get());
        if (manager) manager->CloseExitConfirmPopUp();
    });
    ui.exitConfirmPopUp = root;
    return root;
}

}  // namespace vimo
