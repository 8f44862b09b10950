#include "app/Scenes.h"

#include "app/ThemeFile.h"
#include "app/UiKit.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RatioFitter.h"
#include "game/ui/BackgroundFitter.h"
#include "game/ui/Loader.h"
#include "game/ui/SoundManager.h"

namespace vimo {

namespace {

// Until the first-game tutorial is built, its scene offers only the way out: the skip button
// plays the click and opens "Main" a second later, as the finished tutorial will.
class TutorialSkip : public Component {
  public:
    void Skip() {
        if (leaving_) return;
        leaving_ = true;
        if (auto* sm = SoundManager::instance.get()) sm->PlayButtonClick();
        StartCoroutine(GotoMainGame());
    }

  private:
    Routine GotoMainGame() {
        co_await WaitSeconds(1.f);
        runtime().LoadScene("Main");
    }
    bool leaving_ = false;
};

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
    RoundButton skip = MakeRoundButton(rt, canvas, "SkipButton", {0, -700}, 170, "icons/skip.svg",
                                       theme["PanelsButtonsBackground"], Color::white());
    auto* tutorial = rt.CreateNode("BoardManagerForTutorial")->AddComponent<TutorialSkip>();
    Ref<TutorialSkip> ref(tutorial);
    skip.button->onClick.AddListener([ref] {
        if (ref) ref->Skip();
    });
}

}  // namespace vimo
