// The booster demonstrations' card drawn offscreen in four languages: its title band and its pill
// buttons must hold their texts. Set VIMO_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/ui/Canvas.h"
#include "game/tutorial/TutorialController.h"
#include "game/tutorial/TutorialSceneBuilder.h"
#include "tests/game/PanelShots.h"

namespace vimo {
namespace {

using namespace vimo::testing;

TEST(BoosterTutorialShot, TheDemonstrationCardInFourLanguages) {
    for (const char* lang : kShotLanguages) {
        SCOPED_TRACE(lang);
        OffscreenFrame f(540, 960);
        auto* loc = f.world.runtime.CreateNode("Loc")->AddComponent<LocalizationController>();
        auto hooks = std::make_shared<TutorialShell>();
        hooks->PanelOpened = [](Node*, std::function<void()>) {};
        hooks->PanelClosed = [](Node*) {};
        TutorialSceneBuilder::BuildBoosterTutorials(f.world.runtime, f.world.canvas(), hooks);
        f.world.Frames(1);
        UseLanguage(loc, lang);
        TutorialController& tutorial = *TutorialController::instance.get();
        tutorial.tutorialPanel->SetActive(true);
        tutorial.TutorialForSwap();
        f.world.Step(1.2f);
        SaveShot(f, std::string("booster_tutorial_") + lang);
        ExpectLabelsFit(f, tutorial.tutorialPanel);
    }
}

}  // namespace
}  // namespace vimo
