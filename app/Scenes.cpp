#include "app/Scenes.h"

#include "app/ThemeFile.h"
#include "app/UiKit.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/tutorial/TutorialSceneBuilder.h"
#include "game/ui/BackgroundFitter.h"
#include "game/ui/Loader.h"
#include "game/ui/SoundManager.h"
#include "game/ui/Theme.h"

namespace vimo {

namespace {

// The theme file as the game's theme record.
Theme ThemeRecord(const ThemeFile& file) {
    Theme t;
    t.name = file.name;
    t.Background = file.Background;
#define VIMO_THEME_FIELD(f) t.f = file[#f];
    VIMO_THEME_FIELD(MainMenuPlayButtonBackground)
    VIMO_THEME_FIELD(MainMenuPlayButtonIcon)
    VIMO_THEME_FIELD(MainMenuShopButtonBackground)
    VIMO_THEME_FIELD(MainMenuShopButtonIcon)
    VIMO_THEME_FIELD(MainMenuLeaderboardButtonBackground)
    VIMO_THEME_FIELD(MainMenuLeaderboardButtonIcon)
    VIMO_THEME_FIELD(MainMenuThemeButtonBackground)
    VIMO_THEME_FIELD(MainMenuThemeButtonIcon)
    VIMO_THEME_FIELD(MainMenuSetttingsButtonBackground)
    VIMO_THEME_FIELD(MainMenuSettingsButtonIcon)
    VIMO_THEME_FIELD(MainMenu2)
    VIMO_THEME_FIELD(MainMenu4)
    VIMO_THEME_FIELD(MainMenu8)
    VIMO_THEME_FIELD(MainMenuBoardSizeButton)
    VIMO_THEME_FIELD(MainMenuBoardSizeText)
    VIMO_THEME_FIELD(GamePlayBoosterButtonsBackground)
    VIMO_THEME_FIELD(GamePlayBoosterButtonsIcon)
    VIMO_THEME_FIELD(GamePlayBoosterButtonsCostText)
    VIMO_THEME_FIELD(GamePlayShopButtonIcon)
    VIMO_THEME_FIELD(GamePlayVideoButtonBackground)
    VIMO_THEME_FIELD(GamePlayVideoButtonIcon)
    VIMO_THEME_FIELD(GamePlayReplayButtonBackground)
    VIMO_THEME_FIELD(GamePlayReplayButtonIcon)
    VIMO_THEME_FIELD(GamePlayHomeButton)
    VIMO_THEME_FIELD(GamePlayScore)
    VIMO_THEME_FIELD(CelebrationColor)
    VIMO_THEME_FIELD(SliderBackgroundColor)
    VIMO_THEME_FIELD(PanelsButtonsBackground)
    VIMO_THEME_FIELD(PanelsHeaderBackground)
    VIMO_THEME_FIELD(Ball_2)
    VIMO_THEME_FIELD(Ball_4)
    VIMO_THEME_FIELD(Ball_8)
    VIMO_THEME_FIELD(Ball_16)
    VIMO_THEME_FIELD(Ball_32)
    VIMO_THEME_FIELD(Ball_64)
    VIMO_THEME_FIELD(Ball_128)
    VIMO_THEME_FIELD(Ball_256)
    VIMO_THEME_FIELD(Ball_512)
    VIMO_THEME_FIELD(Ball_1K)
    VIMO_THEME_FIELD(Ball_2K)
    VIMO_THEME_FIELD(Ball_4K)
    VIMO_THEME_FIELD(Ball_8K)
#undef VIMO_THEME_FIELD
    return t;
}

}  // namespace

void RegisterGameScenes(Runtime& rt, const ThemeFile& theme) {
    rt.RegisterScene(kStartScene, [&theme](Runtime& r) { BuildStartScene(r, theme); });
    rt.RegisterScene("Tutorial", [&theme](Runtime& r) { BuildTutorialScene(r, theme); });
    rt.RegisterScene("Main", [&theme](Runtime& r) { BuildMainScene(r, theme); });
}

// Every scene carries the sound manager, so any of them can be opened first; the first one
// woken stays for the whole run.
void AddSoundManager(Runtime& rt) { rt.CreateNode("SoundManager")->AddComponent<SoundManager>(); }

// The full-screen background: the theme's picture, kept in proportion and covering the screen.
Node* AddBackground(Runtime& rt, Node* canvas, const ThemeFile& theme) {
    Node* bg = Stretch(rt, canvas, "Background");
    AddImage(bg, Sprite::File(theme.Background), Color::white(), false);
    bg->AddComponent<AspectRatioFitter>()->aspectMode = AspectRatioFitter::AspectMode::EnvelopeParent;
    bg->AddComponent<BackgroundFitter>();
    return bg;
}

void BuildStartScene(Runtime& rt, const ThemeFile& theme) {
    Node* canvas = Canvas::Create(rt, "Canvas")->node();
    AddBackground(rt, canvas, theme);
    AddSoundManager(rt);
    rt.CreateNode("Loader")->AddComponent<Loader>();
}

void BuildTutorialScene(Runtime& rt, const ThemeFile& theme) {
    AddSoundManager(rt);
    Node* canvas = Canvas::Create(rt, "Canvas")->node();
    AddBackground(rt, canvas, theme);
    TutorialSceneBuilder::BuildTutorial(rt, canvas->GetComponent<Canvas>(), {ThemeRecord(theme)});
}

}  // namespace vimo
