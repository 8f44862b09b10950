#include "app/Scenes.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "game/common/BackgroundFitter.h"
#include "game/common/PanelKit.h"
#include "game/common/SoundManager.h"
#include "game/common/Theme.h"
#include "game/shell/KeyboardPlay.h"
#include "game/shell/Loader.h"
#include "game/tutorial/TutorialSceneBuilder.h"
#include "libs/storage/Crypto.h"

namespace vimo {

using namespace panelkit;

void RegisterGameScenes(Runtime& rt, const Theme& theme) {
    // Every screen and panel by keyboard and gamepad; the board keeps its own ring while it is in
    // front.
    FocusNavigator::Of(rt).deferKeys = [&rt] {
        const auto* keys = rt.FindObjectOfType<KeyboardPlay>();
        return keys && keys->TakesKeys();
    };
    rt.RegisterScene(kStartScene, [&theme](Runtime& r) { BuildStartScene(r, theme); });
    rt.RegisterScene("Tutorial", [&theme](Runtime& r) { BuildTutorialScene(r, theme); });
    rt.RegisterScene("Main", [&theme](Runtime& r) { BuildMainScene(r, theme); });
}

// Every scene carries the sound manager, so any of them can be opened first; the first one
// woken stays for the whole run.
void AddSoundManager(Runtime& rt) { rt.CreateNode("SoundManager")->AddComponent<SoundManager>(); }

// The picture keeps its proportions and covers its canvas; the canvas is created after the scene's
// own, so that the scene's canvas stays the first root canvas of the tree.
Node* AddBackground(Runtime& rt, const Theme& theme) {
    Canvas* backdrop = Canvas::Create(rt, "BackgroundCanvas");
    backdrop->coversScreen = true;
    backdrop->sortingOrder = -1;
    const ScreenMetrics& screen = Screen::Metrics(rt);
    backdrop->Fit(screen.width, screen.height);
    Node* bg = Stretch(rt, backdrop->node(), "Background");
    AddImage(bg, Sprite::SmoothFile(theme.Background), Color::white(), false);
    bg->AddComponent<AspectRatioFitter>()->aspectMode = AspectRatioFitter::AspectMode::EnvelopeParent;
    bg->AddComponent<BackgroundFitter>();
    return bg;
}

void BuildStartScene(Runtime& rt, const Theme& theme) {
    Canvas::Create(rt, "Canvas");
    AddBackground(rt, theme);
    AddSoundManager(rt);
    rt.CreateNode("Loader")->AddComponent<Loader>();
}

std::vector<Theme> ShippedThemes(const Theme& fallback) {
    std::vector<Theme> themes;
    std::string error;
    if (auto list = LoadThemeList(storage_settings::AssetsDirectory(), error))
        for (auto& e : *list) themes.push_back(std::move(e.theme));
    else
        Debug::LogError("Themes: " + error);
    if (themes.empty()) themes.push_back(fallback);
    return themes;
}

size_t StoredThemeIndex(const std::vector<Theme>& themes, int unset) {
    return static_cast<size_t>(
        std::clamp(PlayerPrefs::GetInt("Theme", unset), 0, static_cast<int>(themes.size()) - 1));
}

void BuildTutorialScene(Runtime& rt, const Theme& theme) {
    AddSoundManager(rt);
    Node* canvas = Canvas::Create(rt, "Canvas")->node();
    // Replayed from the settings, the tutorial wears the theme the player chose: the builder picks
    // the stored one from the whole list (the program's theme alone when the list cannot be read).
    std::vector<Theme> themes = ShippedThemes(theme);
    AddBackground(rt, themes[StoredThemeIndex(themes, 7)]);
    TutorialSceneBuilder::BuildTutorial(rt, canvas->GetComponent<Canvas>(), std::move(themes));
}

}  // namespace vimo
