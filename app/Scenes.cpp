#include "app/Scenes.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/tutorial/TutorialSceneBuilder.h"
#include "game/ui/BackgroundFitter.h"
#include "game/ui/Loader.h"
#include "game/ui/PanelKit.h"
#include "game/ui/SoundManager.h"
#include "game/ui/Theme.h"

namespace vimo {

using namespace panelkit;

void RegisterGameScenes(Runtime& rt, const Theme& theme) {
    rt.RegisterScene(kStartScene, [&theme](Runtime& r) { BuildStartScene(r, theme); });
    rt.RegisterScene("Tutorial", [&theme](Runtime& r) { BuildTutorialScene(r, theme); });
    rt.RegisterScene("Main", [&theme](Runtime& r) { BuildMainScene(r, theme); });
}

// Every scene carries the sound manager, so any of them can be opened first; the first one
// woken stays for the whole run.
void AddSoundManager(Runtime& rt) { rt.CreateNode("SoundManager")->AddComponent<SoundManager>(); }

// The full-screen background: the theme's picture, kept in proportion and covering the screen.
Node* AddBackground(Runtime& rt, Node* canvas, const Theme& theme) {
    Node* bg = Stretch(rt, canvas, "Background");
    AddImage(bg, Sprite::SmoothFile(theme.Background), Color::white(), false);
    bg->AddComponent<AspectRatioFitter>()->aspectMode = AspectRatioFitter::AspectMode::EnvelopeParent;
    bg->AddComponent<BackgroundFitter>();
    return bg;
}

void BuildStartScene(Runtime& rt, const Theme& theme) {
    Node* canvas = Canvas::Create(rt, "Canvas")->node();
    AddBackground(rt, canvas, theme);
    AddSoundManager(rt);
    rt.CreateNode("Loader")->AddComponent<Loader>();
}

void BuildTutorialScene(Runtime& rt, const Theme& theme) {
    AddSoundManager(rt);
    Node* canvas = Canvas::Create(rt, "Canvas")->node();
    AddBackground(rt, canvas, theme);
    TutorialSceneBuilder::BuildTutorial(rt, canvas->GetComponent<Canvas>(), {theme});
}

}  // namespace vimo
