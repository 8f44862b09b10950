/*
 * Builds the theme panel and its manager together from one load of the theme list. The manager's
 * object stays inactive until its references, themes, panel and buttons are set, and is switched
 * on as the last step. If the list cannot be loaded, the panel still gets its header and close
 * button but no theme buttons, and the manager tries the load again in its own Awake.
 */
#include "game/shell/ThemePanelBuilder.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/GameDataController.h"
#include "game/common/Collaborators.h"
#include "game/common/PanelKit.h"
#include "game/common/SoundManager.h"
#include "game/economy/ShopController.h"
#include "game/shell/GameUIManager.h"
#include "game/shell/ThemeButton.h"
#include "game/shell/ThemeManager.h"
#include "libs/storage/Crypto.h"

namespace vimo {

using namespace panelkit;

namespace {
// Returns the disc because that is what the theme button recolours; the white given here lasts
// until setThemeButton runs. The label stays white in every theme.
Image* Ball(Runtime& rt, Node* parent, const std::string& name, const char* label, Vec2 pos) {
    Node* n = Make(rt, parent, name, pos, {84, 84});
    Image* disc = Decoration(n, Color::white(), Sprite::Disc());
    Text* t = Label(rt, n, "Text", "", 36, {}, {84, 84});
    t->text = label;
    t->color = Color::white();
    return disc;
}
}  // namespace

ThemeManager* ThemePanelBuilder::Build(Runtime& rt, Node* canvas) {
    std::string error;
    auto list = LoadThemeList(storage_settings::AssetsDirectory(), error);
    if (!list) Debug::LogError("ThemeManager: " + error);

    // Inactive while it is filled in, so that it wakes with its list.
    Node* host = rt.CreateNode("ThemeManager", canvas);
    host->SetActive(false);
    auto* manager = host->AddComponent<ThemeManager>();
    // What the scene has so far; a scene that builds the screen manager and the shop later hands
    // them over itself.
    manager->ui = rt.FindObjectOfType<GameUIManager>(true);
    manager->data = Collaborators::LongLived<GameDataController>(rt);
    manager->sound = Collaborators::LongLived<SoundManager>(rt);
    manager->shop = rt.FindObjectOfType<ShopController>(true);
    if (list)
        for (const auto& e : *list) manager->themes.push_back(e.theme);

    Node* panel = ModalPanel(rt, canvas, "ThemePanel", {980, 1560});
    Node* bg = panel->Find("BG");
    // The close button sits at the header's end: both take the header colour.
    const Color headerColor = Color::FromRGBA8(124, 131, 253);
    Text* title = Label(rt, bg, "TitleText", "themes_title", 64);
    Image* header = HeaderBand(rt, bg, "ThemeHeader", 160, headerColor, title);
    Button* close = HeaderCloseButton(rt, bg, "ThemeClose", 160, headerColor);
    // The handler keeps a plain pointer, so the manager has to live as long as this button.
    close->onClick.AddListener([manager] { manager->CloseThemePanel(); });
    manager->ThemeHeader = header;
    manager->ThemeClose = close->node()->GetComponent<Image>();

    const int count = list ? static_cast<int>(list->size()) : 0;
    for (int i = 0; i < count; ++i) {
        // Two columns, filled row by row; the integer division gives both buttons of a pair the
        // same height. For i = 3, x is 230 and y is 440 - 330 * 1 = 110. Buttons 300 high at a
        // step of 330 leave 30 between rows.
        const float x = i % 2 == 0 ? -230.f : 230.f;
        const float y = 440.f - 330.f * static_cast<float>(i / 2);
        Button* b = MakeButton(rt, bg, "ThemeButton" + std::to_string(i), {x, y}, {420, 300}, Color::white());
        auto* tb = b->node()->AddComponent<ThemeButton>();
        tb->button = b;
        tb->BgImage = b->node()->GetComponent<Image>();
        // The position in the list is also the index into the manager's themes and part of the
        // stored ownership key, so reordering the list would move a purchase to another theme.
        tb->Index = i;
        tb->isFree = (*list)[i].isFree;
        tb->Ball_2 = Ball(rt, b->node(), "Ball_2", "2", {-110, 20});
        tb->Ball_4 = Ball(rt, b->node(), "Ball_4", "4", {0, 20});
        tb->Ball_8 = Ball(rt, b->node(), "Ball_8", "8", {110, 20});
        Node* check = Make(rt, b->node(), "CheckMark", {165, 105}, {70, 70});
        tb->CheckMark = Decoration(check, Color::white(), Sprite::File("icons/check.svg"));
        Node* tag = Make(rt, b->node(), "CostBg", {0, -100}, {260, 76});
        tb->CostBg = Decoration(tag, Color::FromRGBA8(40, 40, 50, 220), Sprite::Pill());
        Text* cost = Label(rt, tag, "cost", "", 40, {20, 0}, {180, 70});
        cost->color = Color::white();
        tb->cost = cost;
        Decoration(Make(rt, tag, "Coin", {-90, 0}, {50, 50}), Color::white(), Sprite::File("icons/coin.svg"));
        // Without it setThemeButton and HandleClick return at once, leaving the entry unfilled and
        // deaf to taps.
        tb->manager = manager;
        manager->themeButtons.push_back(tb);
    }
    manager->ThemePanel = panel;
    host->SetActive(true);
    return manager;
}

}  // namespace vimo
