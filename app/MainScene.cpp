// The "Main" scene: the main menu and, once the board exists, the gameplay screen beside it. Both
// are groups of one canvas that are scaled in and out, never separate scenes.
#include "app/MainMenuBuilder.h"
#include "app/Scenes.h"
#include "app/ThemeFile.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/ui/SoundManager.h"

namespace vimo {

namespace {

void ClickSound() {
    if (auto* sm = SoundManager::instance.get()) sm->PlayButtonClick();
}

// The gameplay screen's root. The board, its heads-up display and the panels are built under it
// when the board lands; until then it stays empty and at scale 0, as it is while the menu shows.
Node* BuildGameplayScreen(Runtime& rt, Node* canvas) {
    Node* panel = Stretch(rt, canvas, "GamePlayPanel");
    panel->localScale = {0, 0, 1};
    return panel;
}

}  // namespace

void BuildMainScene(Runtime& rt, const ThemeFile& theme) {
    AddSoundManager(rt);
    Node* canvas = Canvas::Create(rt, "Canvas")->node();
    AddBackground(rt, canvas, theme);
    MainMenuParts menu = BuildMainMenu(rt, canvas, theme);
    BuildGameplayScreen(rt, canvas);

    // The play button will start the game (the board's ResumeGame); the theme, shop, leaderboard
    // and settings panels and the board-size choice come with their own components. Until then
    // each button only answers with the click.
    for (RoundButton* b :
         {&menu.MainMenuPlayButton, &menu._4X4Button, &menu._5X5Button, &menu.MainMenuThemeButton,
          &menu.MainMenuShopButton, &menu.MainMenuLeaderboardButton, &menu.MainMenuSettingsButton})
        b->button->onClick.AddListener(ClickSound);
}

}  // namespace vimo
